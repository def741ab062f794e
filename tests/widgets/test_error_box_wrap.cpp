// The default error box breaks a long message's lines only at spaces: a path it names stays
// whole on one line instead of breaking after "C:" or a backslash, and reads as it was given.

#include "support/Controls.h"
#include "support/ModalDriver.h"
#include "widgets/ErrorBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextLayout>

#include <algorithm>

namespace {

// The lines of `label`'s text as the label breaks it at its width, each as the player reads it.
QStringList LaidOutLines(const QLabel* label) {
    const QString text = label->text();
    QTextLayout layout(text, label->font());
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines << text.mid(line.textStart(), line.textLength()).remove(zalindo::WordJoiner);
    }
    layout.endLayout();
    return lines;
}

} // namespace

class ErrorBoxWrapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPathStaysWholeOnOneLine_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("Windows") << QStringLiteral(
            "C:\\Users\\\u0110or\u0111e\\AppData\\Roaming\\Zalindo\\HighScoreLako.ini");
        QTest::newRow("Linux") << QStringLiteral(
            "/home/\u0111or\u0111e/.local/share/zalindo/HighScoreSrednje.ini");
        QTest::newRow("a letter outside the BMP and a combining mark")
            << QStringLiteral("C:\\Igre\\\U0001D4B5e\u0301\\Zalindo\\HighScoreTesko.ini");
    }
    void aPathStaysWholeOnOneLine() {
        QFETCH(QString, path);
        const QString message =
            QStringLiteral("Cannot open file \"%1\". Access is denied, the file is locked by "
                           "another program")
                .arg(path);
        QStringList lines;
        QString shown;
        int drawnWidth = -1;
        int readWidth = -1;
        testsupport::OnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            // Qt's message box names the label that holds its text.
            const auto* label = testsupport::Find<QLabel>(box, "qt_msgbox_label");
            lines = LaidOutLines(label);
            const QFontMetrics metrics(label->font());
            drawnWidth = metrics.horizontalAdvance(label->text());
            readWidth = metrics.horizontalAdvance(testsupport::ShownText(box));
            shown = testsupport::ShownText(box);
            box->button(QMessageBox::Ok)->click();
        });
        zalindo::ShowErrorBox(message);

        QCOMPARE(shown, message + QLatin1Char('.'));
        // The joiners take no room: nothing is drawn for them.
        QCOMPARE(drawnWidth, readWidth);
        // Long enough to be wrapped, and wrapped only at spaces, with the path whole on a line.
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.join(QString()), shown);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i].endsWith(QLatin1Char(' ')), qPrintable(lines.join(QLatin1Char('|'))));
        const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&quoted](const QString& line) { return line.contains(quoted); }),
                 qPrintable(lines.join(QLatin1Char('|'))));
    }

    // Words are kept whole, not changed: only joiners are added, and none at a space.
    void keepingWordsWholeAddsOnlyJoiners_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("joiners");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one character") << QStringLiteral("C") << 0;
        QTest::newRow("two words") << QStringLiteral("ab  c:") << 2;
        QTest::newRow("a pair of surrogates is one character")
            << QStringLiteral("a\U0001D4B5b") << 2;
        QTest::newRow("a mark stays on its letter") << QStringLiteral("e\u0301x") << 1;
        QTest::newRow("line breaks are spaces") << QStringLiteral("a\nb") << 0;
    }
    void keepingWordsWholeAddsOnlyJoiners() {
        QFETCH(QString, text);
        QFETCH(int, joiners);
        const QString kept = zalindo::KeepWordsWhole(text);
        QCOMPARE(QString(kept).remove(zalindo::WordJoiner), text);
        QCOMPARE(kept.count(zalindo::WordJoiner), joiners);
    }
};

QTEST_MAIN(ErrorBoxWrapTest)
#include "test_error_box_wrap.moc"
