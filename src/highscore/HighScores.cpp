/*
 * Holds the descriptions and the score tables in two parallel vectors under one index and turns
 * changes of the tables into Qt signals. Loading works on all tables at once and then emits
 * listChanged for each list. Later edits run through changeList, which compares the entries before
 * and after the work to decide on the signal.
 */
#include "highscore/HighScores.h"

#include <utility>

namespace zalindo {

// m_tables takes its size from m_lists, since the parameter is already moved from by then; m_lists
// must therefore stay declared before m_tables.
HighScores::HighScores(std::vector<ListDescription> lists, QObject* parent, SaveOptions saveOptions)
    : QObject(parent), m_lists(std::move(lists)), m_tables(m_lists.size()),
      m_saveOptions(std::move(saveOptions)) {
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        m_tables[i].file = m_lists[i].file;
}

int HighScores::count() const {
    return static_cast<int>(m_lists.size());
}

const std::string& HighScores::title(int list) const {
    return m_lists.at(static_cast<std::size_t>(list)).title;
}

std::vector<ScoreEntry> HighScores::entries(int list, std::size_t count) const {
    return DecodeEntries(table(list).entries, count);
}

const std::filesystem::path& HighScores::file(int list) const {
    return table(list).file;
}

// A negative number turns into a huge index in the cast (-1 becomes the largest size_t), so at()
// refuses it as well.
HighScoreTable& HighScores::table(int list) {
    return m_tables.at(static_cast<std::size_t>(list));
}

const HighScoreTable& HighScores::table(int list) const {
    return m_tables.at(static_cast<std::size_t>(list));
}

void HighScores::load(const std::filesystem::path& folder,
                      const std::function<void(const std::string& message)>& onError) {
    std::vector<std::filesystem::path> files;
    files.reserve(m_lists.size());
    // The paths come from the descriptions, not from m_tables, whose files are already joined to a
    // folder after an earlier load.
    for (const ListDescription& description : m_lists)
        files.push_back(description.file);
    LoadTables(m_tables, folder, files, onError);
    for (int list = 0; list < count(); ++list)
        Q_EMIT listChanged(list);
}

void HighScores::leaveOutOfPlay(const std::filesystem::path& folder, int systemError,
                                const std::function<void(const std::string& message)>& onError) {
    std::vector<std::filesystem::path> files;
    files.reserve(m_lists.size());
    for (const ListDescription& description : m_lists)
        files.push_back(description.file);
    LeaveTablesOutOfPlay(m_tables, folder, files, systemError, onError);
    for (int list = 0; list < count(); ++list)
        Q_EMIT listChanged(list);
}

template <typename Change> bool HighScores::changeList(int list, Change change) {
    // A full copy to compare with; for a number out of range table() throws here, before `change`
    // has run.
    const ScoreList before = table(list).entries;
    bool entered = false;
    try {
        entered = change();
    } catch (...) {
        // A failed save can leave a new entry in memory, so listeners hear of it before the
        // exception goes on.
        if (table(list).entries != before)
            Q_EMIT listChanged(list);
        throw;
    }
    if (entered || table(list).entries != before)
        Q_EMIT listChanged(list);
    return entered;
}

bool HighScores::record(int list, std::int32_t score, const std::string& playerName) {
    if (list < 0 || list >= count())
        return false;
    const bool entered = changeList(
        list, [&] { return RecordScore(m_tables, list, score, playerName, m_saveOptions); });
    // Reached only when nothing was thrown, and after changeList has emitted listChanged.
    if (entered)
        Q_EMIT resultEntered(list);
    return entered;
}

void HighScores::clear(int list) {
    changeList(list, [&] {
        DeleteTable(table(list), m_saveOptions);
        // No result is entered by a deletion, so the comparison alone decides whether listChanged
        // goes out.
        return false;
    });
}

void HighScores::clearAll() {
    for (int list = 0; list < count(); ++list)
        clear(list);
}

std::vector<HighScores::UnsavedResult> HighScores::saveUnsavedResults() {
    std::vector<UnsavedResult> unsaved;
    for (int list = 0; list < count(); ++list) {
        // Caught for each list separately, so that one failed save does not keep the later lists
        // from being tried.
        try {
            changeList(list, [&] {
                SavePendingResults(table(list), m_saveOptions);
                return false;
            });
        } catch (const std::exception& error) {
            for (const PendingResult& result : table(list).pending)
                unsaved.push_back(
                    {list, DecodeEntry(EntryLine(result.playerName, result.score)), error.what()});
        }
    }
    return unsaved;
}

} // namespace zalindo
