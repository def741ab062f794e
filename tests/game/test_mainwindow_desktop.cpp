// The main window where real desktops differ from a bare test screen: a colour box's list that
// opens as a window of its own, platform themes that mark button texts with accelerators, the
// see-through colour wherever the window draws it, and the looks of the default button, the name
// edit and the error box.

#include "game/MainWindow.h"
#include "platform/ColorKeyMask.h"
#include "support/Controls.h"
#include "support/GameFixture.h"
#include "support/KeyColorDrawing.h"
#include "support/MainWindowFixture.h"
#include "support/ModalScript.h"
#include "widgets/ColorBox.h"
#include "widgets/ErrorBox.h"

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

using testsupport::Find;

namespace {

using zalindo::test::Drawing;

constexpr int FuchsiaRow = 14;

} // namespace

class MainWindowDesktopTest : public QObject {
    Q_OBJECT

    testsupport::MainWindowFixture m_main;
    testsupport::ModalScript m_script;
    zalindo::MainWindow* window = nullptr;

    template <typename T> T* find(const char* name) const { return Find<T>(window, name); }
    QPushButton* startButton() const { return find<QPushButton>("BitBtn1"); }
    QString timeShown() const { return find<QLabel>("lblVreme")->text(); }
    QMenu* menu() const { return find<QMenu>("PopupMenu"); }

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
            zalindo::ColorKeyMask::opaqueRegion(Drawing(window, area), area.topLeft());
        return (drawn ^ window->mask().intersected(area)).isEmpty();
    }

    int fuchsiaPixels(const QRect& area) const {
        return zalindo::test::KeyColoredPixels(window, area);
    }

    // The colour the window draws at `at`.
    QColor drawnAt(QPoint at) const {
        return Drawing(window, QRect(at, QSize(1, 1))).pixelColor(0, 0);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_main.create());
        window = m_main.window.get();
        QVERIFY(m_main.show());
    }

    void cleanup() {
        m_main.destroy();
        window = nullptr;
    }

    // A dropped-down list belongs to its box, not to the window's surface: a right click on a
    // row opens no menu over the list and picks nothing.
    void aRightClickInAnOpenListOpensNoMenuAndPicksNothing() {
        auto* box = find<zalindo::ColorBox>("cbPoz");
        QSignalSpy chosen(box, &zalindo::ColorBox::colorChanged);
        const QPoint row = openList(box, FuchsiaRow);
        QWindow* list = box->view()->window()->windowHandle();
        QTest::mouseMove(list, row);
        QTest::mousePress(list, Qt::RightButton, {}, row);
        QTest::mouseRelease(list, Qt::RightButton, {}, row);
        QCoreApplication::processEvents();
        QVERIFY(!menu()->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("White"));
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(drawnAt(QPoint(350, 300)), QColor(Qt::white)); // the arena
        QVERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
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
        for (QAction* a : menu()->actions())
            if (a->text() == item)
                action = a;
        QVERIFY(action);
        QSignalSpy triggered(action, &QAction::triggered);
        auto* box = find<zalindo::ColorBox>("cbUnutra");
        QSignalSpy chosen(box, &zalindo::ColorBox::colorChanged);
        openList(box, 1);
        QWindow* list = box->view()->window()->windowHandle();
        QTest::keyClick(list, keys.key(), keys.keyboardModifiers());
        QCOMPARE(triggered.count(), 1);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("Black"));
        QCOMPARE(chosen.count(), 0);
        if (item == "Pokreni") {
            QCOMPARE(startButton()->text(), QStringLiteral("Zaustavi"));
            QVERIFY(m_main.clock.isRunning());
        }
        if (item == "Prikazi opcije")
            QVERIFY(!box->isVisible());
    }

    // The see-through region a window starts with is the one its drawing gives, though only the
    // strip between the arena and the panel is drawn for it before the first frame.
    void theStartingMaskIsWhatTheWindowDraws() {
        m_main.destroy();
        QVERIFY(m_main.create());
        window = m_main.window.get();
        QVERIFY(!window->isVisible());
        QVERIFY(colorKeyHolds(window->rect()));
        const QRegion drawn = QRegion(0, 0, 700, 510) + QRegion(0, 535, 700, 140);
        QCOMPARE(window->mask(), drawn);
        QCOMPARE(window->visibleRegion(), drawn);
    }

    // Every fuchsia pixel of the window is see-through, not only over the arena and the ball:
    // a colour box showing "Fuchsia" has a see-through swatch, which is drawn again once the box
    // draws it in other colours.
    void aFuchsiaSwatchIsSeeThrough() {
        auto* ballOutline = find<zalindo::ColorBox>("cbOkvirLoptice");
        const QRect box = testsupport::InWindow(ballOutline);
        QTRY_VERIFY(colorKeyHolds(box));
        const int before = fuchsiaPixels(box); // the corners, say, where the window shows

        const QPoint row = openList(ballOutline, FuchsiaRow);
        QTest::mouseClick(ballOutline->view()->window()->windowHandle(), Qt::LeftButton, {}, row);
        QCOMPARE(ballOutline->currentText(), QStringLiteral("Fuchsia"));
        const int swatch = 8 * 8;
        QTRY_VERIFY(fuchsiaPixels(box) >= before + swatch);
        QTRY_VERIFY(colorKeyHolds(box));
        QVERIFY(colorKeyHolds(window->rect()));

        // A game disables the box, which draws its swatch greyed: no longer see-through.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!ballOutline->isEnabled());
        QTRY_COMPARE(fuchsiaPixels(box), before);
        QTRY_VERIFY(colorKeyHolds(box));
    }

    // Platform themes may insert accelerator markers into button texts. The game never takes its
    // state from the start button's caption: whatever a theme made of it, each command does what
    // the game's phase says and writes the caption again, and the countdown never runs past zero
    // into a second game.
    void markedCaptionsStillTellTheState_data() {
        QTest::addColumn<int>("at"); // where the theme puts its marker
        QTest::newRow("first letter") << 0;
        QTest::newRow("second word") << 5;
        QTest::newRow("last letter") << 8;
    }
    void markedCaptionsStillTellTheState() {
        QFETCH(int, at);
        QPushButton* start = startButton();
        auto mark = [start, at] {
            QString text = start->text();
            text.insert(std::min<int>(at, text.size() - 1), QLatin1Char('&'));
            start->setText(text);
        };
        const struct {
            const char* caption;
            bool running;
        } clicks[] = {{"Zaustavi", true}, {"Nastavi", false}, {"Zaustavi", true}};
        for (const auto& [caption, running] : clicks) {
            mark();
            QTest::mouseClick(start, Qt::LeftButton);
            QCOMPARE(start->text(), QLatin1String(caption));
            QCOMPARE(m_main.clock.isRunning(), running);
        }
        QSignalSpy over(window, &zalindo::MainWindow::gameOver);
        m_main.clock.tickCountdown(zalindo::GameLengthTicks);
        QCOMPARE(over.count(), 1);
        QCOMPARE(start->text(), QStringLiteral("Nova igra"));
        mark();
        QVERIFY(!m_main.clock.isRunning());
        QCOMPARE(timeShown(), QStringLiteral("0"));

        // The start command in Over restarts; it must not carry the old game on below zero.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(start->text(), QStringLiteral("Pokreni"));
        QVERIFY(!m_main.clock.isRunning());
        QCOMPARE(timeShown(), QStringLiteral("30"));
        mark();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        m_main.clock.tickCountdown();
        QCOMPARE(timeShown(), QStringLiteral("28"));
        QCOMPARE(over.count(), 1);
    }

    // A caption a theme wrote with a real ampersand ("&&", a letter) or markers, even one that
    // reads as another phase's, changes nothing of what the start command does.
    void aCaptionWithAmpersandsChangesNoCommand() {
        QPushButton* start = startButton();
        start->setText(QStringLiteral("Nova igra&&"));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(start->text(), QStringLiteral("Zaustavi")); // started, not restarted
        QVERIFY(m_main.clock.isRunning());
        start->setText(QStringLiteral("&Nova igra&"));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(start->text(), QStringLiteral("Nastavi")); // paused, not restarted
        QVERIFY(!m_main.clock.isRunning());
    }

    // BitBtn1 is the default button: drawn as one whenever Enter would press it, which is while
    // the focus is on the name edit, a colour box or BitBtn1 itself, not while another button
    // has it (Enter presses that one).
    void theDefaultButtonLooksItWhereEnterPressesIt() {
        QPushButton* start = startButton();
        auto* highScores = find<QPushButton>("BitBtn2");
        auto* nameEdit = find<QLineEdit>("edIme");
        auto* arenaFill = find<zalindo::ColorBox>("cbPoz");
        const auto looks = [start] {
            return start->grab().toImage();
        };
        nameEdit->setFocus();
        QTRY_COMPARE(window->focusWidget(), nameEdit);
        QVERIFY(start->isDefault());
        const QImage asDefault = looks();
        highScores->setFocus();
        QTRY_COMPARE(window->focusWidget(), highScores);
        QVERIFY(!start->isDefault());
        QVERIFY(highScores->isDefault());
        QVERIFY(looks() != asDefault);
        arenaFill->setFocus();
        QTRY_COMPARE(window->focusWidget(), arenaFill);
        QVERIFY(start->isDefault());
        QVERIFY(!highScores->isDefault());
        QCOMPARE(looks(), asDefault);
        start->setFocus();
        QTRY_COMPARE(window->focusWidget(), start);
        QVERIFY(start->isDefault());
        // Enter in the edit still presses it.
        nameEdit->setFocus();
        QTest::keyClick(nameEdit, Qt::Key_Return);
        QCOMPARE(start->text(), QStringLiteral("Zaustavi"));
        QVERIFY(m_main.clock.isRunning());
    }

    // The name edit has no border but a soft bevel: an etched groove two pixels wide, grey then
    // white on the top and left, white then grey on the bottom and right, around the black field.
    void theNameEditHasASoftBevel() {
        const QImage edit = find<QLineEdit>("edIme")->grab().toImage();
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
        testsupport::GameFixture game;
        // A folder where a list file should be: it can't be read.
        QVERIFY(QDir(game.dir.path()).mkdir("HighScoreLako.ini"));
        m_script.boxes.clear();
        QVERIFY(game.create());
        QVERIFY(!m_script.boxes.empty());
        // This program's file name is all lower case, and so is the title (without ".exe" on
        // Windows).
        const QString program =
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QVERIFY(program.startsWith(QStringLiteral("test_")));
        QCOMPARE(m_script.boxes[0].title, program);
        game.destroy();
        QVERIFY(QDir(game.dir.path()).rmdir("HighScoreLako.ini"));
    }
};

QTEST_MAIN(MainWindowDesktopTest)
#include "test_mainwindow_desktop.moc"
