// The main window driven through real Qt events on the offscreen platform: start-up, the game's
// states, the ball, the difficulty squares, the keyboard and the see-through region.

#include "game/GameWindows.h"
#include "platform/ColorBox.h"
#include "platform/Shape.h"
#include "support/GameFixture.h"
#include "support/ModalDriver.h"
#include "support/ModalScript.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <map>

using zalindo::GamePhase;

namespace {

// Where each phase leaves the controls the start command and restart touch.
struct PhaseView {
    bool gameActive;
    bool stopped;
    QString caption;
    bool timersOn;
    bool optionsEnabled;
};

PhaseView Expected(GamePhase phase) {
    switch (phase) {
    case GamePhase::Ready:
        return {false, true, "Pokreni", false, true};
    case GamePhase::Running:
        return {true, false, "Zaustavi", true, false};
    case GamePhase::Paused:
        return {true, true, "Nastavi", false, false};
    case GamePhase::Over:
        return {false, true, "Nova igra", false, false};
    }
    return {};
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    testsupport::GameFixture m_game;
    testsupport::ModalScript m_script;
    TForm1* form = nullptr;

    void checkPhase(GamePhase phase) {
        const PhaseView view = Expected(phase);
        QCOMPARE(form->Game.GameActive, view.gameActive);
        QCOMPARE(form->Game.Stopped, view.stopped);
        QCOMPARE(form->BitBtn1->text(), view.caption);
        QCOMPARE(form->Pokreni->text(), view.caption);
        QCOMPARE(form->Timer1->isActive(), view.timersOn);
        QCOMPARE(form->Timer2->isActive(), view.timersOn);
        for (QWidget* w :
             {static_cast<QWidget*>(form->cbOkvirLoptice), static_cast<QWidget*>(form->cbUnutra),
              static_cast<QWidget*>(form->cbPoz), static_cast<QWidget*>(form->cbOkvirArene),
              static_cast<QWidget*>(form->edIme)})
            QCOMPARE(w->isEnabled(), view.optionsEnabled);
        QCOMPARE(form->phase(), phase);
    }

    void endGame() {
        // A result that enters a list is announced: the message box is answered by the script,
        // the high-score window closed here.
        m_script.onNextDialog([](QDialog* d) { d->accept(); });
        while (form->Game.TicksElapsed < zalindo::GameLengthTicks)
            form->Timer2Timer();
    }

    QPoint ballCentre() const { return form->shLoptica->rect().center(); }

private Q_SLOTS:
    void init() {
        QVERIFY(m_game.create());
        form = m_game.form();
        zalindo::ShowMainWindow(*form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    void cleanup() {
        m_game.destroy();
        form = nullptr;
    }

    void startupLeavesTheGameReady() {
        checkPhase(GamePhase::Ready);
        QCOMPARE(form->shLoptica->size(), QSize(45, 45));
        QCOMPARE(form->shLoptica->y(), -45);
        QVERIFY(form->shLoptica->x() >= 3 && form->shLoptica->x() <= 700);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("30"));
        QCOMPARE(form->lblPoeni->text(), QStringLiteral("0"));
        QCOMPARE(form->edIme->text(), QStringLiteral("Nepoznati"));
        QCOMPARE(form->Game.PlayerName, std::string("Nepoznati"));
        QCOMPARE(form->Game.Difficulty, 1);
        QVERIFY(form->Game.MovingDown);
        QCOMPARE(form->lblTezina->text(), QStringLiteral("Tezina igre: Lako "));
        QCOMPARE(form->shLako->penColor(), QColor(Qt::black));
        QCOMPARE(form->ShSrednje->penColor(), QColor(192, 192, 192));
        QCOMPARE(form->shTesko->penColor(), QColor(192, 192, 192));
        QVERIFY(form->Miniprikaz->isChecked());
        QCOMPARE(form->Timer1->interval(), 10);
        QCOMPARE(form->Timer2->interval(), 1000);
        QCOMPARE(form->focusWidget(), form->BitBtn1);
    }

    // The layout was measured in a font Linux doesn't have; its substitute must keep the labels
    // close to their measured widths, or the panel's texts would run into each other.
    void labelsKeepTheirLayoutWidths_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("layoutWidth");
        QTest::newRow("Label1") << "Boja pozadine arene" << 97;
        QTest::newRow("Label2") << "Boja unutrasnjosti loptice" << 117;
        QTest::newRow("Label3") << "Boja okvira loptice" << 87;
        QTest::newRow("Label4") << "Ime igraca" << 49;
        QTest::newRow("Label5") << "Boja okvira arene" << 83;
        QTest::newRow("Label6") << "Opcije" << 49;
        QTest::newRow("Label7") << "Trenutni poeni" << 83;
        QTest::newRow("Label8") << "Trenutno vreme" << 90;
        QTest::newRow("lblTezina") << "Tezina igre: Lako " << 85;
    }

    void labelsKeepTheirLayoutWidths() {
        QFETCH(QString, text);
        QFETCH(int, layoutWidth);
        const auto labels = form->findChildren<QLabel*>();
        const auto it = std::find_if(labels.begin(), labels.end(),
                                     [&](const QLabel* l) { return l->text() == text; });
        QVERIFY(it != labels.end());
        const int width = (*it)->width();
        QVERIFY2(std::abs(width - layoutWidth) <= std::max(4, layoutWidth / 8),
                 qPrintable(QStringLiteral("%1 px wide").arg(width)));
    }

    void menuHasItsItemsAndShortcuts() {
        const QList<QAction*> items = form->PopupMenu->actions();
        QCOMPARE(items.size(), 9);
        const QStringList captions{"Pokreni",        "Restart", "HighScore", "",     "Osvezi",
                                   "Prikazi opcije", "Autor",   "",          "Izlaz"};
        const QStringList keys{"Ctrl+S", "Ctrl+R", "Ctrl+F", "",      "Shift+R",
                               "Ctrl+D", "Ctrl+A", "",       "Ctrl+Q"};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
            QCOMPARE(items[i]->text(), captions[i]);
            QCOMPARE(items[i]->shortcut().toString(), keys[i]);
        }
    }

    void stateTable_data() {
        QTest::addColumn<QString>("commands"); // s = start command, r = restart, e = end by ticks
        QTest::addColumn<int>("expected");
        QTest::newRow("ready -> running") << "s" << int(GamePhase::Running);
        QTest::newRow("running -> paused") << "ss" << int(GamePhase::Paused);
        QTest::newRow("paused -> running") << "sss" << int(GamePhase::Running);
        QTest::newRow("running -> over") << "se" << int(GamePhase::Over);
        QTest::newRow("over -> ready on start") << "ses" << int(GamePhase::Ready);
        QTest::newRow("over, start twice -> running") << "sess" << int(GamePhase::Running);
        QTest::newRow("restart while running") << "sr" << int(GamePhase::Ready);
        QTest::newRow("restart while paused") << "ssr" << int(GamePhase::Ready);
        QTest::newRow("restart in ready") << "r" << int(GamePhase::Ready);
        QTest::newRow("restart when over") << "ser" << int(GamePhase::Ready);
    }

    void stateTable() {
        QFETCH(QString, commands);
        QFETCH(int, expected);
        for (QChar c : commands) {
            if (c == 's')
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            else if (c == 'r')
                QTest::mouseClick(form->BitBtn6, Qt::LeftButton);
            else
                endGame();
        }
        checkPhase(GamePhase(expected));
    }

    void countdownWithAPause() {
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("29"));
        for (int i = 0; i < 10; ++i)
            form->Timer2Timer();
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        checkPhase(GamePhase::Paused);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("19"));
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("19"));
        form->Timer2Timer();
        QCOMPARE(form->lblVreme->text(), QStringLiteral("18"));
        for (int i = 0; i < 17; ++i)
            form->Timer2Timer();
        checkPhase(GamePhase::Running);
        form->Timer2Timer();
        QCOMPARE(form->lblVreme->text(), QStringLiteral("0"));
        checkPhase(GamePhase::Over);
    }

    void pauseBeforeTheFirstTickKeeps29() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("29"));
    }

    void restartResetsTheDisplaysAndHidesTheBall() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        for (int i = 0; i < 100; ++i)
            form->Timer1Timer();
        form->Timer2Timer();
        QTest::mouseClick(form->shLoptica, Qt::LeftButton, {}, ballCentre());
        QCOMPARE(form->lblPoeni->text(), QStringLiteral("1"));
        const bool right = form->Game.MovingRight, down = form->Game.MovingDown;
        QTest::keyClick(form, Qt::Key_R, Qt::ControlModifier);
        checkPhase(GamePhase::Ready);
        QCOMPARE(form->lblPoeni->text(), QStringLiteral("0"));
        QCOMPARE(form->lblVreme->text(), QStringLiteral("30"));
        QCOMPARE(form->Game.Score, 0);
        QCOMPARE(form->Game.TicksElapsed, 0);
        QCOMPARE(form->shLoptica->y(), -45);
        QVERIFY(form->shLoptica->x() >= 3 && form->shLoptica->x() <= 700);
        QCOMPARE(form->Game.MovingRight, right);
        QCOMPARE(form->Game.MovingDown, down);
    }

    void ballTickMovesAndRepaintsOnlyTheBall() {
        form->shLoptica->move(100, 100);
        form->Game.MovingRight = true;
        form->Game.MovingDown = true;
        form->Timer1Timer();
        QCOMPARE(form->shLoptica->pos(), QPoint(105, 105));
        QCOMPARE(form->shLoptica->size(), QSize(45, 45));
    }

    void pressOnTheBallScoresOnlyWhileRunning() {
        form->shLoptica->move(200, 200);
        QTest::mouseClick(form->shLoptica, Qt::LeftButton, {}, ballCentre()); // Ready
        QCOMPARE(form->Game.Score, 0);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->shLoptica, Qt::LeftButton, {}, ballCentre());
        QTest::mouseClick(form->shLoptica, Qt::MiddleButton, {}, ballCentre());
        // The right button also opens the window's menu, which the window system triggers.
        const QPoint inWindow = form->shLoptica->geometry().center();
        QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, inWindow);
        QVERIFY(!form->PopupMenu->isVisible()); // it opens on the release
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, inWindow);
        QTRY_VERIFY(form->PopupMenu->isVisible());
        form->PopupMenu->close();
        // A corner of the square, outside the drawn circle, is still the ball.
        QTest::mouseClick(form->shLoptica, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(form->Game.Score, 4);
        QCOMPARE(form->lblPoeni->text(), QStringLiteral("4"));
        // Through the window, as the window system delivers it: press, release, press (with the
        // double-click event after it), release.
        QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {},
                           form->shLoptica->geometry().center());
        QCOMPARE(form->Game.Score, 6); // the second press of a double click counts
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton); // Paused
        QTest::mouseClick(form->shLoptica, Qt::LeftButton, {}, ballCentre());
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        endGame(); // Over
        QTest::mouseClick(form->shLoptica, Qt::LeftButton, {}, ballCentre());
        QCOMPARE(form->Game.Score, 6);
    }

    void difficultySquares_data() {
        QTest::addColumn<int>("square");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Lako") << 1 << 45 << "Tezina igre: Lako";
        QTest::newRow("Srednje") << 2 << 35 << "Tezina igre: Srednje";
        QTest::newRow("Tesko") << 3 << 25 << "Tezina igre: Tesko";
    }

    void difficultySquares() {
        QFETCH(int, square);
        QFETCH(int, size);
        QFETCH(QString, caption);
        const std::array<zalindo::Shape*, 3> squares{form->shLako, form->ShSrednje, form->shTesko};
        const int left = form->shLoptica->x();
        QTest::mouseClick(squares[square - 1], Qt::RightButton);
        QCOMPARE(form->Game.Difficulty, square);
        QCOMPARE(form->lblTezina->text(), caption);
        QCOMPARE(form->shLoptica->geometry(), QRect(left, -size, size, size));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(squares[i]->penColor(),
                     i == square - 1 ? QColor(Qt::black) : QColor(192, 192, 192));
    }

    void squaresDoNothingDuringAGameButWorkWhenOver() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->shTesko, Qt::LeftButton);
        QCOMPARE(form->Game.Difficulty, 1);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton); // paused: still locked
        QTest::mouseClick(form->shTesko, Qt::LeftButton);
        QCOMPARE(form->Game.Difficulty, 1);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        endGame();
        QTest::mouseClick(form->shTesko, Qt::LeftButton);
        QCOMPARE(form->Game.Difficulty, 3);
        QCOMPARE(form->shLoptica->geometry().size(), QSize(25, 25));
        QCOMPARE(form->shLoptica->y(), -25);
    }

    void menuShortcutsWinInTheNameEdit() {
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        QSignalSpy osvezi(form->Osvezi, &QAction::triggered);
        QSignalSpy izlaz(form->Izlaz1, &QAction::triggered);
        QTest::keyClick(form->edIme, Qt::Key_R, Qt::ShiftModifier);
        QCOMPARE(osvezi.count(), 1);
        QCOMPARE(form->edIme->text(), QStringLiteral("Nepoznati"));
        QTest::keyClick(form->edIme, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(izlaz.count(), 1);
        // Only an exact match fires: Ctrl+Shift+S starts nothing.
        QTest::keyClick(form->edIme, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form->phase(), GamePhase::Ready);
        // Ctrl+A opens the about window rather than selecting the text.
        testsupport::OnNextModal([](QWidget* w) { w->close(); });
        QSignalSpy autor(form->Autor1, &QAction::triggered);
        QTest::keyClick(form->edIme, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(autor.count(), 1);
        QVERIFY(!form->edIme->hasSelectedText());
    }

    void enterInTheNameEditStartsWithTheDefaultName() {
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        form->edIme->selectAll();
        QTest::keyClick(form->edIme, Qt::Key_Backspace);
        QCOMPARE(form->Game.PlayerName, std::string());
        QTest::keyClick(form->edIme, Qt::Key_Return);
        checkPhase(GamePhase::Running);
        QCOMPARE(form->edIme->text(), QStringLiteral("Nepoznati"));
        QCOMPARE(form->Game.PlayerName, std::string("Nepoznati"));
        QVERIFY(form->hasFocus());
        // With the focus on the window, Enter pauses the game.
        QTest::keyClick(form, Qt::Key_Return);
        checkPhase(GamePhase::Paused);
    }

    void nameEditFollowsTypingAndRefusesWhatTheListsCannotStore() {
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        form->edIme->clear();
        QCOMPARE(form->Game.PlayerName, std::string());
        for (QChar c : QString::fromUtf8("Ana=Đorđe"))
            QTest::sendKeyEvent(QTest::Click, form->edIme, Qt::Key_unknown, QString(c), {});
        QCOMPARE(form->edIme->text(), QString::fromUtf8("AnaĐorđe"));
        QCOMPARE(form->Game.PlayerName, std::string("Ana\xC4\x90or\xC4\x91"
                                                    "e")); // the text, encoded by the lists
        QTest::keyClicks(form->edIme, QString(40, QLatin1Char('x')));
        QCOMPARE(form->edIme->text().size(), 30);
        // Leaving the edit empty gives the default name back; spaces are a name.
        form->edIme->clear();
        form->BitBtn2->setFocus();
        QCOMPARE(form->edIme->text(), QStringLiteral("Nepoznati"));
        QCOMPARE(form->Game.PlayerName, std::string("Nepoznati"));
        form->edIme->setFocus();
        form->edIme->setText(QStringLiteral("  "));
        form->BitBtn2->setFocus();
        QCOMPARE(form->Game.PlayerName, std::string("  "));
    }

    void theMenuOpensOverEveryKindOfControl_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("arena") << "shArena";
        QTest::newRow("label") << "Label7";
        QTest::newRow("button") << "BitBtn2";
        QTest::newRow("colour box") << "cbPoz";
        QTest::newRow("name edit") << "edIme";
    }

    void theMenuOpensOverEveryKindOfControl() {
        QFETCH(QString, control);
        const std::map<QString, QWidget*> controls{{"shArena", form->shArena},
                                                   {"Label7", form->Label7},
                                                   {"BitBtn2", form->BitBtn2},
                                                   {"cbPoz", form->cbPoz},
                                                   {"edIme", form->edIme}};
        QWidget* target = controls.at(control);
        const QPoint at = target->geometry().center();
        QTest::mousePress(form->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, at);
        QTRY_VERIFY(form->PopupMenu->isVisible());
        form->PopupMenu->close();
        if (target == form->edIme)
            QCOMPARE(form->focusWidget(), form->edIme); // the edit took the focus first
    }

    void enterOnAFocusedButtonPressesThatButton() {
        form->BitBtn6->setFocus();
        QSignalSpy restart(form->BitBtn6, &QPushButton::clicked);
        QTest::keyClick(form->BitBtn6, Qt::Key_Return);
        QCOMPARE(restart.count(), 1);
        checkPhase(GamePhase::Ready);
        form->BitBtn1->setFocus();
        QTest::keyClick(form->BitBtn1, Qt::Key_Space);
        checkPhase(GamePhase::Running);
    }

    void theStripBetweenArenaAndPanelIsSeeThrough() {
        const QRegion visible = form->visibleRegion();
        QVERIFY(visible.contains(QPoint(350, 5)));
        QVERIFY(visible.contains(QPoint(350, 600)));
        for (int y : {510, 520, 534})
            QVERIFY2(!visible.contains(QPoint(350, y)), qPrintable(QString::number(y)));
        QCOMPARE(form->mask(), visible);
    }

    void hidingThePanelLeavesOnlyTheArena() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form->BitBtn7, Qt::LeftButton);
        QVERIFY(!form->Miniprikaz->isChecked());
        for (QWidget* w : form->panelControls())
            QVERIFY(!w->isVisible());
        QVERIFY(!form->visibleRegion().contains(QPoint(350, 600)));
        QVERIFY(form->visibleRegion().contains(QPoint(350, 200)));
        checkPhase(GamePhase::Running); // the game goes on, the options stay disabled
        QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(form->Miniprikaz->isChecked());
        for (QWidget* w : form->panelControls())
            QVERIFY(w->isVisible());
        QVERIFY(form->visibleRegion().contains(QPoint(350, 600)));
        checkPhase(GamePhase::Running);
        QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!form->Miniprikaz->isChecked());
        QVERIFY(!form->BitBtn1->isVisible());
        // The menu still runs the game with the panel hidden.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        checkPhase(GamePhase::Paused);
    }

    // The player picks a colour as the drop-down reports it.
    static void pick(zalindo::ColorBox* box, const QString& name) {
        const int row = box->findText(name);
        QVERIFY(row > 0);
        box->setCurrentIndex(row);
        Q_EMIT box->activated(row);
    }

    void colorBoxesShowTheShapesColorsAtStartUp() {
        QCOMPARE(form->cbOkvirLoptice->currentText(), QStringLiteral("Red"));
        QCOMPARE(form->cbUnutra->currentText(), QStringLiteral("Black"));
        QCOMPARE(form->cbPoz->currentText(), QStringLiteral("White"));
        QCOMPARE(form->cbOkvirArene->currentText(), QStringLiteral("Black"));
    }

    void aPickedColorRecolorsItsShape() {
        pick(form->cbOkvirLoptice, "Lime");
        QCOMPARE(form->shLoptica->penColor(), QColor(0, 255, 0));
        pick(form->cbUnutra, "Navy");
        QCOMPARE(form->shLoptica->brushColor(), QColor(0, 0, 128));
        pick(form->cbPoz, "Sky Blue");
        QCOMPARE(form->shArena->brushColor(), QColor(166, 202, 240));
        pick(form->cbOkvirArene, "Maroon");
        QCOMPARE(form->shArena->penColor(), QColor(128, 0, 0));
        // Showing a colour from the program changes no shape.
        form->cbPoz->showColor(QColor(Qt::yellow));
        QCOMPARE(form->shArena->brushColor(), QColor(166, 202, 240));
    }

    void aFuchsiaArenaIsSeeThroughButTheBallIsNot() {
        pick(form->cbPoz, "Fuchsia");
        QVERIFY(!form->visibleRegion().contains(QPoint(100, 100)));
        QVERIFY(form->visibleRegion().contains(QPoint(1, 100))); // the outline stays
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        form->shLoptica->move(300, 200);
        form->Timer1Timer();
        const QPoint ball = form->shLoptica->geometry().center();
        QVERIFY(form->visibleRegion().contains(ball));
        // The see-through area follows the ball.
        for (int i = 0; i < 20; ++i)
            form->Timer1Timer();
        QVERIFY(!form->visibleRegion().contains(ball));
        QVERIFY(form->visibleRegion().contains(form->shLoptica->geometry().center()));
        QCOMPARE(form->mask(), form->visibleRegion());
    }

    void aFuchsiaBallIsSeeThrough() {
        pick(form->cbUnutra, "Fuchsia");
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        form->shLoptica->move(300, 200);
        form->Timer1Timer();
        const QRect ball = form->shLoptica->geometry();
        QVERIFY(!form->visibleRegion().contains(ball.center()));
        QVERIFY(form->visibleRegion().contains(ball.topLeft())); // the arena in the corner
    }

    // The arena and the ball look as the plain drawing of them (the arena's rectangle in its
    // outline colour, its inside in its fill, the ball's ellipse over it) after every change to
    // their colours, the outline or the ball's size, and also where only a small part of the
    // window is drawn again, across the arena's outline or the ball's edge.
    void theArenaAndTheBallAreDrawnAsPlainDrawingWouldBe() {
        const auto plain = [this] {
            QImage image(form->size(), QImage::Format_RGB32);
            QPainter painter(&image);
            const QRect arena = form->shArena->geometry();
            painter.fillRect(arena, form->shArena->penColor());
            painter.fillRect(arena.adjusted(3, 3, -3, -3), form->shArena->brushColor());
            painter.setPen(form->shLoptica->penColor());
            painter.setBrush(form->shLoptica->brushColor());
            painter.drawEllipse(form->shLoptica->geometry().adjusted(0, 0, -1, -1));
            return image;
        };
        const auto drawsAsPlain = [&](const char* step) {
            const QRect ball = form->shLoptica->geometry();
            const std::array<QRect, 4> areas{
                ball.adjusted(-6, -6, 6, 6), QRect(ball.center(), QSize(9, 9)),
                QRect(ball.left() - 2, ball.center().y(), 5, 3), QRect(0, 95, 10, 10)};
            const QImage expected = plain();
            for (const QRect& area : areas) {
                const QRect inWindow = area.intersected(form->shArena->geometry());
                QImage drawn(inWindow.size(), QImage::Format_RGB32);
                form->render(&drawn, QPoint(), QRegion(inWindow),
                             QWidget::DrawWindowBackground | QWidget::DrawChildren);
                if (drawn != expected.copy(inWindow))
                    qWarning("%s: differs over %d,%d %dx%d", step, inWindow.x(), inWindow.y(),
                             inWindow.width(), inWindow.height());
                QCOMPARE(drawn, expected.copy(inWindow));
            }
        };
        form->shLoptica->move(300, 200);
        drawsAsPlain("at start-up");
        pick(form->cbUnutra, "Lime");
        drawsAsPlain("ball filled lime");
        pick(form->cbOkvirLoptice, "Navy");
        drawsAsPlain("ball outlined navy");
        QTest::mouseClick(form->shTesko, Qt::LeftButton); // a smaller ball
        form->shLoptica->move(120, 80);
        drawsAsPlain("smaller ball");
        pick(form->cbPoz, "Maroon");
        pick(form->cbOkvirArene, "Teal");
        drawsAsPlain("arena recoloured");
        form->shLoptica->move(680, 2); // over the outline and past the window's edge
        drawsAsPlain("ball over the outline");
    }

    void pressesOnLabelsAndSquaresDoNotMoveTheWindow() {
        const QPoint before = form->pos();
        for (QWidget* target :
             {static_cast<QWidget*>(form->Label7), static_cast<QWidget*>(form->lblPoeni),
              static_cast<QWidget*>(form->Shape1), static_cast<QWidget*>(form->ShSrednje)}) {
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseMove(form, QPoint(300, 300));
            QTest::mouseRelease(form, Qt::LeftButton, {}, QPoint(300, 300));
            QCOMPARE(form->pos(), before);
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
