#include "highscore/ScoreTable.h"

#include "platform/AppError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zalindo {

namespace testhooks {
void (*beforeRename)(const std::filesystem::path& temporaryFile) = nullptr;
} // namespace testhooks

namespace {

constexpr std::int32_t MaxScore = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t MinScore = std::numeric_limits<std::int32_t>::min();
constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t ReadChunk = 64 * 1024;
// How many names SaveTable tries for its temporary file before it gives up.
constexpr int TemporaryNameAttempts = 100;

int DigitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::int32_t Saturate(std::uint64_t magnitude, bool negative) {
    if (negative) {
        const auto limit = static_cast<std::uint64_t>(MaxScore) + 1;
        return magnitude >= limit ? MinScore : -static_cast<std::int32_t>(magnitude);
    }
    return magnitude > static_cast<std::uint64_t>(MaxScore) ? MaxScore
                                                            : static_cast<std::int32_t>(magnitude);
}

/// The system's text for an error, without the trailing blanks, line breaks and full stops
/// some systems add (the error box appends its own full stop).
std::string SystemText(int error) {
    std::string text = std::strerror(error);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

std::string CannotOpen(const std::filesystem::path& file, const std::string& reason) {
    return "Cannot open file \"" + DisplayPath(file) + "\". " + reason;
}

std::string CannotCreate(const std::filesystem::path& file, const std::string& reason) {
    return "Cannot create file \"" + DisplayPath(file) + "\". " + reason;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    /// Closes now and reports the result: a failing close can be the first sign of a lost
    /// write on some file systems.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

enum class ReadStatus { Read, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string text;   // up to the first zero byte
    std::string reason; // the system's text when reading failed
};

ReadResult ReadTableFile(const std::filesystem::path& file) {
    ReadResult result;
    // Non-blocking, so a FIFO put in the list's place cannot hold up start-up.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) {
            result.status = ReadStatus::Missing;
        } else {
            result.reason = SystemText(error);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.reason = SystemText(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.reason = SystemText(EISDIR);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.reason = "Not a regular file";
        return result;
    }
    // The size in the file's metadata is not trusted: read until the end or the first zero
    // byte, whichever comes first, and refuse a text that grows beyond any real list.
    std::string chunk(ReadChunk, '\0');
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.reason = SystemText(errno);
            return result;
        }
        if (got == 0) {
            break;
        }
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
        const std::size_t zero = piece.find('\0');
        result.text.append(piece.substr(0, zero));
        if (result.text.size() > MaxTableFileBytes) {
            result.text.clear();
            result.reason = SystemText(EFBIG);
            return result;
        }
        if (zero != std::string_view::npos) {
            break;
        }
    }
    result.status = ReadStatus::Read;
    return result;
}

/// The file a save replaces: the list's own file, or the file its symbolic link points to,
/// so that a list kept elsewhere through a link stays there.
std::filesystem::path SaveTarget(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_symlink(file, error)) {
        auto resolved = std::filesystem::weakly_canonical(file, error);
        if (!error) {
            return resolved;
        }
    }
    return file;
}

/// A temporary file beside the target that removes itself unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(const std::filesystem::path& target, const std::filesystem::path& shownFile) {
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        // Built piece by piece: g++ 12 at -O3 takes `"." + std::string&&` for an overlapping
        // copy (a false -Wrestrict) and stops the release build.
        std::string stem = ".";
        stem += target.filename().string();
        stem += '.';
        stem += std::to_string(::getpid());
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            std::filesystem::path candidate =
                folder / (stem + "." + std::to_string(attempt) + ".tmp");
            const int fd = ::open(candidate.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd >= 0) {
                fd_ = fd;
                path_ = std::move(candidate);
                return;
            }
            if (errno != EEXIST) {
                throw AppError(CannotCreate(shownFile, SystemText(errno)));
            }
        }
        throw AppError(CannotCreate(shownFile, SystemText(EEXIST)));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    /// After the rename the name belongs to the list's file; nothing is left to remove.
    void release() { path_.clear(); }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Makes the rename itself durable. The new list is already in place when this runs, so a
/// folder that cannot be synced (some file systems refuse) is not reported as a failed save.
void SyncFolder(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

} // namespace

std::int32_t ScoreValue(std::string_view scoreText) {
    std::size_t i = 0;
    while (i < scoreText.size() && scoreText[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < scoreText.size() && (scoreText[i] == '+' || scoreText[i] == '-')) {
        negative = scoreText[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < scoreText.size() &&
        (scoreText[i] == '$' || scoreText[i] == 'x' || scoreText[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < scoreText.size() && scoreText[i] == '0' &&
               (scoreText[i + 1] == 'x' || scoreText[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Anything beyond 2^32 saturates the same way, so the magnitude is capped there and never
    // overflows, however many digits an edited file holds.
    constexpr std::uint64_t MagnitudeCap = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    for (; i < scoreText.size(); ++i) {
        const int digit = DigitValue(scoreText[i], base);
        if (digit < 0) {
            // Reading stopped early: the digits so far count, the sign does not.
            return Saturate(magnitude, false);
        }
        magnitude = std::min(magnitude * base + static_cast<unsigned>(digit), MagnitudeCap);
    }
    return Saturate(magnitude, negative);
}

std::string CanonicalScore(std::int32_t value) {
    return std::to_string(value);
}

std::string_view EntryName(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
}

std::string_view EntryScore(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(eq + 1);
}

void SortTable(ScoreList& list) {
    const std::size_t n = list.size();
    if (n < 2) {
        return;
    }
    std::vector<std::int32_t> value(n);
    for (std::size_t i = 0; i < n; ++i) {
        value[i] = ScoreValue(EntryScore(list[i]));
    }
    // The list's rule is a bottom-up bubble sort that swaps only strictly smaller-above-greater
    // pairs and rewrites the score text of both entries of every swap. Such a sort swaps each
    // inverted pair exactly once and nothing else, so an entry is rewritten exactly when some
    // entry above it has a smaller number or some entry below it a greater one.
    std::vector<bool> exchanged(n, false);
    std::int32_t smallestAbove = MaxScore;
    for (std::size_t i = 0; i < n; ++i) {
        if (smallestAbove < value[i]) {
            exchanged[i] = true;
        }
        smallestAbove = std::min(smallestAbove, value[i]);
    }
    std::int32_t greatestBelow = MinScore;
    for (std::size_t i = n; i-- > 0;) {
        if (greatestBelow > value[i]) {
            exchanged[i] = true;
        }
        greatestBelow = std::max(greatestBelow, value[i]);
    }

    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&value](std::size_t a, std::size_t b) { return value[a] > value[b]; });

    ScoreList sorted;
    sorted.reserve(n);
    for (const std::size_t from : order) {
        if (exchanged[from]) {
            sorted.push_back(std::string(EntryName(list[from])) + "=" +
                             CanonicalScore(value[from]));
        } else {
            sorted.push_back(std::move(list[from]));
        }
    }
    list = std::move(sorted);
}

void ClearTable(ScoreList& list) {
    if (list.size() < TableDesignSize) {
        list.resize(TableDesignSize);
    }
    for (std::size_t i = 0; i < TableDesignSize; ++i) {
        list[i] = PlaceholderEntry;
    }
}

std::string StoredPlayerName(std::string_view playerName) {
    std::string name;
    name.reserve(playerName.size());
    for (const char c : playerName) {
        if (c != '=' && c != '\r' && c != '\n' && c != '\0') {
            name.push_back(c);
        }
    }
    return name;
}

bool EnterScore(ScoreList& list, std::int32_t score, std::string_view playerName) {
    if (list.empty()) {
        return false;
    }
    std::int32_t lowest = MaxScore;
    for (const std::string& line : list) {
        lowest = std::min(lowest, ScoreValue(EntryScore(line)));
    }
    if (score <= lowest) {
        return false;
    }
    std::string line = StoredPlayerName(playerName) + "=" + CanonicalScore(score);
    // A blank first line (left by hand-editing) is taken over by the result rather than pushed
    // down; the list then already has its length and loses no entry.
    const bool blankFirst = list.front().empty() || list.front() == "=";
    if (blankFirst) {
        list.front() = std::move(line);
    } else {
        list.insert(list.begin(), std::move(line));
    }
    SortTable(list);
    if (!blankFirst) {
        list.pop_back();
    }
    return true;
}

std::string SerializeTable(const ScoreList& list) {
    std::size_t size = 0;
    for (const std::string& line : list) {
        size += line.size() + LineEnd.size();
    }
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : list) {
        bytes += line;
        bytes += LineEnd;
    }
    return bytes;
}

ScoreList ParseTable(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    ScoreList list;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            list.emplace_back(bytes.substr(start));
            break;
        }
        list.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    return list;
}

std::string DisplayPath(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(file, error);
    return error ? file.string() : full.lexically_normal().string();
}

void SaveTable(const HighScoreTable& table) {
    if (!table.writable) {
        throw AppError(CannotCreate(table.file, "The list could not be read at start-up"));
    }
    const std::filesystem::path target = SaveTarget(table.file);
    const std::string bytes = SerializeTable(table.entries);

    TemporaryFile temporary(target, table.file);
    // Keep the permissions the list's file had; a new file gets the usual 0666 less umask.
    struct stat former {};
    if (::stat(target.c_str(), &former) == 0 && S_ISREG(former.st_mode)) {
        ::fchmod(temporary.fd(), former.st_mode & 07777);
    }
    if (!WriteAll(temporary.fd(), bytes) || ::fsync(temporary.fd()) != 0 || !temporary.close()) {
        throw AppError("Stream write error");
    }
    if (testhooks::beforeRename != nullptr) {
        testhooks::beforeRename(temporary.path());
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        throw AppError(CannotCreate(table.file, SystemText(errno)));
    }
    temporary.release();
    SyncFolder(target);
}

void LoadTables(HighScoreTables& tables, const std::filesystem::path& dir,
                const std::function<void(const std::string& message)>& onError) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
        HighScoreTable& table = tables[i];
        table.file = dir / TableFileNames[i];
        table.entries.clear();
        table.writable = true;
        ReadResult read = ReadTableFile(table.file);
        switch (read.status) {
        case ReadStatus::Read:
            table.entries = ParseTable(read.text);
            SortTable(table.entries);
            break;
        case ReadStatus::Missing:
            // A first run: start from the cleared list; its file appears with the first change.
            ClearTable(table.entries);
            break;
        case ReadStatus::Failed:
            table.writable = false;
            if (onError) {
                onError(CannotOpen(table.file, read.reason));
            }
            break;
        }
    }
}

bool RecordScore(HighScoreTables& tables, int difficulty, std::int32_t score,
                 std::string_view playerName) {
    if (difficulty < 1 || difficulty > static_cast<int>(tables.size())) {
        return false;
    }
    HighScoreTable& table = tables[static_cast<std::size_t>(difficulty - 1)];
    if (!EnterScore(table.entries, score, playerName)) {
        return false;
    }
    SaveTable(table);
    return true;
}

} // namespace zalindo
