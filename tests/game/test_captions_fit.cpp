// No caption of any window is cut off: every button's and label's text, in the font and style
// of the system the test runs on, fits its control, and the control lies inside its window. The
// layout was measured in a font neither Linux nor Windows draws exactly, so a caption that only
// just fitted there may not here. Runs on the offscreen platform, and in the Windows build also
// on Windows' own platform with its style and fonts (tests/desktop/wine).

#include "support/Controls.h"
#include "support/GameFixture.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The windows the game makes, by their layout names.
const QStringList WindowNames = {"Form1", "Form2", "Form3"};

// The text's size in the control's font, line by line as a label breaks it.
QSize TextSize(const QWidget* control, const QString& text) {
    return QFontMetrics(control->font()).size(Qt::TextExpandTabs, text);
}

// What a button needs across for its caption: the text and the style's frame and margins on
// either side. The margins are measured on a wide button, so that the least width some styles
// give every button with text does not count as room the caption needs.
int ButtonWidthNeeded(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QSize text = TextSize(button, button->text());
    constexpr int Wide = 1000;
    const int margins =
        button->style()
            ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(Wide, text.height()), button)
            .width() -
        Wide;
    return text.width() + margins;
}

// The room a label leaves its text: inside its frame and margins.
QSize LabelRoom(const QLabel* label) {
    const int margin = label->margin();
    return label->contentsRect().size() - QSize(2 * margin, 2 * margin);
}

} // namespace

using testsupport::FindInWindow;
using testsupport::FindWindow;
using testsupport::InWindow;

class CaptionsFitTest : public QObject {
    Q_OBJECT

    testsupport::GameFixture m_game;

    static QWidget* control(const QString& tag) {
        return FindInWindow<QWidget>(FindWindow(tag.section(QLatin1Char('/'), 0, 0)),
                                     tag.section(QLatin1Char('/'), 1));
    }

    // Every button and label with a caption of every window, as "window/control".
    static QStringList captionedControls() {
        QStringList tags;
        for (const QString& windowName : WindowNames) {
            const QWidget* window = FindWindow(windowName);
            // The other windows are the main window's children; each is walked on its own.
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                if (button->window() == window && !button->text().isEmpty())
                    tags << windowName + QLatin1Char('/') + button->objectName();
            for (QLabel* label : window->findChildren<QLabel*>())
                if (label->window() == window && !label->text().isEmpty())
                    tags << windowName + QLatin1Char('/') + label->objectName();
        }
        return tags;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_game.create());
        // Every window the walk looks in is there; a missing one ends the test program.
        for (const QString& name : WindowNames)
            FindWindow(name);
    }

    void cleanupTestCase() { m_game.destroy(); }

    // The walk must see every window's buttons and captions, or the test below proves nothing.
    void theWalkFindsEveryWindowsCaptions() {
        QStringList tags = captionedControls();
        for (const char* expected :
             {"Form1/BitBtn1", "Form1/BitBtn7", "Form1/Label6", "Form1/lblTezina", "Form2/BitBtn5",
              "Form2/BitBtn2", "Form2/BitBtn3", "Form2/Label28", "Form2/Label1", "Form3/Label1",
              "Form3/Label2", "Form3/Label3"})
            QVERIFY2(tags.contains(QLatin1String(expected)), expected);
        QCOMPARE(tags.removeDuplicates(), 0);
    }

    void everyCaptionFits_data() {
        QTest::addColumn<QString>("tag");
        for (const QString& tag : captionedControls())
            QTest::newRow(qPrintable(tag)) << tag;
    }
    void everyCaptionFits() {
        QFETCH(QString, tag);
        QWidget* widget = control(tag);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int needed = ButtonWidthNeeded(button);
            QVERIFY2(needed <= button->width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 px, the button is %3 px wide")
                                    .arg(button->text())
                                    .arg(needed)
                                    .arg(button->width())));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QSize text = TextSize(label, label->text());
            const QSize room = LabelRoom(label);
            QVERIFY2(text.width() <= room.width() && text.height() <= room.height(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 x %3 px, the label has %4 x %5")
                                    .arg(label->text())
                                    .arg(text.width())
                                    .arg(text.height())
                                    .arg(room.width())
                                    .arg(room.height())));
        } else {
            QFAIL("a captioned control that is neither a push button nor a label");
        }
        // A control that runs out of its window is cut off by the window's edge.
        const QRect inWindow = InWindow(widget);
        QVERIFY2(widget->window()->rect().contains(inWindow),
                 qPrintable(QStringLiteral("at %1,%2 %3 x %4")
                                .arg(inWindow.x())
                                .arg(inWindow.y())
                                .arg(inWindow.width())
                                .arg(inWindow.height())));
    }
};

QTEST_MAIN(CaptionsFitTest)
#include "test_captions_fit.moc"
