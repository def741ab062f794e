// The deletion password lives only as an Argon2id hash in an INI settings file: the per-user
// file first, then the copy shipped with the game. These tests make their own hashes with
// libsodium's lowest cost so that they stay fast.

#include "highscore/DeletePassword.h"
#include "highscore/PasswordHash.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <array>

using zalindo::DeletePassword;
using zalindo::SettingsLocations;

namespace {

// An Argon2id hash string carries its own cost, so checking a hash made with these values is as
// cheap as making it.
constexpr zalindo::HashCost CheapCost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
// The crypto_pwhash_str call in aHashWrittenByHandWithoutQuotesStillWorks passes the length 13 as
// a literal, so a password of another length needs a change there too.
constexpr const char* GamePassword = "opalwinterdue";

// QVERIFY and QCOMPARE return from this helper only: after a failure the calling test runs on,
// although it is already marked as failed. The folder must exist beforehand, because QFile does
// not create it.
void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

// A file that cannot be opened reads the same as an empty one, so callers need a further check to
// tell the two apart.
QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test points a DeletePassword at files in one temporary folder and asks what it accepts. The
// settings file is prepared by StoreDeletePassword, by raw INI text, or by the separate password
// tool, so reading and writing are checked against each other as well as alone.
class TestDeletePassword : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString user_;
    QString shipped_;

private Q_SLOTS:
    // Runs before every test function and every data row. The folder lives as long as the test
    // object, so both files are removed here to keep one row's password out of the next. The user/
    // subfolder is not made here; tests that write raw text create it themselves.
    void init() {
        QVERIFY(dir_.isValid());
        user_ = dir_.filePath(QStringLiteral("user/zalindo.conf"));
        shipped_ = dir_.filePath(QStringLiteral("shipped.conf"));
        QFile::remove(user_);
        QFile::remove(shipped_);
    }

    void comparesTheWholeTextExactly_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("the password") << QStringLiteral("opalwinterdue") << true;
        QTest::newRow("the box's initial text") << QStringLiteral("password...") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("upper case") << QStringLiteral("OPALWINTERDUE") << false;
        QTest::newRow("capital first letter") << QStringLiteral("Opalwinterdue") << false;
        QTest::newRow("trailing space") << QStringLiteral("opalwinterdue ") << false;
        QTest::newRow("leading space") << QStringLiteral(" opalwinterdue") << false;
        QTest::newRow("trailing line end") << QStringLiteral("opalwinterdue\n") << false;
        QTest::newRow("one letter short") << QStringLiteral("opalwinterdu") << false;
    }

    // StoreDeletePassword gets a path whose folder this test never creates, so it has to make the
    // folder itself. Only the first row matches: the text is neither trimmed nor folded to one
    // case before hashing.
    void comparesTheWholeTextExactly() {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        zalindo::StoreDeletePassword(user_, GamePassword, CheapCost);
        const DeletePassword password(SettingsLocations{user_, {}});
        QCOMPARE(password.matches(typed), matches);
    }

    void theShippedSettingHoldsTheGamePasswordHashed() {
        const QByteArray text = ReadText(QStringLiteral(ZALINDO_SHIPPED_SETTINGS));
        QVERIFY(!text.contains(GamePassword));
        // With an empty per-user path the shipped file is the only source, so a setting of the
        // person running the tests cannot decide the result.
        const DeletePassword password(
            SettingsLocations{QString(), {QStringLiteral(ZALINDO_SHIPPED_SETTINGS)}});
        QVERIFY(password.matches(QString::fromLatin1(GamePassword)));
        QVERIFY(!password.matches(QStringLiteral("opalwinterdue ")));
        QVERIFY(!password.matches(QStringLiteral("password...")));
        // Made with the game's own cost, so a check stays short while a game runs behind it.
        const auto cost = zalindo::ReadArgon2idCost(*password.storedHash());
        // The cost is an optional and is empty when the hash text cannot be parsed, so it is
        // checked before it is dereferenced.
        QVERIFY(cost);
        // Argon2 states memory in KiB while libsodium takes bytes: a limit of 8192 bytes appears
        // in the hash as m=8.
        QCOMPARE(cost->memoryKiB, zalindo::DeletePasswordCost.memLimit / 1024);
        QCOMPARE(cost->passes, zalindo::DeletePasswordCost.opsLimit);
    }

    void thePerUserSettingComesBeforeTheShippedOne() {
        zalindo::StoreDeletePassword(shipped_, "shipped", CheapCost);
        // This one object is used while the files change underneath it, and its answers must
        // follow. The settings therefore have to be read again for each check, not once in the
        // constructor.
        const DeletePassword password(SettingsLocations{user_, {shipped_}});
        QVERIFY2(password.matches(QStringLiteral("shipped")), "no per-user file yet");

        // A per-user file without the key does not hide the shipped setting.
        QVERIFY(QDir().mkpath(QFileInfo(user_).absolutePath()));
        WriteText(user_, "[General]\nSomethingElse=1\n");
        QVERIFY(password.matches(QStringLiteral("shipped")));

        zalindo::StoreDeletePassword(user_, "personal", CheapCost);
        QVERIFY(password.matches(QStringLiteral("personal")));
        QVERIFY(!password.matches(QStringLiteral("shipped")));
        // Storing a password must replace its own key and keep the others in the file. An INI file
        // holds no types, so the value comes back as the string "1".
        QCOMPARE(QSettings(user_, QSettings::IniFormat).value(QStringLiteral("SomethingElse")),
                 QVariant(QStringLiteral("1")));
    }

    void aBrokenSettingUnlocksNothing_data() {
        QTest::addColumn<QByteArray>("userFile");
        QTest::newRow("clear text instead of a hash")
            << QByteArray("[General]\nDeletePassword=opalwinterdue\n");
        QTest::newRow("empty value") << QByteArray("[General]\nDeletePassword=\n");
        // The salt and hash parts are cut to "abc", so the beginning looks valid but the whole
        // cannot be used.
        QTest::newRow("truncated hash")
            << QByteArray("[General]\nDeletePassword=\"$argon2id$v=19$m=8,t=1,p=1$abc\"\n");
        // The m field is in KiB: 4194304 times 1024 bytes is 4 GiB. Apart from that the string has
        // the full form of a hash, so it is the cost that must rule it out before any memory is
        // claimed.
        QTest::newRow("a hash asking for 4 GiB")
            << QByteArray("[General]\nDeletePassword=\"$argon2id$v=19$m=4194304,t=2,p=1$"
                          "gGMApuFg6OU1aL3+5gfbmA$9q9cJQhLVeQmZTPlhHP9UCH2d6m2xjdZWEfYARsDCyk\"\n");
        // INI syntax treats a line that begins with a semicolon as a comment, so the 102400 extra
        // bytes add size but no settings.
        QTest::newRow("larger than any settings file")
            << QByteArray("[General]\nDeletePassword=x\n") + QByteArray(100 * 1024, ';');
    }

    void aBrokenSettingUnlocksNothing() {
        QFETCH(QByteArray, userFile);
        // The shipped copy holds a good hash, yet a broken personal setting must not fall back
        // to it: that would bring back the well-known default password.
        zalindo::StoreDeletePassword(shipped_, GamePassword, CheapCost);
        QVERIFY(QDir().mkpath(QFileInfo(user_).absolutePath()));
        WriteText(user_, userFile);
        const DeletePassword password(SettingsLocations{user_, {shipped_}});
        // A key that is present but unusable ends the search with no hash at all, whereas a file
        // without the key lets the search go on to the shipped copy.
        QVERIFY(!password.storedHash());
        QVERIFY(!password.matches(QString::fromLatin1(GamePassword)));
    }

    void noSettingAnywhereUnlocksNothing() {
        const DeletePassword password(SettingsLocations{user_, {shipped_}});
        QVERIFY(!password.matches(QString::fromLatin1(GamePassword)));
        // Having no hash must not count as having an empty password.
        QVERIFY(!password.matches(QString()));
    }

    void aHashWrittenByHandWithoutQuotesStillWorks() {
        // Without quotes Qt's INI reader splits the value at its commas.
        std::array<char, crypto_pwhash_STRBYTES> hash{};
        // The length leaves out the terminating zero. The function returns 0 on success and writes
        // a zero-terminated string, which is why the text can be appended through hash.data()
        // below.
        QCOMPARE(crypto_pwhash_str(hash.data(), GamePassword, 13, CheapCost.opsLimit,
                                   CheapCost.memLimit),
                 0);
        QVERIFY(QDir().mkpath(QFileInfo(user_).absolutePath()));
        // The parameters of the hash read "m=8,t=1,p=1", so the unquoted value arrives as a list
        // of three pieces that must be joined with commas again before the hash can be checked.
        WriteText(user_, QByteArray("[General]\nDeletePassword=") + hash.data() + "\n");
        const DeletePassword password(SettingsLocations{user_, {}});
        QVERIFY(password.matches(QString::fromLatin1(GamePassword)));
    }

    void storingAnEmptyPasswordIsRefused() {
        QVERIFY_THROWS_EXCEPTION(zalindo::AppError,
                                 zalindo::StoreDeletePassword(user_, "", CheapCost));
        // The refusal has to come before anything is written, or an empty file would be left
        // behind.
        QVERIFY(!QFile::exists(user_));
    }

    void thePasswordToolWritesTheUsersSetting_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("changed");
        QTest::newRow("the same twice, spaces kept")
            << QByteArray("new pass \nnew pass \n") << true;
        QTest::newRow("different") << QByteArray("new pass\nnew pas\n") << false;
        QTest::newRow("empty") << QByteArray("\n\n") << false;
        QTest::newRow("input ends early") << QByteArray("new pass\n") << false;
    }

    // Runs the real program with the new password typed twice on its standard input, then reads
    // the result through DeletePassword.
    void thePasswordToolWritesTheUsersSetting() {
        QFETCH(QByteArray, input);
        QFETCH(bool, changed);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString file = config.filePath(QStringLiteral("zalindo/zalindo.conf"));
        zalindo::StoreDeletePassword(file, "old", CheapCost);
        const QByteArray before = ReadText(file);

        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the tool to the temporary folder, so the settings of the person running the tests
        // stay as they are.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(ZALINDO_PASSWD_TOOL), QStringList());
        QVERIFY(tool.waitForStarted());
        tool.write(input);
        // Ends the tool's input. Without it the row with a single line would leave the tool
        // waiting for the second one until the time limit below.
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(60000));
        // Exit code 0 must go with a changed password and any other code with an unchanged one.
        QCOMPARE(tool.exitCode() == 0, changed);

        const DeletePassword password(SettingsLocations{file, {}});
        if (changed) {
            QVERIFY(!ReadText(file).contains("new pass"));
            QVERIFY(password.matches(QStringLiteral("new pass ")));
            QVERIFY(!password.matches(QStringLiteral("new pass")));
            QVERIFY(!password.matches(QStringLiteral("old")));
        } else {
            // The comparison is byte for byte, so a refused input may not even rewrite the file
            // with the same password under a new salt.
            QCOMPARE(ReadText(file), before);
            QVERIFY(password.matches(QStringLiteral("old")));
        }
    }
};

// Nothing here needs a window, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestDeletePassword)
#include "test_deletepassword.moc"
