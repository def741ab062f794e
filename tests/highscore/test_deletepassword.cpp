// The deletion password lives only as an Argon2id hash in an INI settings file: the per-user
// file first, then the copy shipped with the game. These tests make their own hashes with
// libsodium's lowest cost so that they stay fast.

#include "files/AppError.h"
#include "highscore/DeletePassword.h"
#include "highscore/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include <array>
#include <optional>

using zalindo::DeletePassword;
using zalindo::SettingsLocations;

namespace {

constexpr zalindo::HashCost CheapCost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
constexpr const char* GamePassword = "opalwinterdue";
constexpr const char* Latin2Locale = "hr_HR.ISO-8859-2";

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool OnWindows() {
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

/// The settings file zalindo-passwd writes, for a player whose configuration folder is
/// `configHome`: there on Linux (XDG_CONFIG_HOME), and the player's own
/// %APPDATA%\Zalindo\zalindo.conf on Windows, which no variable moves. A test there keeps that
/// file as it was and puts it back (or removes it) when it ends.
class ToolSettings {
public:
    explicit ToolSettings(const QString& configHome)
        : m_file(OnWindows() ? zalindo::UserSettingsFile()
                             : configHome + QStringLiteral("/zalindo/zalindo.conf")) {
        if (OnWindows() && QFile::exists(m_file))
            m_former = ReadText(m_file);
        QDir().mkpath(QFileInfo(m_file).absolutePath());
    }
    ~ToolSettings() {
        if (!OnWindows())
            return;
        if (m_former)
            WriteText(m_file, *m_former);
        else
            QFile::remove(m_file);
    }
    ToolSettings(const ToolSettings&) = delete;
    ToolSettings& operator=(const ToolSettings&) = delete;

    const QString& file() const { return m_file; }

private:
    QString m_file;
    std::optional<QByteArray> m_former;
};

} // namespace

class TestDeletePassword : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString user_;
    QString shipped_;
    QTemporaryDir locales_;
    QString localeDir_; // where the ISO-8859-2 locale was made; empty when it could not be

    struct ToolRun {
        int exitCode = -1;
        QByteArray errors;
        QByteArray output;
    };

    /// Runs zalindo-passwd with `arguments` and `input` as what is typed, in the locale `locale`.
    ToolRun runTool(const QString& configHome, const QByteArray& input,
                    const QByteArray& locale = "C.UTF-8",
                    const QStringList& arguments = QStringList()) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        if (!localeDir_.isEmpty())
            env.insert(QStringLiteral("LOCPATH"), localeDir_ + QStringLiteral(":/usr/lib/locale"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(ZALINDO_PASSWD_TOOL), arguments);
        if (!tool.waitForStarted())
            return {};
        tool.write(input);
        tool.closeWriteChannel();
        if (!tool.waitForFinished(60000))
            return {};
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                tool.readAllStandardError(), tool.readAllStandardOutput()};
    }

private Q_SLOTS:
    // An ISO-8859-2 locale of our own (the system may have none): compiled from the locale
    // sources of the Debian package "locales" into a folder the tool is pointed at by LOCPATH.
    void initTestCase() {
        QVERIFY(locales_.isValid());
        if (OnWindows())
            return;
        const QString made = locales_.filePath(QString::fromLatin1(Latin2Locale));
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("hr_HR"),
                         QStringLiteral("-f"), QStringLiteral("ISO-8859-2"), made});
        if (localedef.waitForFinished(120000) && QFileInfo(made).isDir())
            localeDir_ = locales_.path();
    }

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
        const DeletePassword password(
            SettingsLocations{QString(), {QStringLiteral(ZALINDO_SHIPPED_SETTINGS)}});
        QVERIFY(password.matches(QString::fromLatin1(GamePassword)));
        QVERIFY(!password.matches(QStringLiteral("opalwinterdue ")));
        QVERIFY(!password.matches(QStringLiteral("password...")));
        // Made with the game's own cost, so a check stays short while a game runs behind it.
        const auto cost = zalindo::ReadArgon2idCost(*password.storedHash());
        QVERIFY(cost);
        QCOMPARE(cost->memoryKiB, zalindo::DeletePasswordCost.memLimit / 1024);
        QCOMPARE(cost->passes, zalindo::DeletePasswordCost.opsLimit);
    }

    void thePerUserSettingComesBeforeTheShippedOne() {
        zalindo::StoreDeletePassword(shipped_, "shipped", CheapCost);
        const DeletePassword password(SettingsLocations{user_, {shipped_}});
        QVERIFY2(password.matches(QStringLiteral("shipped")), "no per-user file yet");

        // A per-user file without the key does not hide the shipped setting.
        QVERIFY(QDir().mkpath(QFileInfo(user_).absolutePath()));
        WriteText(user_, "[General]\nSomethingElse=1\n");
        QVERIFY(password.matches(QStringLiteral("shipped")));

        zalindo::StoreDeletePassword(user_, "personal", CheapCost);
        QVERIFY(password.matches(QStringLiteral("personal")));
        QVERIFY(!password.matches(QStringLiteral("shipped")));
        QCOMPARE(QSettings(user_, QSettings::IniFormat).value(QStringLiteral("SomethingElse")),
                 QVariant(QStringLiteral("1")));
    }

    void aBrokenSettingUnlocksNothing_data() {
        QTest::addColumn<QByteArray>("userFile");
        QTest::newRow("clear text instead of a hash")
            << QByteArray("[General]\nDeletePassword=opalwinterdue\n");
        QTest::newRow("empty value") << QByteArray("[General]\nDeletePassword=\n");
        QTest::newRow("truncated hash")
            << QByteArray("[General]\nDeletePassword=\"$argon2id$v=19$m=8,t=1,p=1$abc\"\n");
        QTest::newRow("a hash asking for 4 GiB")
            << QByteArray("[General]\nDeletePassword=\"$argon2id$v=19$m=4194304,t=2,p=1$"
                          "gGMApuFg6OU1aL3+5gfbmA$9q9cJQhLVeQmZTPlhHP9UCH2d6m2xjdZWEfYARsDCyk\"\n");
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
        QVERIFY(!password.storedHash());
        QVERIFY(!password.matches(QString::fromLatin1(GamePassword)));
    }

    void noSettingAnywhereUnlocksNothing() {
        const DeletePassword password(SettingsLocations{user_, {shipped_}});
        QVERIFY(!password.matches(QString::fromLatin1(GamePassword)));
        QVERIFY(!password.matches(QString()));
    }

    void aHashWrittenByHandWithoutQuotesStillWorks() {
        // Without quotes Qt's INI reader splits the value at its commas.
        std::array<char, crypto_pwhash_STRBYTES> hash{};
        QCOMPARE(crypto_pwhash_str(hash.data(), GamePassword, 13, CheapCost.opsLimit,
                                   CheapCost.memLimit),
                 0);
        QVERIFY(QDir().mkpath(QFileInfo(user_).absolutePath()));
        WriteText(user_, QByteArray("[General]\nDeletePassword=") + hash.data() + "\n");
        const DeletePassword password(SettingsLocations{user_, {}});
        QVERIFY(password.matches(QString::fromLatin1(GamePassword)));
    }

    void storingAnEmptyPasswordIsRefused() {
        QVERIFY_THROWS_EXCEPTION(zalindo::AppError,
                                 zalindo::StoreDeletePassword(user_, "", CheapCost));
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

    void thePasswordToolWritesTheUsersSetting() {
        QFETCH(QByteArray, input);
        QFETCH(bool, changed);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const ToolSettings settings(config.path());
        const QString file = settings.file();
        zalindo::StoreDeletePassword(file, "old", CheapCost);
        const QByteArray before = ReadText(file);

        const ToolRun run = runTool(config.path(), input);
        QCOMPARE(run.exitCode == 0, changed);

        const DeletePassword password(SettingsLocations{file, {}});
        if (changed) {
            QVERIFY(!ReadText(file).contains("new pass"));
            QVERIFY(password.matches(QStringLiteral("new pass ")));
            QVERIFY(!password.matches(QStringLiteral("new pass")));
            QVERIFY(!password.matches(QStringLiteral("old")));
        } else {
            QCOMPARE(ReadText(file), before);
            QVERIFY(password.matches(QStringLiteral("old")));
        }
    }

    // What a player, a script or a packager's check sees of the tool besides the password: the
    // usage asked for is an answer on standard output; an argument it does not know and input
    // that ends at a prompt are refusals on standard error, on a line of their own after the
    // prompt, and change nothing.
    void thePasswordToolAnswersOnTheRightStream_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output"); // what standard output holds; empty: nothing
        QTest::addColumn<QByteArray>("errors"); // what standard error holds; empty: nothing
        const QByteArray usage = "Upotreba: zalindo-passwd\n";
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QByteArray() << 0
                                << usage << QByteArray();
        QTest::newRow("an unknown argument")
            << QStringList{QStringLiteral("--bogus")} << QByteArray() << 2 << QByteArray() << usage;
        QTest::newRow("no input at all")
            << QStringList() << QByteArray() << 1 << QByteArray()
            << QByteArray("Nova lozinka: \nKraj unosa; lozinka nije promenjena.\n");
        QTest::newRow("the input ends at the second prompt")
            << QStringList() << QByteArray("new pass\n") << 1 << QByteArray()
            << QByteArray("Ponovite lozinku: \nKraj unosa; lozinka nije promenjena.\n");
    }

    void thePasswordToolAnswersOnTheRightStream() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, errors);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const ToolSettings settings(config.path());
        zalindo::StoreDeletePassword(settings.file(), "old", CheapCost);
        const QByteArray before = ReadText(settings.file());

        const ToolRun run = runTool(config.path(), input, "C.UTF-8", arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Windows' console programs end their lines with CR LF.
        const QByteArray said = QByteArray(run.output).replace("\r\n", "\n");
        const QByteArray complained = QByteArray(run.errors).replace("\r\n", "\n");
        if (output.isEmpty())
            QVERIFY2(said.isEmpty(), said.constData());
        else
            QVERIFY2(said.contains(output), said.constData());
        if (errors.isEmpty())
            QVERIFY2(complained.isEmpty(), complained.constData());
        else
            QVERIFY2(complained.contains(errors), complained.constData());
        QCOMPARE(ReadText(settings.file()), before);
    }

    // The game hashes the UTF-8 form of what is typed into its window; the tool reads what the
    // terminal sends in the terminal's own encoding, so both must come to the same bytes. What
    // cannot be decoded, and a zero byte (which no one can type into the window), is refused.
    void thePasswordToolReadsTheTerminalsEncoding_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("password"); // empty: refused, nothing changed
        const QString sifra = QString::fromUtf8("\u0161ifra");
        if (OnWindows()) {
            // What is piped in is in the console's input code page there (the system's ANSI one
            // without a console), which a test program cannot choose under Wine: ASCII, which
            // every code page writes alike, and the refusal of a zero byte.
            QTest::newRow("ASCII")
                << QByteArray() << QByteArray("sifra\nsifra\n") << QStringLiteral("sifra");
            QTest::newRow("a zero byte")
                << QByteArray() << QByteArray("ab\0c\nab\0c\n", 10) << QString();
            return;
        }
        QTest::newRow("an ISO-8859-2 terminal")
            << QByteArray(Latin2Locale) << QByteArray("\xB9ifra\n\xB9ifra\n") << sifra;
        QTest::newRow("a UTF-8 terminal")
            << QByteArray("C.UTF-8") << QByteArray("\xC5\xA1ifra\n\xC5\xA1ifra\n") << sifra;
        QTest::newRow("ISO-8859-2 bytes in a UTF-8 terminal")
            << QByteArray("C.UTF-8") << QByteArray("\xB9ifra\n\xB9ifra\n") << QString();
        QTest::newRow("8-bit bytes in a 7-bit terminal")
            << QByteArray("C") << QByteArray("\xB9ifra\n\xB9ifra\n") << QString();
        QTest::newRow("a zero byte")
            << QByteArray("C.UTF-8") << QByteArray("ab\0c\nab\0c\n", 10) << QString();
    }

    void thePasswordToolReadsTheTerminalsEncoding() {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, input);
        QFETCH(QString, password);
        QVERIFY2(OnWindows() || !localeDir_.isEmpty(),
                 "could not make the ISO-8859-2 locale with localedef");
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const ToolSettings settings(config.path());
        const QString file = settings.file();
        zalindo::StoreDeletePassword(file, "old", CheapCost);
        const QByteArray before = ReadText(file);

        const ToolRun run = runTool(config.path(), input, locale);
        const DeletePassword stored(SettingsLocations{file, {}});
        if (password.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errors.contains("lozinka nije promenjena"), run.errors.constData());
            QCOMPARE(ReadText(file), before);
        } else {
            QVERIFY2(run.exitCode == 0, run.errors.constData());
            QVERIFY(stored.matches(password));
        }
    }

    // A settings file the game could not read is not the tool's to repair: it is left as it is
    // and the tool says so, rather than dropping the player's lines or reporting a failure after
    // it has changed the password.
    void thePasswordToolLeavesASettingsFileItCannotReadAlone() {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const ToolSettings settings(config.path());
        const QString file = settings.file();
        const QByteArray broken = "[Broken\nSomethingElse=1\n";
        WriteText(file, broken);

        const ToolRun run = runTool(config.path(), "new pass\nnew pass\n");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(ReadText(file), broken);
        QVERIFY2(run.errors.contains(QFile::encodeName(QDir::toNativeSeparators(file))),
                 run.errors.constData());
        QVERIFY2(run.errors.contains("left unchanged"), run.errors.constData());
        QVERIFY(!run.errors.contains("Lozinka je promenjena"));
    }
};

QTEST_GUILESS_MAIN(TestDeletePassword)
#include "test_deletepassword.moc"
