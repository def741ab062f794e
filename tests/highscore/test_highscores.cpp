// The lists as one object: load, record and clear, what each tells through its signals, and
// its errors. No window here.

#include "files/AppError.h"
#include "highscore/HighScores.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using zalindo::HighScores;
using Entries = std::vector<zalindo::ScoreEntry>;

namespace {

const std::vector<zalindo::ListDescription> GameLists = {{"Lako", "HighScoreLako.ini"},
                                                         {"Srednje", "HighScoreSrednje.ini"},
                                                         {"Tesko", "HighScoreTesko.ini"}};

const Entries ClearedList(10, {"...", "0"});
const QByteArray ClearedFile = QByteArray("...=0\r\n").repeated(10);

/// The lists each signal named, in order.
QList<int> Lists(const QSignalSpy& spy) {
    QList<int> lists;
    for (const QList<QVariant>& call : spy)
        lists << call.at(0).toInt();
    return lists;
}

} // namespace

class TestHighScores : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::string> m_errors;

    QString Path(const QString& name) const { return m_dir->filePath(name); }

    QByteArray Bytes(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    /// The game's three lists, loaded from the test's folder.
    std::unique_ptr<HighScores> Loaded(zalindo::SaveOptions options = {}) {
        auto scores = std::make_unique<HighScores>(GameLists, nullptr, std::move(options));
        scores->load(m_dir->path().toStdString(),
                     [this](const std::string& message) { m_errors.push_back(message); });
        return scores;
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_errors.clear();
    }

    void theListsGoByTheirDescriptions() {
        HighScores scores({{"Lako", "a.ini"}, {"Srednje", "sub/b.ini"}});
        QCOMPARE(scores.count(), 2);
        QCOMPARE(scores.title(0), std::string("Lako"));
        QCOMPARE(scores.title(1), std::string("Srednje"));
        QVERIFY(scores.entries(0).empty()); // before a load
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, scores.title(2));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, scores.entries(-1));
        QVERIFY(!scores.record(2, 100, "Ana"));
        QVERIFY(!scores.record(-1, 100, "Ana"));
    }

    void loadSortsReportsAndTellsEveryList() {
        Write("HighScoreLako.ini", "b=1\r\na=5\r\n");
        QVERIFY(QDir(m_dir->path()).mkdir("HighScoreSrednje.ini"));
        HighScores scores(GameLists);
        QSignalSpy changed(&scores, &HighScores::listChanged);
        QSignalSpy entered(&scores, &HighScores::resultEntered);

        scores.load(m_dir->path().toStdString(),
                    [this](const std::string& message) { m_errors.push_back(message); });

        QCOMPARE(Lists(changed), (QList<int>{0, 1, 2}));
        QCOMPARE(entered.count(), 0);
        QCOMPARE(scores.entries(0), (Entries{{"a", "5"}, {"b", "1"}}));
        QCOMPARE(scores.entries(0, 1), (Entries{{"a", "5"}}));
        // An unreadable list is reported, stays empty and is out of play.
        QCOMPARE(m_errors.size(), std::size_t{1});
        // The path as the system writes it (backslashes on Windows).
        const std::string list =
            QDir::toNativeSeparators(Path("HighScoreSrednje.ini")).toStdString();
        QVERIFY2(m_errors[0].starts_with("Cannot open file \"" + list + "\""), m_errors[0].c_str());
        QVERIFY(scores.entries(1).empty());
        QVERIFY(!scores.record(1, 100, "Ana"));
        QVERIFY_THROWS_EXCEPTION(zalindo::AppError, scores.clear(1));
        QCOMPARE(changed.count(), 3); // nothing changed
        // A missing file gives the cleared list, written at its first change only.
        QCOMPARE(scores.entries(2), ClearedList);
        QCOMPARE(Bytes("HighScoreTesko.ini"), QByteArray("<missing>"));
        QCOMPARE(scores.file(2), std::filesystem::path(Path("HighScoreTesko.ini").toStdString()));
    }

    void aQualifyingResultIsEnteredSavedAndTold() {
        auto scores = Loaded();
        QSignalSpy changed(scores.get(), &HighScores::listChanged);
        QSignalSpy entered(scores.get(), &HighScores::resultEntered);

        // The name comes as text and is stored in Windows-1250.
        QVERIFY(scores->record(1, 3,
                               "\xC4\x90or\xC4\x91"
                               "e"));

        QCOMPARE(Lists(changed), QList<int>{1});
        QCOMPARE(Lists(entered), QList<int>{1});
        QCOMPARE(scores->entries(1).front(), (zalindo::ScoreEntry{"\xC4\x90or\xC4\x91"
                                                                  "e",
                                                                  "3"}));
        QVERIFY(Bytes("HighScoreSrednje.ini")
                    .startsWith("\xD0or\xF0"
                                "e=3\r\n...=0\r\n"));
        QCOMPARE(Bytes("HighScoreLako.ini"), QByteArray("<missing>"));
    }

    void aResultThatDoesNotQualifyTellsNothing() {
        Write("HighScoreLako.ini", "Ana=9\r\nBoba=4\r\n");
        auto scores = Loaded();
        QSignalSpy changed(scores.get(), &HighScores::listChanged);
        QSignalSpy entered(scores.get(), &HighScores::resultEntered);
        QVERIFY(!scores->record(0, 4, "Ceca")); // equal to the lowest
        QCOMPARE(changed.count(), 0);
        QCOMPARE(entered.count(), 0);
        QCOMPARE(Bytes("HighScoreLako.ini"), QByteArray("Ana=9\r\nBoba=4\r\n"));
    }

    // Another copy of the game wrote the list: it is read again, and the change is told even
    // when this copy's result does not enter it.
    void aListAnotherCopyChangedIsToldAsChanged() {
        Write("HighScoreLako.ini", "Ana=9\r\nBoba=4\r\n");
        auto scores = Loaded();
        Write("HighScoreLako.ini", "Ana=9\r\nDrugi=8\r\n");
        QSignalSpy changed(scores.get(), &HighScores::listChanged);
        QSignalSpy entered(scores.get(), &HighScores::resultEntered);
        QVERIFY(!scores->record(0, 5, "Ceca"));
        QCOMPARE(scores->entries(0), (Entries{{"Ana", "9"}, {"Drugi", "8"}}));
        QCOMPARE(Lists(changed), QList<int>{0});
        QCOMPARE(entered.count(), 0);
    }

    void aFailedSaveThrowsKeepsTheEntryAndIsNotAnnounced() {
        auto scores = Loaded();
        // A folder stands where the list's lock file goes: its save is refused.
        QVERIFY(QDir(m_dir->path()).mkdir(".HighScoreLako.ini.lock"));
        QSignalSpy changed(scores.get(), &HighScores::listChanged);
        QSignalSpy entered(scores.get(), &HighScores::resultEntered);

        QVERIFY_THROWS_EXCEPTION(zalindo::AppError, scores->record(0, 7, "Ana"));

        QCOMPARE(Lists(changed), QList<int>{0});
        QCOMPARE(entered.count(), 0);
        QCOMPARE(scores->entries(0).front(), (zalindo::ScoreEntry{"Ana", "7"}));
        QCOMPARE(Bytes("HighScoreLako.ini"), QByteArray("<missing>"));

        // Once the save can go through, the next result writes both.
        QVERIFY(QDir(m_dir->path()).rmdir(".HighScoreLako.ini.lock"));
        QVERIFY(scores->record(0, 5, "Pera"));
        QVERIFY(Bytes("HighScoreLako.ini").startsWith("Ana=7\r\nPera=5\r\n...=0\r\n"));
        QCOMPARE(Lists(entered), QList<int>{0});
    }

    void theSaveOptionsReachEverySave() {
        int saves = 0;
        zalindo::SaveOptions options;
        options.beforeRename = [&saves](const std::filesystem::path&) {
            ++saves;
        };
        auto scores = Loaded(options);
        QVERIFY(scores->record(2, 1, "Ana"));
        scores->clear(2);
        QCOMPARE(saves, 2);
    }

    void clearTellsOnlyAChange() {
        Write("HighScoreLako.ini", "Ana=9\r\n");
        auto scores = Loaded();
        QSignalSpy changed(scores.get(), &HighScores::listChanged);

        scores->clear(0);
        scores->clear(2); // already cleared: written, but nothing changed in memory

        QCOMPARE(Lists(changed), QList<int>{0});
        QCOMPARE(scores->entries(0), ClearedList);
        QCOMPARE(Bytes("HighScoreLako.ini"), ClearedFile);
        QCOMPARE(Bytes("HighScoreTesko.ini"), ClearedFile);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, scores->clear(3));
    }

    // Each list is cleared and saved before the next is touched: a failed save stops there, and
    // the list whose save failed stays as it was, in memory too.
    void clearAllStopsAtAFailedSave() {
        for (const char* name : {"HighScoreLako.ini", "HighScoreSrednje.ini", "HighScoreTesko.ini"})
            Write(name, "Ana=9\r\n");
        auto scores = Loaded();
        QVERIFY(QDir(m_dir->path()).mkdir(".HighScoreSrednje.ini.lock"));
        QSignalSpy changed(scores.get(), &HighScores::listChanged);

        QVERIFY_THROWS_EXCEPTION(zalindo::AppError, scores->clearAll());

        QCOMPARE(Lists(changed), QList<int>{0});
        QCOMPARE(Bytes("HighScoreLako.ini"), ClearedFile);
        QCOMPARE(scores->entries(1), (Entries{{"Ana", "9"}}));
        QCOMPARE(Bytes("HighScoreSrednje.ini"), QByteArray("Ana=9\r\n"));
        QCOMPARE(scores->entries(2), (Entries{{"Ana", "9"}}));

        QVERIFY(QDir(m_dir->path()).rmdir(".HighScoreSrednje.ini.lock"));
        changed.clear();
        scores->clearAll();
        QCOMPARE(Lists(changed), (QList<int>{1, 2}));
        for (const char* name : {"HighScoreLako.ini", "HighScoreSrednje.ini", "HighScoreTesko.ini"})
            QCOMPARE(Bytes(name), ClearedFile);
    }
};

QTEST_MAIN(TestHighScores)
#include "test_highscores.moc"
