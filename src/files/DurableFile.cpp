#include "files/DurableFile.h"

#include "files/DurableFileSystem.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

// The durable saving as the game sees it, the same on every system: the target worked out
// through links, the lock beside it, the temporary files named and cleaned up, and the checks
// before the new contents are moved over the target. Each call tries once and says what it
// found; its caller waits (see RetryUntil.h). The system's own calls are in DurableFile_unix.cpp
// and DurableFile_win.cpp (DurableFileSystem.h).

namespace zalindo {

namespace durable {

std::error_code SystemError(int error) {
    return {error, std::generic_category()};
}

DurableFileError Failure(std::error_code code, About about, fs::path path) {
    return DurableFileError{code, about, std::move(path)};
}

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

} // namespace durable

namespace {

using namespace durable;
using NativeString = fs::path::string_type;
using NativeView = std::basic_string_view<fs::path::value_type>;

// How many names a write tries for its temporary file before it gives up.
constexpr int TemporaryNameAttempts = 100;

/// A failure that may pass by itself: the caller may start over from the lock (see
/// DurableFileError::transient).
DurableFileError Passing(std::error_code code, About about, fs::path path) {
    DurableFileError failure = Failure(code, about, std::move(path));
    failure.transient = true;
    return failure;
}

class DurableFileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "durable file"; }
    std::string message(int value) const override {
        switch (static_cast<DurableFileErrc>(value)) {
        case DurableFileErrc::LockedElsewhere:
            return "Another writer holds the lock";
        case DurableFileErrc::DanglingLink:
            return "The symbolic link points to nothing";
        case DurableFileErrc::NotRegularFile:
            return "Not a regular file";
        case DurableFileErrc::LockLost:
            return "The lock is not held";
        case DurableFileErrc::ForeignLink:
            return "The symbolic link belongs to another user";
        }
        return "Unknown error";
    }
};

/// `text` (ASCII) in the system's form of a name.
NativeString Native(const std::string& text) {
    return fs::path(text).native();
}

struct Resolution {
    fs::path target;       ///< the file a write replaces; the file itself after an error
    std::error_code error; ///< DanglingLink, ForeignLink, or the system's error (ELOOP)
};

/// The file a write replaces: `file` itself, or the file its chain of links leads to, so that a
/// file kept elsewhere through a link stays there. Only links of this user's and the
/// administrator's are followed. A name that cannot be looked at (missing, in a folder that
/// refuses) is taken as it is: creating the lock file beside it reports why.
Resolution ResolveTarget(const fs::path& file) {
    fs::path current = file;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        LinkStep step = LookThroughLink(current);
        switch (step.kind) {
        case LinkStep::Kind::Missing:
            if (hop > 0) {
                // Its target is never created: it may be a file on a drive that is not there now.
                return {file, DurableFileErrc::DanglingLink};
            }
            return {current, {}};
        case LinkStep::Kind::Unseen:
        case LinkStep::Kind::NotLink:
            return {current, {}};
        case LinkStep::Kind::ForeignLink:
            return {file, DurableFileErrc::ForeignLink};
        case LinkStep::Kind::Unreadable:
            return {file, step.error};
        case LinkStep::Kind::Link:
            current = std::move(step.next);
            break;
        }
    }
    return {file, SystemError(ELOOP)};
}

/// Whether `file` still leads to `target`, and `target` still names the file it named when it
/// was opened under the lock (`former`): nobody moved, replaced or removed it, made one where
/// there was none, or pointed a link elsewhere.
bool StillLeadsTo(const fs::path& file, const fs::path& target, const Named& former) {
    const Resolution now = ResolveTarget(file);
    Named named;
    if (now.error || now.target != target || !LookAt(target, named)) {
        return false;
    }
    return named.sameFile(former);
}

NativeString TemporaryPrefix(const fs::path& target) {
    // Built step by step: g++ 12 at -O3 wrongly warns (-Wrestrict) on "." + string.
    NativeString prefix(1, '.');
    prefix += target.filename().native();
    prefix += '.';
    return prefix;
}

/// The temporary file's name for a write's `attempt`: ".<target's name>.<pid>.<attempt>.tmp".
fs::path TemporaryName(const fs::path& target, int attempt) {
    NativeString name = TemporaryPrefix(target);
    name += Native(std::to_string(ProcessId()));
    name += '.';
    name += Native(std::to_string(attempt));
    name += Native(".tmp");
    return FolderOf(target) / name;
}

/// Whether `name` is one a write gives its temporary file: the prefix, then the process id and
/// the attempt as TemporaryName writes them ("<pid>.<n>"), then ".tmp". Any other name beside
/// the target is not the game's, however alike it looks.
bool IsTemporaryName(NativeView name, NativeView prefix) {
    static const NativeString suffix = Native(".tmp");
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    name.remove_suffix(suffix.size());
    const std::size_t dot = name.find('.');
    if (dot == NativeView::npos) {
        return false;
    }
    // A decimal number as std::to_string writes it: no sign, no leading zero.
    const auto isNumber = [](NativeView digits, std::size_t maxDigits) {
        if (digits.empty() || digits.size() > maxDigits ||
            (digits.size() > 1 && digits.front() == '0')) {
            return false;
        }
        for (const auto digit : digits) {
            if (digit < '0' || digit > '9') {
                return false;
            }
        }
        return true;
    };
    const NativeView pid = name.substr(0, dot);
    const NativeView attempt = name.substr(dot + 1);
    if (!isNumber(pid, 10) || (pid.size() == 1 && pid.front() == '0') || !isNumber(attempt, 2)) {
        return false;
    }
    int value = 0;
    for (const auto digit : attempt) {
        value = value * 10 + (digit - '0');
    }
    return value < TemporaryNameAttempts;
}

/// Removes the temporary files of `target`'s writes whose writer is gone, and tells whether a
/// write is making one now. The caller holds the lock, under which every writer makes its
/// temporary file; where a lock file can be removed under its holder (POSIX), each writer also
/// locks its own temporary file until its move, so one that is still locked is left alone
/// whatever happened to the lock file.
bool RemoveStaleTemporaries(const fs::path& target) {
    const NativeString prefix = TemporaryPrefix(target);
    bool inProgress = false;
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (IsTemporaryName(it->path().filename().native(), prefix) &&
            RemoveLeftover(it->path()) == Leftover::BeingWritten) {
            inProgress = true;
        }
    }
    return inProgress;
}

bool HasTemporaries(const fs::path& target) {
    const NativeString prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (IsTemporaryName(it->path().filename().native(), prefix)) {
            return true;
        }
    }
    return false;
}

/// Takes the lock file `path` of `target`, once (see DurableFile::lock). `file` is the file as
/// the caller names it, for the message when another writer holds it.
DurableFileError TakeLock(const fs::path& path, const fs::path& target, const fs::path& file,
                          FileHandle& lock) {
    LockAttempt attempt = TryLockFile(path);
    if (attempt.failure) {
        return attempt.failure;
    }
    // A writer whose lock file was removed under it may still be writing, under a lock no
    // longer at the name; its temporary file, locked until its move, tells.
    if (attempt.lock.valid() && StillNamesLockedFile(attempt.lock, path) &&
        !RemoveStaleTemporaries(target)) {
        lock = std::move(attempt.lock);
        return {};
    }
    // Busy: held open by another program (a backup, a scanner), not locked by a copy.
    return attempt.busy ? Passing(SystemError(EBUSY), About::LockFile, path)
                        : Passing(DurableFileErrc::LockedElsewhere, About::Target, file);
}

/// Writes `bytes` into a temporary file beside `target` under the first of its names that is
/// free (see WriteTemporaryFile); Folder EEXIST when all are taken.
WrittenFile WriteBeside(const fs::path& target, std::string_view bytes, const Named& former) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        WrittenFile written = WriteTemporaryFile(TemporaryName(target, attempt), bytes, former);
        if (written.failure.code != std::errc::file_exists ||
            written.failure.about != About::Folder) {
            return written;
        }
    }
    return {std::nullopt, Failure(SystemError(EEXIST), About::Folder, FolderOf(target))};
}

} // namespace

const std::error_category& DurableFileCategory() {
    static const DurableFileErrorCategory category;
    return category;
}

std::error_code make_error_code(DurableFileErrc error) {
    return {static_cast<int>(error), DurableFileCategory()};
}

/// The lock and the target as it was opened under it: what read() reads and replace() replaces.
struct DurableFile::Held {
    FileHandle lock;
    OpenedTarget target;
};

DurableFile::DurableFile(fs::path file)
    : m_file(std::move(file)), m_target(ResolveTarget(m_file).target) {}

DurableFile::~DurableFile() = default;

fs::path DurableFile::lockFile() const {
    NativeString name(1, '.');
    name += m_target.filename().native();
    name += Native(".lock");
    return FolderOf(m_target) / name;
}

bool DurableFile::locked() const {
    return m_held != nullptr;
}

void DurableFile::unlock() {
    m_held.reset();
}

DurableFileError DurableFile::lock() {
    unlock();
    const Resolution resolved = ResolveTarget(m_file);
    if (resolved.error) {
        return Failure(resolved.error, About::Target, m_file);
    }
    m_target = resolved.target;
    auto held = std::make_unique<Held>();
    if (DurableFileError failure = TakeLock(lockFile(), m_target, m_file, held->lock)) {
        return failure;
    }
    // Under the lock the name must still lead to the target beside whose lock file this is (a
    // writer that found it elsewhere has locked elsewhere), and the target is opened now, so
    // that what is read under the lock is what is replaced.
    const Resolution again = ResolveTarget(m_file);
    if (again.error || again.target != m_target || !OpenTarget(m_target, held->target)) {
        return Passing(DurableFileErrc::LockLost, About::Target, m_file);
    }
    if (held->target.error == std::errc::device_or_resource_busy) {
        return Passing(held->target.error, About::Target, m_file);
    }
    m_held = std::move(held);
    return {};
}

OutsideFile DurableFile::read(std::size_t maxBytes) const {
    if (!m_held) {
        return OutsideFile::Failed(OutsideFileError::System, ENOLCK);
    }
    const OpenedTarget& target = m_held->target;
    if (!target.named.exists) {
        return OutsideFile::Failed(OutsideFileError::Missing, ENOENT);
    }
    if (target.error == std::errc::is_a_directory) {
        return OutsideFile::Failed(OutsideFileError::NotRegular, EISDIR);
    }
    if (!target.contents.valid()) {
        OutsideFile failed;
        failed.error = OutsideFileError::System;
        failed.systemError = target.error;
        return failed;
    }
    return ReadOutsideFile(target.contents, maxBytes);
}

DurableFileError DurableFile::replace(std::string_view bytes, const BeforeRename& beforeRename) {
    if (!locked()) {
        return Passing(DurableFileErrc::LockLost, About::LockFile, lockFile());
    }
    const auto targetLost = [this] {
        unlock();
        return Passing(DurableFileErrc::LockLost, About::Target, m_file);
    };
    const Named former = m_held->target.named;
    if (!StillLeadsTo(m_file, m_target, former)) {
        return targetLost();
    }
    DurableFileError refused = RefuseProtectedFile(m_file, m_target);
    if (refused.code == std::errc::device_or_resource_busy) {
        refused.transient = true;
    }
    if (refused) {
        return refused;
    }

    WrittenFile written = WriteBeside(m_target, bytes, former);
    if (written.failure) {
        return written.failure;
    }
    std::optional<TemporaryFile>& temporary = written.file;
    if (beforeRename) {
        beforeRename(temporary->path());
    }
    // Checked with the temporary file in place and locked: a writer that takes a new lock file
    // after this check finds it and waits until the move is done (see TakeLock).
    if (!StillNamesLockedFile(m_held->lock, lockFile())) {
        temporary.reset();
        unlock();
        return Passing(DurableFileErrc::LockLost, About::LockFile, lockFile());
    }
    if (!StillLeadsTo(m_file, m_target, former)) {
        temporary.reset();
        return targetLost();
    }
    // No handle of the game's may stand in the way of the move (Windows replaces no open file).
    m_held->target.contents.close();
    Moved moved = temporary->moveOver(m_target);
    if (const std::error_code error = moved.error) {
        // The target is still there: read() reads it as it is.
        static_cast<void>(OpenTarget(m_target, m_held->target));
        Named left;
        if (error == std::errc::no_such_file_or_directory &&
            (!LookAt(temporary->path(), left) || !left.exists)) {
            // Someone removed the temporary file; the target is still there.
            const fs::path removed = temporary->path();
            temporary.reset();
            return Failure(SystemError(ENOENT), About::TemporaryFile, removed);
        }
        // Another program's handle may stand in the way (Windows): it may let go.
        return moved.heldElsewhere ? Passing(error, About::Target, m_file)
                                   : Failure(error, About::Target, m_file);
    }
    if (moved.written) {
        m_held->target.named = moved.named;
        m_held->target.contents = std::move(moved.contents);
    } else {
        static_cast<void>(OpenTarget(m_target, m_held->target));
    }
    m_held->target.error =
        m_held->target.contents.valid() ? std::error_code() : SystemError(EACCES);
    return {};
}

void DurableFile::removeLeftoverTemporaries() {
    unlock();
    const Resolution resolved = ResolveTarget(m_file);
    if (resolved.error) {
        return; // nothing is done where a link would not be followed
    }
    m_target = resolved.target;
    if (!HasTemporaries(m_target)) {
        return; // nothing to do, and no lock file is made for nothing
    }
    // Taking the lock removes them; a write in progress keeps them. It is released at once.
    FileHandle lock;
    static_cast<void>(TakeLock(lockFile(), m_target, m_file, lock));
}

} // namespace zalindo
