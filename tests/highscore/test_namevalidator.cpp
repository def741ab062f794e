#include "highscore/NameValidator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using zalindo::NameValidator;

namespace {

// Types `text` key by key. QTest::keyClicks knows ASCII only; other letters go as the key event a
// keyboard layout with that letter would send.
void Type(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, char(ch.unicode()));
        } else {
            const auto key = Qt::Key(ch.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
        }
    }
}

} // namespace

class TestNameValidator : public QObject {
    Q_OBJECT

private:
    // A shown name edit with the game's limit, focused for typing.
    struct Fixture {
        QWidget window;
        QLineEdit* edit = new QLineEdit(&window);
        Fixture() {
            edit->setMaxLength(30);
            edit->setValidator(new NameValidator(edit));
            window.show();
            window.activateWindow();
            edit->setFocus();
        }
    };

private Q_SLOTS:
    void judgesText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        // The player must be able to clear the field; leaving it empty is handled elsewhere.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("default name") << QStringLiteral("Nepoznati") << true;
        QTest::newRow("only spaces") << QStringLiteral("   ") << true;
        QTest::newRow("Serbian Latin") << QStringLiteral("Čačak Đorđe Šćepan Žiža") << true;
        QTest::newRow("German") << QStringLiteral("Äöü ß") << true;
        QTest::newRow("Polish l with stroke") << QStringLiteral("Łódź ł") << true;
        QTest::newRow("euro sign") << QStringLiteral("€") << true;
        QTest::newRow("low-high quotes") << QStringLiteral("„Ana“") << true;
        QTest::newRow("no-break space") << QStringLiteral("A\u00a0B") << true;
        QTest::newRow("digits and signs") << QStringLiteral("Igrač #1 (2024)!") << true;
        // "=" ends the name in a list line.
        QTest::newRow("equals alone") << QStringLiteral("=") << false;
        QTest::newRow("equals inside") << QStringLiteral("Ana=10") << false;
        // Characters the code page lacks would be saved as "?".
        QTest::newRow("n with tilde") << QStringLiteral("Peña") << false;
        QTest::newRow("Cyrillic") << QStringLiteral("Ђорђе") << false;
        QTest::newRow("CJK") << QStringLiteral("名前") << false;
        QTest::newRow("emoji, a surrogate pair") << QStringLiteral("A\U0001F600") << false;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false;
        QTest::newRow("C1 control, undefined byte") << QString(QChar(0x81)) << false;
        // Line breaks and tabs would split or garble a list line.
        QTest::newRow("line feed") << QStringLiteral("Ana\nBob") << false;
        QTest::newRow("carriage return") << QStringLiteral("Ana\r") << false;
        QTest::newRow("tab") << QStringLiteral("\tAna") << false;
        QTest::newRow("NUL") << QString(QChar(0)) << false;
    }
    void judgesText() {
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        NameValidator validator(nullptr);
        int pos = int(text.size());
        QString input = text;
        QCOMPARE(validator.validate(input, pos),
                 allowed ? QValidator::Acceptable : QValidator::Invalid);
        QCOMPARE(input, text); // never rewritten behind the player's back
    }

    void typingSkipsRefusedCharacters() {
        Fixture f;
        Type(f.edit, QStringLiteral("Igrač=ñ1"));
        QCOMPARE(f.edit->text(), QStringLiteral("Igrač1"));
        QVERIFY(f.edit->hasAcceptableInput());
    }

    void clearingLeavesAnAcceptableEmptyText() {
        Fixture f;
        Type(f.edit, QStringLiteral("Ana"));
        QTest::keyClick(f.edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.edit, Qt::Key_Backspace);
        QCOMPARE(f.edit->text(), QString());
        QVERIFY(f.edit->hasAcceptableInput());
    }

    // A paste is taken whole or not at all, so a name is never silently altered.
    void pasteIsTakenWholeOrRefused_data() {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("result");
        QTest::newRow("fine") << QStringLiteral(" Šćepan") << QStringLiteral("Ana Šćepan");
        QTest::newRow("with equals") << QStringLiteral("=99") << QStringLiteral("Ana");
        QTest::newRow("with line break") << QStringLiteral("\nBob") << QStringLiteral("Ana");
        QTest::newRow("outside the code page") << QStringLiteral(" Niño") << QStringLiteral("Ana");
    }
    void pasteIsTakenWholeOrRefused() {
        QFETCH(QString, clip);
        QFETCH(QString, result);
        Fixture f;
        Type(f.edit, QStringLiteral("Ana"));
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(f.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.edit->text(), result);
    }
};

QTEST_MAIN(TestNameValidator)
#include "test_namevalidator.moc"
