#pragma once

#include "highscore/ScoreEntry.h"
#include "highscore/ScoreTable.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zalindo {

/// What the game says about one of its lists: the word it goes by ("Lako") and its file,
/// relative to the folder the lists are loaded from ("HighScoreLako.ini").
struct ListDescription {
    std::string title;
    std::filesystem::path file;
};

/// The game's high-score lists, one per difficulty, with their files: it loads them, enters a
/// finished game's result, clears them, and says so. Windows that show a list connect to its
/// signals and read its entries as text; the lines as the files hold them (and their encoding)
/// stay inside. Nothing else changes a list.
///
/// Lists are numbered from 0 in the order of their descriptions. A number outside 0 .. count() − 1
/// is ignored by record() and refused by the other calls (std::out_of_range).
class HighScores : public QObject {
    Q_OBJECT
public:
    /// The lists start empty, as before a load. `saveOptions` is for tests; the game uses the
    /// defaults.
    explicit HighScores(std::vector<ListDescription> lists, QObject* parent = nullptr,
                        SaveOptions saveOptions = {});

    int count() const;
    const std::string& title(int list) const;
    /// The entries of `list`, best first, as text: the first `count` of them, or all.
    std::vector<ScoreEntry>
    entries(int list, std::size_t count = std::numeric_limits<std::size_t>::max()) const;
    /// The list's file as loaded (the folder joined to its described file); the described file
    /// before a load.
    const std::filesystem::path& file(int list) const;

    /// Loads and sorts every list from `folder` (as LoadTables): a missing file gives the
    /// cleared list; each unreadable list is reported through `onError` and stays empty and out
    /// of play. Emits listChanged for each list.
    void load(const std::filesystem::path& folder,
              const std::function<void(const std::string& message)>& onError);
    /// In place of load() where `folder` cannot be used (`systemError`, an errno value, says
    /// why): reports that once through `onError` and keeps every list empty and out of play
    /// (LeaveTablesOutOfPlay), so that no list is read or saved anywhere else. Emits listChanged
    /// for each list.
    void leaveOutOfPlay(const std::filesystem::path& folder, int systemError,
                        const std::function<void(const std::string& message)>& onError);

    /// A finished game's result, the name as the player typed it (UTF-8 text; the list stores
    /// what a name in a list may hold of it). True when it qualified, was entered and saved;
    /// then emits listChanged(list) and resultEntered(list). Throws AppError when the save fails:
    /// the entry stays in memory (a later save writes it), listChanged is emitted, resultEntered
    /// is not. A list that changed otherwise (another copy of the game wrote it
    /// meanwhile) emits listChanged too.
    bool record(int list, std::int32_t score, const std::string& playerName);

    /// The deletion of one list: cleared as it is stored now and saved (DeleteTable). Throws
    /// AppError when the save fails or the list could not be read at start-up; the list then
    /// stays as it was. Emits listChanged when the list in memory changed.
    void clear(int list);
    /// Clears every list in order, each saved before the next is touched: a failed save throws
    /// and leaves the lists before it cleared and the failing one and those after it as they
    /// were.
    void clearAll();

    /// A result whose save failed and that could not be saved later either.
    struct UnsavedResult {
        int list = 0;
        ScoreEntry entry;   ///< the name as text, the score as the list writes it
        std::string reason; ///< the last save's error message
    };
    /// At the end of the game: saves once more every result whose save failed (SavePendingResults
    /// for each list) and returns those that still could not be saved, in the order of the lists
    /// and, within a list, of the games. Emits listChanged for a list that changed.
    std::vector<UnsavedResult> saveUnsavedResults();

Q_SIGNALS:
    /// The entries of `list` in memory have changed.
    void listChanged(int list);
    /// A result was entered into `list` and saved: the game announces it.
    void resultEntered(int list);

private:
    /// Runs `change` (true: a result was entered) on `list` and emits listChanged when a result
    /// was entered or the list's entries differ afterwards, also when `change` throws.
    template <typename Change> bool changeList(int list, Change change);
    HighScoreTable& table(int list);
    const HighScoreTable& table(int list) const;

    std::vector<ListDescription> m_lists;
    HighScoreTables m_tables;
    SaveOptions m_saveOptions;
};

} // namespace zalindo
