// What a screen reader hears of the game, read through Qt's accessibility interfaces as the
// platform's bridge reads them (AT-SPI on Linux, UI Automation on Windows): every control a
// player reaches with the keyboard is heard by its caption or by what it does; the difficulty
// squares, which stay out of the tab order, are chosen by their press action exactly as by a
// click; the score and the time are heard with their captions. The whole game as a screen reader
// reaches it through AT-SPI is tests/desktop/accessibility.

#include "support/Controls.h"
#include "support/GameFixture.h"

#include "game/ArenaWidget.h"
#include "game/GameState.h"
#include "widgets/Shape.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testsupport::FindInWindow;
using testsupport::FindWindow;

namespace {

// The windows the game makes, by their layout names.
const QStringList WindowNames = {"Form1", "Form2", "Form3"};

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

/// The caption tied to a control (the label it is labelled by), if any.
QString CaptionOf(QAccessibleInterface* control) {
    const auto labels = control->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

/// What a screen reader says a control is: the caption tied to it (the label it is labelled
/// by), which comes first, or else its name. A label is heard by its own name.
QString Heard(QAccessibleInterface* control) {
    if (control->role() == QAccessible::StaticText)
        return control->text(QAccessible::Name);
    return CaptionOf(control).isEmpty() ? control->text(QAccessible::Name) : CaptionOf(control);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    testsupport::GameFixture m_game;

    template <typename T = QWidget> T* find(const char* name) const {
        return FindInWindow<T>(m_game.window(), QLatin1String(name));
    }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }
    QRect ball() const { return find<zalindo::ArenaWidget>("shArena")->ballRect(); }
    void click(const char* button) { QTest::mouseClick(find(button), Qt::LeftButton); }
    /// The press action of a difficulty square, as an assistive tool sends it.
    void pressByAction(const char* square) {
        QAccessibleInterface* accessible = Accessible(find<zalindo::Shape>(square));
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    /// Whether a screen reader hears each square checked, easiest first.
    QList<bool> checkedSquares() const {
        QList<bool> checked;
        for (const char* square : {"shLako", "ShSrednje", "shTesko"})
            checked << Accessible(find<zalindo::Shape>(square))->state().checked;
        return checked;
    }

private Q_SLOTS:
    void init() {
        zalindo::SeedRandom(1);
        QVERIFY(m_game.create());
        m_game.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_game.window()));
    }

    void cleanup() { m_game.destroy(); }

    void theControlsAreHeardByWhatTheyAre_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("value"); // null: none to check
        const QString none;
        // The colour boxes keep their colour as their value; their captions are their labels.
        QTest::newRow("arena fill")
            << "Form1"
            << "cbPoz" << int(QAccessible::ComboBox) << "Boja pozadine arene"
            << "White";
        QTest::newRow("ball fill")
            << "Form1"
            << "cbUnutra" << int(QAccessible::ComboBox) << "Boja unutrasnjosti loptice"
            << "Black";
        QTest::newRow("ball outline")
            << "Form1"
            << "cbOkvirLoptice" << int(QAccessible::ComboBox) << "Boja okvira loptice"
            << "Red";
        QTest::newRow("arena outline")
            << "Form1"
            << "cbOkvirArene" << int(QAccessible::ComboBox) << "Boja okvira arene"
            << "Black";
        QTest::newRow("name") << "Form1"
                              << "edIme" << int(QAccessible::EditableText) << "Ime igraca"
                              << "Nepoznati";
        QTest::newRow("easy") << "Form1"
                              << "shLako" << int(QAccessible::RadioButton) << "Lako" << none;
        QTest::newRow("medium") << "Form1"
                                << "ShSrednje" << int(QAccessible::RadioButton) << "Srednje"
                                << none;
        QTest::newRow("hard") << "Form1"
                              << "shTesko" << int(QAccessible::RadioButton) << "Tesko" << none;
        QTest::newRow("score") << "Form1"
                               << "lblPoeni" << int(QAccessible::StaticText) << "Trenutni poeni: 0"
                               << none;
        QTest::newRow("time") << "Form1"
                              << "lblVreme" << int(QAccessible::StaticText) << "Trenutno vreme: 30"
                              << none;
        QTest::newRow("start") << "Form1"
                               << "BitBtn1" << int(QAccessible::Button) << "Pokreni" << none;
        // Heard by its caption; what it holds is never read out.
        QTest::newRow("password") << "Form2"
                                  << "edPass" << int(QAccessible::EditableText)
                                  << "Lozinka za brisanje" << QString(11, QLatin1Char('*'));
    }

    void theControlsAreHeardByWhatTheyAre() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, heard);
        QFETCH(QString, value);
        QAccessibleInterface* accessible =
            Accessible(FindInWindow<QWidget>(FindWindow(window), control));
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(Heard(accessible), heard);
        if (!value.isNull())
            QCOMPARE(accessible->text(QAccessible::Value), value);
    }

    // Every control of every window that Tab reaches is heard by something: a caption or what
    // it does, never an empty name. (A control that passes the focus on to another, as the tab
    // widget does to its tab bar, is heard as that one.)
    void everyControlThatTakesTheFocusIsHeard() {
        QStringList reached;
        for (const QString& windowName : WindowNames) {
            QWidget* window = FindWindow(windowName);
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (control->window() != window || !(control->focusPolicy() & Qt::TabFocus) ||
                    control->focusProxy())
                    continue;
                const QString tag = windowName + QLatin1Char('/') + control->objectName() +
                                    QLatin1Char(' ') + control->metaObject()->className();
                QAccessibleInterface* accessible = Accessible(control);
                QVERIFY2(accessible, qPrintable(tag));
                QVERIFY2(!Heard(accessible).trimmed().isEmpty(), qPrintable(tag));
                reached << control->objectName();
            }
        }
        for (const char* control : {"BitBtn1", "cbPoz", "edIme", "BitBtn7", "edPass", "BitBtn5"})
            QVERIFY2(reached.contains(QLatin1String(control)), control);
    }

    void aSquaresPressActionChoosesAsAClickDoes_data() {
        QTest::addColumn<QString>("square");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<bool>>("checked");
        QTest::newRow("Lako") << "shLako" << 45 << "Tezina igre: Lako"
                              << QList<bool>{true, false, false};
        QTest::newRow("Srednje") << "ShSrednje" << 35 << "Tezina igre: Srednje"
                                 << QList<bool>{false, true, false};
        QTest::newRow("Tesko") << "shTesko" << 25 << "Tezina igre: Tesko"
                               << QList<bool>{false, false, true};
    }

    void aSquaresPressActionChoosesAsAClickDoes() {
        QFETCH(QString, square);
        QFETCH(int, size);
        QFETCH(QString, caption);
        QFETCH(QList<bool>, checked);
        m_game.clock.tickBall(50);
        const int left = ball().left();
        QCOMPARE(checkedSquares(), (QList<bool>{true, false, false}));
        pressByAction(qPrintable(square));
        QCOMPARE(text("lblTezina"), caption);
        QCOMPARE(ball(), QRect(left, -size, size, size));
        for (const char* name : {"shLako", "ShSrednje", "shTesko"})
            QCOMPARE(find<zalindo::Shape>(name)->penColor(),
                     square == QLatin1String(name) ? QColor(Qt::black) : QColor(192, 192, 192));
        QCOMPARE(checkedSquares(), checked);
        // Still out of the tab order: the press leaves the focus where it was.
        QVERIFY(!find(qPrintable(square))->hasFocus());
    }

    void aSquaresPressActionDoesNothingDuringAGame() {
        click("BitBtn1");
        pressByAction("shTesko");
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Lako "));
        QCOMPARE(ball().size(), QSize(45, 45));
        QCOMPARE(checkedSquares(), (QList<bool>{true, false, false}));
        click("BitBtn1"); // paused: still locked
        pressByAction("shTesko");
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Lako "));
        click("BitBtn1");
        m_game.clock.tickCountdown(29);
        QCOMPARE(text("lblVreme"), QStringLiteral("0"));
        pressByAction("shTesko");
        QCOMPARE(text("lblTezina"), QStringLiteral("Tezina igre: Tesko"));
        QCOMPARE(ball().size(), QSize(25, 25));
        QCOMPARE(checkedSquares(), (QList<bool>{false, false, true}));
    }

    // The numbers are heard with their captions, and the name changes with the number (which a
    // screen reader following the label hears); what the player sees stays the bare number.
    void theScoreAndTheTimeAreHeardWithTheirCaptions() {
        QAccessibleInterface* score = Accessible(find("lblPoeni"));
        QAccessibleInterface* time = Accessible(find("lblVreme"));
        click("BitBtn1");
        QCOMPARE(time->text(QAccessible::Name), QStringLiteral("Trenutno vreme: 29"));
        m_game.clock.tickCountdown();
        QCOMPARE(time->text(QAccessible::Name), QStringLiteral("Trenutno vreme: 28"));
        QCOMPARE(text("lblVreme"), QStringLiteral("28"));
        m_game.clock.tickBall(50);
        const QPoint onBall = ball().center();
        QTest::mousePress(m_game.window()->windowHandle(), Qt::LeftButton, {}, onBall);
        QTest::mouseRelease(m_game.window()->windowHandle(), Qt::LeftButton, {}, onBall);
        QCOMPARE(score->text(QAccessible::Name), QStringLiteral("Trenutni poeni: 1"));
        QCOMPARE(text("lblPoeni"), QStringLiteral("1"));
        click("BitBtn6");
        QCOMPARE(score->text(QAccessible::Name), QStringLiteral("Trenutni poeni: 0"));
        QCOMPARE(time->text(QAccessible::Name), QStringLiteral("Trenutno vreme: 30"));
        // The captions name the numbers, as a screen reader finds them from either side.
        QCOMPARE(CaptionOf(score), QStringLiteral("Trenutni poeni"));
        QCOMPARE(CaptionOf(time), QStringLiteral("Trenutno vreme"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
