// The main window where real desktops differ from a bare test screen: a colour box's list that
// opens as a window of its own, platform themes that mark button texts with accelerators, the
// see-through colour wherever the window draws it, and the looks of the default button, the name
// edit and the error box.

#include "game/GameWindows.h"
#include "platform/ColorBox.h"
#include "platform/ColorKeyMask.h"
#include "platform/ErrorBox.h"
#include "platform/Shape.h"
#include "support/GameFixture.h"
#include "support/KeyColorDrawing.h"
#include "support/ModalScript.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using zalindo::GamePhase;

namespace {

using zalindo::test::Drawing;

constexpr int FuchsiaRow = 14;

} // namespace

class MainWindowDesktopTest : public QObject {
    Q_OBJECT

    testsupport::GameFixture m_game;
    testsupport::ModalScript m_script;
    TForm1* form = nullptr;

    // Drops down `box`'s list with the keyboard and returns where `row` is, in the list window.
    static QPoint openList(zalindo::ColorBox* box, int row) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        QAbstractItemView* view = box->view();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return {};
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        return view->viewport()->mapTo(view->window(), view->visualRect(index).center());
    }

    // Whether the window is see-through over `area` exactly where it draws fuchsia now.
    bool colorKeyHolds(const QRect& area) const {
        const QRegion drawn =
            zalindo::ColorKeyMask::opaqueRegion(Drawing(form, area), area.topLeft());
        return (drawn ^ form->mask().intersected(area)).isEmpty();
    }

    int fuchsiaPixels(const QRect& area) const {
        return zalindo::test::KeyColoredPixels(form, area);
    }

    void endGame() {
        m_script.onNextDialog([](QDialog* d) { d->accept(); });
        while (form->Game.TicksElapsed < zalindo::GameLengthTicks)
            form->Timer2Timer();
    }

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

    // A dropped-down list belongs to its box, not to the window's surface: a right click on a
    // row opens no menu over the list and picks nothing.
    void aRightClickInAnOpenListOpensNoMenuAndPicksNothing() {
        const QPoint row = openList(form->cbPoz, FuchsiaRow);
        QWindow* list = form->cbPoz->view()->window()->windowHandle();
        QTest::mouseMove(list, row);
        QTest::mousePress(list, Qt::RightButton, {}, row);
        QTest::mouseRelease(list, Qt::RightButton, {}, row);
        QCoreApplication::processEvents();
        QVERIFY(!form->PopupMenu->isVisible());
        QCOMPARE(form->cbPoz->currentText(), QStringLiteral("White"));
        QCOMPARE(form->shArena->brushColor(), QColor(Qt::white));
        QVERIFY(form->cbPoz->view()->isVisible());
        QTest::keyClick(form->cbPoz->view(), Qt::Key_Escape);
        QTRY_VERIFY(!form->cbPoz->view()->isVisible());
    }

    // The menu's shortcuts work while a list is open: the list closes and the command runs;
    // the colour stays as it was.
    void menuShortcutsCloseAnOpenListAndRun_data() {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::addColumn<QString>("item");
        QTest::newRow("Ctrl+S starts") << QKeyCombination(Qt::CTRL, Qt::Key_S) << "Pokreni";
        QTest::newRow("Ctrl+D hides the panel")
            << QKeyCombination(Qt::CTRL, Qt::Key_D) << "Prikazi opcije";
        QTest::newRow("Shift+R repaints the panel")
            << QKeyCombination(Qt::SHIFT, Qt::Key_R) << "Osvezi";
    }
    void menuShortcutsCloseAnOpenListAndRun() {
        QFETCH(QKeyCombination, keys);
        QFETCH(QString, item);
        QAction* action = nullptr;
        for (QAction* a : form->PopupMenu->actions())
            if (a->text() == item)
                action = a;
        QVERIFY(action);
        QSignalSpy triggered(action, &QAction::triggered);
        openList(form->cbUnutra, 1);
        QWindow* list = form->cbUnutra->view()->window()->windowHandle();
        QTest::keyClick(list, keys.key(), keys.keyboardModifiers());
        QCOMPARE(triggered.count(), 1);
        QTRY_VERIFY(!form->cbUnutra->view()->isVisible());
        QCOMPARE(form->cbUnutra->currentText(), QStringLiteral("Black"));
        QCOMPARE(form->shLoptica->brushColor(), QColor(Qt::black));
        if (item == "Pokreni")
            QCOMPARE(form->phase(), GamePhase::Running);
        if (item == "Prikazi opcije")
            QVERIFY(!form->cbUnutra->isVisible());
    }

    // The see-through region a window starts with is the one its drawing gives, though only the
    // strip between the arena and the panel is drawn for it before the first frame.
    void theStartingMaskIsWhatTheWindowDraws() {
        m_game.destroy();
        QVERIFY(m_game.create());
        form = m_game.form();
        QVERIFY(!form->isVisible());
        QVERIFY(colorKeyHolds(form->rect()));
        QCOMPARE(form->mask(), QRegion(0, 0, 700, 510) + QRegion(0, 535, 700, 140));
    }

    // Every fuchsia pixel of the window is see-through, not only over the arena and the ball:
    // a colour box showing "Fuchsia" has a see-through swatch, which is drawn again once the box
    // draws it in other colours.
    void aFuchsiaSwatchIsSeeThrough() {
        const QRect box = form->cbOkvirLoptice->geometry();
        QTRY_VERIFY(colorKeyHolds(box));
        const int before = fuchsiaPixels(box); // the corners, say, where the window shows

        const QPoint row = openList(form->cbOkvirLoptice, FuchsiaRow);
        QTest::mouseClick(form->cbOkvirLoptice->view()->window()->windowHandle(), Qt::LeftButton,
                          {}, row);
        QCOMPARE(form->cbOkvirLoptice->currentText(), QStringLiteral("Fuchsia"));
        const int swatch = 8 * 8;
        QTRY_VERIFY(fuchsiaPixels(box) >= before + swatch);
        QTRY_VERIFY(colorKeyHolds(box));
        QVERIFY(colorKeyHolds(form->rect()));

        // A game disables the box, which draws its swatch greyed: no longer see-through.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form->cbOkvirLoptice->isEnabled());
        QTRY_COMPARE(fuchsiaPixels(box), before);
        QTRY_VERIFY(colorKeyHolds(box));
    }

    // Platform themes may insert accelerator markers into button texts. The game reads its
    // state from the start button's caption as the player sees it, so it still knows a game is
    // over, and the countdown never runs past zero into a second game.
    void markedCaptionsStillTellTheState_data() {
        QTest::addColumn<int>("at"); // where the theme puts its marker
        QTest::newRow("first letter") << 0;
        QTest::newRow("second word") << 5;
        QTest::newRow("last letter") << 8;
    }
    void markedCaptionsStillTellTheState() {
        QFETCH(int, at);
        auto mark = [this, at] {
            QString text = form->BitBtn1->text();
            text.insert(std::min<int>(at, text.size() - 1), QLatin1Char('&'));
            form->BitBtn1->setText(text);
        };
        mark();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(form->phase(), GamePhase::Running);
        mark();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(form->phase(), GamePhase::Paused);
        mark();
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        QCOMPARE(form->phase(), GamePhase::Running);
        endGame();
        mark();
        QCOMPARE(form->phase(), GamePhase::Over);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("0"));

        // The start command in Over restarts; it must not carry the old game on below zero.
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(form->phase(), GamePhase::Ready);
        QVERIFY(!form->Timer2->isActive());
        QCOMPARE(form->Game.TicksElapsed, 0);
        QCOMPARE(form->lblVreme->text(), QStringLiteral("30"));
        QCOMPARE(form->BitBtn1->text(), QStringLiteral("Pokreni"));
        mark();
        QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
        form->Timer2Timer();
        QCOMPARE(form->lblVreme->text(), QStringLiteral("28"));
    }

    // A real ampersand in a caption is written "&&"; it is a letter, not a marker.
    void aDoubledMarkerIsALetter() {
        form->BitBtn1->setText(QStringLiteral("Nova igra&&"));
        QCOMPARE(form->phase(), GamePhase::Ready);
        form->BitBtn1->setText(QStringLiteral("&Nova igra&"));
        QCOMPARE(form->phase(), GamePhase::Over);
    }

    // BitBtn1 is the default button: drawn as one whenever Enter would press it, which is while
    // the focus is on the name edit, a colour box or BitBtn1 itself, not while another button
    // has it (Enter presses that one).
    void theDefaultButtonLooksItWhereEnterPressesIt() {
        const auto looks = [this] {
            return form->BitBtn1->grab().toImage();
        };
        form->edIme->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->edIme);
        QVERIFY(form->BitBtn1->isDefault());
        const QImage asDefault = looks();
        form->BitBtn2->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->BitBtn2);
        QVERIFY(!form->BitBtn1->isDefault());
        QVERIFY(form->BitBtn2->isDefault());
        QVERIFY(looks() != asDefault);
        form->cbPoz->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->cbPoz);
        QVERIFY(form->BitBtn1->isDefault());
        QVERIFY(!form->BitBtn2->isDefault());
        QCOMPARE(looks(), asDefault);
        form->BitBtn1->setFocus();
        QTRY_COMPARE(form->focusWidget(), form->BitBtn1);
        QVERIFY(form->BitBtn1->isDefault());
        // Enter in the edit still presses it.
        form->edIme->setFocus();
        QTest::keyClick(form->edIme, Qt::Key_Return);
        QCOMPARE(form->phase(), GamePhase::Running);
    }

    // The name edit has no border but a soft bevel: an etched groove two pixels wide, grey then
    // white on the top and left, white then grey on the bottom and right, around the black field.
    void theNameEditHasASoftBevel() {
        const QImage edit = form->edIme->grab().toImage();
        const int w = edit.width(), h = edit.height();
        QCOMPARE(QSize(w, h), QSize(113, 20));
        const QColor grey(128, 128, 128), white(Qt::white), black(Qt::black);
        const struct {
            QPoint at;
            QColor color;
        } expected[] = {
            {{w / 2, 0}, grey},      {{w / 2, 1}, white},     {{0, h / 2}, grey},
            {{1, h / 2}, white},     {{w / 2, h - 1}, white}, {{w / 2, h - 2}, grey},
            {{w - 1, h / 2}, white}, {{w - 2, h / 2}, grey},  {{w - 4, h / 2}, black},
        };
        for (const auto& [at, color] : expected)
            QVERIFY2(edit.pixelColor(at) == color,
                     qPrintable(QStringLiteral("(%1, %2) is %3")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(edit.pixelColor(at).name())));
    }

    // The error box's title is the program file's name without folder and extension, its first
    // character kept as it is and the rest lowered.
    void theErrorBoxTitle_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << "/usr/libexec/zalindo/zalindo"
                                   << "zalindo";
        QTest::newRow("capital first letter") << "/games/Zalindo"
                                              << "Zalindo";
        QTest::newRow("upper case") << "/games/ZALINDO.EXE"
                                    << "Zalindo";
        QTest::newRow("mixed, with extension") << "zaLINDO.bin"
                                               << "zalindo";
        QTest::newRow("only the last extension goes") << "/opt/zalindo.1.x86_64"
                                                      << "zalindo.1";
        QTest::newRow("not a letter first") << "/opt/_Zalindo"
                                            << "_zalindo";
    }
    void theErrorBoxTitle() {
        QFETCH(QString, program);
        QFETCH(QString, title);
        QCOMPARE(zalindo::ApplicationTitle(program), title);
    }

    // The box shown when a list can't be read carries that title.
    void anErrorBoxIsTitledWithTheProgramName() {
        cleanup();
        // A folder where a list file should be: it can't be read.
        QFile::remove(m_game.dir.filePath("HighScoreLako.ini"));
        QVERIFY(QDir(m_game.dir.path()).mkdir("HighScoreLako.ini"));
        m_script.boxes.clear();
        init();
        QVERIFY(!m_script.boxes.empty());
        // This program's file name is all lower case, and so is the title.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(program.startsWith(QStringLiteral("test_")));
        QCOMPARE(m_script.boxes[0].title, program);
        QVERIFY(QDir(m_game.dir.path()).rmdir("HighScoreLako.ini"));
    }
};

QTEST_MAIN(MainWindowDesktopTest)
#include "test_mainwindow_desktop.moc"
