// The main window's keyboard focus and window moves, through real Qt events on the offscreen
// platform: clicks on drawn elements leave the focus where it is, the window takes it when the
// panel is hidden, and a press with the right or middle button moves the window until that
// button's release (the right release then opens the menu).

#include "game/GameWindows.h"
#include "platform/ColorBox.h"
#include "platform/Shape.h"
#include "platform/WindowMover.h"
#include "support/GameFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <map>

class FocusAndMovingTest : public QObject {
    Q_OBJECT

    testsupport::GameFixture m_game;
    TForm1* form = nullptr;

    QWidget* control(const QString& name) const {
        const std::map<QString, QWidget*> controls{
            {"panel", form->Shape3},     {"arena", form->shArena},     {"easy", form->shLako},
            {"medium", form->ShSrednje}, {"score box", form->Shape1},  {"label", form->Label7},
            {"score", form->lblPoeni},   {"caption", form->lblTezina}, {"time", form->lblVreme}};
        return controls.at(name);
    }

    // A click as the window system delivers it: at a point of the window, to whatever lies there.
    void clickAt(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(form->windowHandle(), button, {}, at);
        QTest::mouseRelease(form->windowHandle(), button, {}, at);
    }

    static void type(QWidget* target, const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), {});
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_game.create());
        form = m_game.form();
        zalindo::ShowMainWindow(*form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    void cleanup() {
        if (form && form->PopupMenu->isVisible())
            form->PopupMenu->close();
        m_game.destroy();
        form = nullptr;
    }

    void clicksOnDrawnElementsKeepTheNameEditsFocus_data() {
        QTest::addColumn<QString>("element");
        for (const char* name :
             {"panel", "arena", "easy", "medium", "score box", "label", "score", "caption", "time"})
            QTest::newRow(name) << name;
    }

    void clicksOnDrawnElementsKeepTheNameEditsFocus() {
        QFETCH(QString, element);
        QWidget* target = control(element);
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        form->edIme->end(false);
        type(form->edIme, "Ana");
        // A point of the element that no later control covers.
        const QPoint at = target == form->shArena  ? QPoint(350, 300)
                          : target == form->Shape3 ? QPoint(200, 541)
                                                   : target->geometry().topLeft() + QPoint(2, 2);
        QCOMPARE(form->childAt(at), target);
        clickAt(at);
        QCOMPARE(form->focusWidget(), form->edIme);
        type(form->edIme, "Marko");
        QCOMPARE(form->edIme->text(), QStringLiteral("NepoznatiAnaMarko"));
        QCOMPARE(form->Game.PlayerName, std::string("NepoznatiAnaMarko"));
    }

    void anEmptiedNameIsKeptWhileTheFocusStays() {
        // A click on a square must not run the edit's leave handler.
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        form->edIme->clear();
        clickAt(form->shTesko->geometry().center());
        QCOMPARE(form->Game.Difficulty, 3);
        QCOMPARE(form->edIme->text(), QString());
        QCOMPARE(form->Game.PlayerName, std::string());
    }

    void aClickOnTheArenaDuringAGameLeavesTheFocusedButton() {
        form->BitBtn1->setFocus();
        QTest::keyClick(form->BitBtn1, Qt::Key_Space);
        QVERIFY(!form->Game.Stopped);
        form->shLoptica->move(600, 400);
        clickAt(QPoint(100, 100)); // the arena, away from the ball
        clickAt(QPoint(200, 600)); // and the panel
        QCOMPARE(form->focusWidget(), form->BitBtn1);
        QTest::keyClick(form->BitBtn1, Qt::Key_Space);
        QVERIFY(form->Game.Stopped); // Space still pauses
    }

    void buttonsAndTheEditStillTakeTheFocusWhenClicked() {
        for (QWidget* w : {static_cast<QWidget*>(form->BitBtn6), static_cast<QWidget*>(form->edIme),
                           static_cast<QWidget*>(form->BitBtn6)}) {
            clickAt(w->geometry().center());
            QTRY_COMPARE(form->focusWidget(), w);
        }
    }

    void theWindowTakesTheFocusWhenThePanelIsHidden() {
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        QTest::keyClick(form->edIme, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!form->Miniprikaz->isChecked());
        QVERIFY(form->hasFocus());
        // Keys reach the window, and the menu's shortcut brings the panel back.
        QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(form->Miniprikaz->isChecked());
        QVERIFY(form->edIme->isVisible());

        // Hidden with its own button, which then has the focus.
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        QVERIFY(form->hasFocus());
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(form->Game.GameActive);
    }

    void buttonDragsMoveTheWindow_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("menu");
        QTest::newRow("panel, right") << "panel" << Qt::RightButton << true;
        QTest::newRow("panel, middle") << "panel" << Qt::MiddleButton << false;
        QTest::newRow("idle arena, right") << "arena" << Qt::RightButton << true;
        QTest::newRow("idle arena, middle") << "arena" << Qt::MiddleButton << false;
    }

    void buttonDragsMoveTheWindow() {
        QFETCH(QString, element);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, menu);
        const QPoint at = element == "panel" ? QPoint(200, 541) : QPoint(350, 300);
        const QPoint before = form->pos();
        QTest::mousePress(form->windowHandle(), button, {}, at);
        // The window follows the pointer itself: no window manager's move, which only a left
        // button event would end.
        QVERIFY(form->findChild<zalindo::WindowMover*>()->following());
        // Moves arrive in window coordinates, and the window moves under the pointer.
        QPoint pointer = at;
        for (int step = 0; step < 4; ++step) {
            pointer += QPoint(10, 6);
            QTest::mouseMove(form->windowHandle(), pointer - (form->pos() - before));
        }
        QCOMPARE(form->pos(), before + QPoint(40, 24));
        // Another button going down and up does not end the move...
        const Qt::MouseButton other =
            button == Qt::RightButton ? Qt::MiddleButton : Qt::RightButton;
        QTest::mousePress(form->windowHandle(), other, {}, at);
        QTest::mouseRelease(form->windowHandle(), other, {}, at);
        if (other == Qt::RightButton && form->PopupMenu->isVisible())
            form->PopupMenu->close();
        QVERIFY(form->findChild<zalindo::WindowMover*>()->following());
        // ... its own release does, and a right release opens the menu there.
        QTest::mouseRelease(form->windowHandle(), button, {}, at);
        QVERIFY(!form->findChild<zalindo::WindowMover*>()->following());
        QTRY_COMPARE(form->PopupMenu->isVisible(), menu);
        if (menu)
            form->PopupMenu->close();
        // Afterwards the window stays put.
        QTest::mouseMove(form->windowHandle(), at + QPoint(100, 50));
        QCOMPARE(form->pos(), before + QPoint(40, 24));
    }

    void aRightClickOnTheArenaDuringAGameOpensTheMenuAndMovesNothing() {
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        form->shLoptica->move(600, 400);
        clickAt(QPoint(100, 100), Qt::RightButton);
        QVERIFY(!form->findChild<zalindo::WindowMover*>()->following());
        QTRY_VERIFY(form->PopupMenu->isVisible());
    }

    void everyWindowIsCentredOnTheScreen() {
        const QRect screen = form->screen()->geometry();
        QCOMPARE(form->geometry().center(), screen.center());
        for (QDialog* dialog : {static_cast<QDialog*>(m_game.windows.Form2.get()),
                                static_cast<QDialog*>(m_game.windows.Form3.get())}) {
            QTimer::singleShot(0, dialog, [dialog, screen] {
                QCOMPARE(dialog->geometry().center(), screen.center());
                // Moved by the player, the window comes back there.
                dialog->move(40, 30);
                dialog->close();
            });
            dialog->exec();
            QTimer::singleShot(0, dialog, [dialog] {
                QCOMPARE(dialog->pos(), QPoint(40, 30));
                dialog->close();
            });
            dialog->exec();
        }
    }
};

QTEST_MAIN(FocusAndMovingTest)
#include "test_focus_and_moving.moc"
