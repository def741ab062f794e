#include "platform/DurableFile.h"

#include "platform/Win32Error_win.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <aclapi.h>

// The Windows means of the same promises: the lock is a byte-range lock (LockFileEx) on the lock
// file, which Windows lets go when its holder ends however it ends; the new contents go to a
// temporary file beside the target, are flushed (FlushFileBuffers) and moved over the target
// (MoveFileExW with write-through). The list is opened under the lock, and the same file (its
// volume and file index) must still be under its name at the move. Paths stay wide from the
// caller's std::filesystem::path to the system.

namespace zalindo {

namespace {

namespace fs = std::filesystem;
using About = DurableFileError::About;
using win32::ErrnoFromWin32;

constexpr std::wstring_view TemporarySuffix = L".tmp";
// How many names a write tries for its temporary file before it gives up.
constexpr int TemporaryNameAttempts = 100;
// How often a writer that waits for another one's lock looks again.
constexpr std::chrono::milliseconds LockRetryInterval{10};
// A list another program holds open (an editor, a virus scanner, a backup) cannot be replaced
// meanwhile; the write tries again until the lock's deadline before it reports the list busy.
// Nothing is lost: the target keeps its contents, the caller its result.
constexpr std::chrono::milliseconds SharingRetryInterval{50};
// The longest chain of symbolic links followed to the target, as the system's own limit.
constexpr int MaxLinkHops = 31;
// What a replaced list keeps of its attributes: what the player set (hidden, not indexed) and the
// archive mark. Never read-only (refused before), system, temporary or offline.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Windows' byte-range locks are mandatory for the locked bytes, so the byte that is locked lies
// far past the end of any lock or temporary file: reading and writing the file stay free.
constexpr DWORD LockedByteHigh = 0x7FFFFFFF;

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

std::error_code SystemError(int error) {
    return {error, std::generic_category()};
}

std::error_code Win32Error(DWORD error) {
    return SystemError(ErrnoFromWin32(error));
}

DurableFileError Failure(std::error_code code, About about, fs::path path) {
    return DurableFileError{code, about, std::move(path)};
}

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

/// Owns a Windows handle.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(Handle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            close();
            m_handle = std::exchange(other.m_handle, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }

    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void close() {
        if (valid()) {
            ::CloseHandle(m_handle);
        }
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

HANDLE HandleOf(const FileDescriptor& fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
}

/// The user this program runs as, for the owner of symbolic links.
class TokenUser {
public:
    TokenUser() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            return;
        }
        DWORD size = 0;
        ::GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
        m_buffer.resize(size);
        if (size == 0 || !::GetTokenInformation(token, ::TokenUser, m_buffer.data(), size, &size)) {
            m_buffer.clear();
        }
        ::CloseHandle(token);
    }
    PSID sid() const {
        return m_buffer.empty() ? nullptr
                                : reinterpret_cast<const TOKEN_USER*>(m_buffer.data())->User.Sid;
    }

private:
    std::vector<unsigned char> m_buffer;
};

/// Whether the symbolic link open as `link` may be followed: only this user's and the
/// administrators' (an elevated program's files belong to the Administrators group). Another
/// user who may write in the folder could point a link of theirs at any file this user may
/// write. A link whose owner cannot be told is not followed either.
bool MayFollowLink(HANDLE link) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    static const TokenUser user;
    const bool mine = owner != nullptr && user.sid() != nullptr && ::EqualSid(owner, user.sid());
    const bool administrators =
        owner != nullptr && (::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
                             ::IsWellKnownSid(owner, WinLocalSystemSid));
    ::LocalFree(descriptor);
    return mine || administrators;
}

/// The reparse data of a symbolic link or a junction, as the file system keeps it.
struct LinkData {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
};

/// The text of the link open as `link` (a junction's or a symbolic link's), read from that very
/// handle; false when it cannot be read.
bool LinkText(HANDLE link, ULONG tag, fs::path& text, bool& relative) {
    std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                           static_cast<DWORD>(buffer.size()), &got, nullptr) ||
        got < sizeof(LinkData)) {
        return false;
    }
    LinkData data{};
    std::memcpy(&data, buffer.data(), sizeof(data));
    // A symbolic link's names follow a flags word that a junction's lack.
    std::size_t names = sizeof(LinkData);
    relative = false;
    if (tag == IO_REPARSE_TAG_SYMLINK) {
        ULONG flags = 0;
        if (got < names + sizeof(flags)) {
            return false;
        }
        std::memcpy(&flags, buffer.data() + names, sizeof(flags));
        relative = (flags & SYMLINK_FLAG_RELATIVE) != 0;
        names += sizeof(flags);
    }
    const auto name = [&](USHORT offset, USHORT length, std::wstring& out) {
        if (names + offset + length > got || length % sizeof(wchar_t) != 0) {
            return false;
        }
        out.resize(length / sizeof(wchar_t));
        std::memcpy(out.data(), buffer.data() + names + offset, length);
        return true;
    };
    std::wstring print;
    std::wstring substitute;
    if (!name(data.printOffset, data.printLength, print) ||
        !name(data.substituteOffset, data.substituteLength, substitute)) {
        return false;
    }
    if (print.empty()) {
        // "\??\C:\folder": the system's own form of a path.
        constexpr std::wstring_view NtPrefix = L"\\??\\";
        print = substitute.starts_with(NtPrefix) ? substitute.substr(NtPrefix.size()) : substitute;
    }
    text = print;
    return !print.empty();
}

struct Resolution {
    fs::path target;       ///< the file a write replaces; the file itself after an error
    std::error_code error; ///< DanglingLink, ForeignLink, or the system's error (ELOOP)
};

/// Opens whatever is under `path` itself (a link is not followed, a folder opens too) for its
/// attributes and, when it may, its owner.
Handle OpenNameItself(const fs::path& path) {
    constexpr DWORD Flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
    Handle handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL, ShareAll,
                                nullptr, OPEN_EXISTING, Flags, nullptr));
    if (!handle.valid() && ::GetLastError() == ERROR_ACCESS_DENIED) {
        handle = Handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                      OPEN_EXISTING, Flags, nullptr));
    }
    return handle;
}

/// The reparse tag of a symbolic link or a junction open as `handle`; 0 for anything else
/// (a file, a folder, or a reparse point that is no link, such as a file kept in the cloud).
ULONG LinkTagOf(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof(info)) ||
        (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return 0;
    }
    return info.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
                   info.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT
               ? info.ReparseTag
               : 0;
}

/// The file a write replaces: `file` itself, or the file its chain of links leads to, so that a
/// file kept elsewhere through a link stays there. Each link's owner and text are read through
/// one handle, so that they are those of one and the same link however fast someone switches
/// it. A name that cannot be looked at (missing, in a folder that refuses) is taken as it is:
/// creating the lock file beside it reports why.
Resolution ResolveTarget(const fs::path& file) {
    fs::path current = file;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        const Handle handle = OpenNameItself(current);
        if (!handle.valid()) {
            const DWORD error = ::GetLastError();
            if (hop > 0 && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
                // Its target is never created: it may be a file on a drive that is not there now.
                return {file, DurableFileErrc::DanglingLink};
            }
            return {current, {}};
        }
        const ULONG tag = LinkTagOf(handle.get());
        if (tag == 0) {
            return {current, {}};
        }
        if (!MayFollowLink(handle.get())) {
            return {file, DurableFileErrc::ForeignLink};
        }
        fs::path text;
        bool relative = false;
        if (!LinkText(handle.get(), tag, text, relative)) {
            return {file, Win32Error(::GetLastError())};
        }
        current = relative || text.is_relative() ? FolderOf(current) / text : text;
        current = current.lexically_normal();
    }
    return {file, SystemError(ELOOP)};
}

/// Takes the exclusive lock on `file` without waiting; returns 0 or the system's error
/// (ERROR_LOCK_VIOLATION while another handle, of this process or another, holds it).
DWORD LockWithoutWaiting(HANDLE file) {
    OVERLAPPED at{};
    at.OffsetHigh = LockedByteHigh;
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        return 0;
    }
    const DWORD error = ::GetLastError();
    // The answer when the locked byte is busy differs between systems.
    return error == ERROR_IO_PENDING ? ERROR_LOCK_VIOLATION : error;
}

std::wstring TemporaryPrefix(const fs::path& target) {
    return L"." + target.filename().native() + L".";
}

/// Whether `name` is one a write gives its temporary file: the prefix, then the process id and
/// the attempt as TemporaryFile::open writes them ("<pid>.<n>"), then ".tmp". Any other name
/// beside the target is not the game's, however alike it looks.
bool IsTemporaryName(std::wstring_view name, std::wstring_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(TemporarySuffix)) {
        return false;
    }
    name.remove_prefix(prefix.size());
    name.remove_suffix(TemporarySuffix.size());
    const std::size_t dot = name.find(L'.');
    if (dot == std::wstring_view::npos) {
        return false;
    }
    // A decimal number as std::to_wstring writes it: no sign, no leading zero.
    const auto isNumber = [](std::wstring_view digits, std::size_t maxDigits) {
        return !digits.empty() && digits.size() <= maxDigits &&
               (digits.size() == 1 || digits.front() != L'0') &&
               digits.find_first_not_of(L"0123456789") == std::wstring_view::npos;
    };
    const std::wstring_view pid = name.substr(0, dot);
    const std::wstring_view attempt = name.substr(dot + 1);
    return isNumber(pid, 10) && pid != L"0" && isNumber(attempt, 2) &&
           std::stoi(std::wstring(attempt)) < TemporaryNameAttempts;
}

/// Removes the temporary files of `target`'s writes whose writer is gone, and tells whether a
/// write is making one now. The caller holds the lock, under which every writer makes its
/// temporary file; each writer also locks its own temporary file until its rename, so one that
/// is still locked is left alone whatever happened to the lock file.
bool RemoveStaleTemporaries(const fs::path& target) {
    const std::wstring prefix = TemporaryPrefix(target);
    bool inProgress = false;
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (!IsTemporaryName(it->path().filename().native(), prefix)) {
            continue;
        }
        Handle file(::CreateFileW(it->path().c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
            !::GetFileInformationByHandle(file.get(), &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0) {
            continue;
        }
        if (const DWORD lockError = LockWithoutWaiting(file.get()); lockError != 0) {
            inProgress = inProgress || lockError == ERROR_LOCK_VIOLATION;
            continue;
        }
        file.close();
        ::DeleteFileW(it->path().c_str());
    }
    return inProgress;
}

bool HasTemporaries(const fs::path& target) {
    const std::wstring prefix = TemporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
         it.increment(error)) {
        if (IsTemporaryName(it->path().filename().native(), prefix)) {
            return true;
        }
    }
    return false;
}

/// What is under `path` now: its attributes, or INVALID_FILE_ATTRIBUTES when there is nothing.
DWORD AttributesOf(const fs::path& path) {
    return ::GetFileAttributesW(path.c_str());
}

/// Opens the lock file, creating it when there is none. Returns an invalid descriptor and fills
/// `failure` when it cannot be opened or is not a file; `busy` is set (and `failure` left empty)
/// when another program holds it in a way that keeps the game out, which is waited on like a
/// lock.
FileDescriptor OpenLockFile(const fs::path& path, DurableFileError& failure, bool& busy) {
    busy = false;
    const auto lockFileFailure = [&failure, &path](std::error_code code) {
        failure = Failure(code, About::LockFile, path);
        return FileDescriptor();
    };
    // A link under the name is never followed (the game's lock would land elsewhere), and a
    // folder cannot be locked.
    const DWORD before = AttributesOf(path);
    if (before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return lockFileFailure(SystemError(ELOOP));
    }
    if (before != INVALID_FILE_ATTRIBUTES && (before & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return lockFileFailure(SystemError(EISDIR));
    }
    // Shared for reading and writing with the other copies, but not for deletion: while any
    // copy has it open, nobody removes or renames the lock file under it. Hidden, like the
    // dot-files of other systems.
    constexpr DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    constexpr DWORD Flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr,
                              OPEN_ALWAYS, Flags, nullptr));
    if (!file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED &&
        AttributesOf(path) != INVALID_FILE_ATTRIBUTES) {
        // Made by another user's copy of the game: a lock needs no write access.
        file = Handle(::CreateFileW(path.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                                    Flags, nullptr));
    }
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            busy = true;
            return FileDescriptor();
        }
        if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) {
            // The folder refuses it (or is not there).
            failure = Failure(Win32Error(error), About::Folder, FolderOf(path));
            return FileDescriptor();
        }
        return lockFileFailure(Win32Error(error));
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return lockFileFailure(DurableFileErrc::NotRegularFile);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) {
        return lockFileFailure(Win32Error(::GetLastError()));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return lockFileFailure(SystemError(EISDIR));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return lockFileFailure(SystemError(ELOOP));
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file.get()), _O_BINARY);
    if (fd < 0) {
        return lockFileFailure(SystemError(EMFILE));
    }
    file.release(); // the descriptor owns it now
    return FileDescriptor(fd);
}

/// The file a handle is open on, as the file system knows it.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(HANDLE file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return false;
    }
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

/// Whether the lock file's name still names the file `lock` is held on. A lock file removed
/// or replaced guards nothing: the next writer would lock the new file under the name.
bool StillNamesLockedFile(const FileDescriptor& lock, const fs::path& path) {
    // Attributes only: such an open is not kept out by any other program's share mode.
    const Handle current(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FileIdentity locked;
    FileIdentity named;
    return current.valid() && IdentityOf(HandleOf(lock), locked) &&
           IdentityOf(current.get(), named) && locked == named;
}

/// What a name named at one moment: nothing, or one file with its attributes.
struct Named {
    bool exists = false;
    bool link = false;
    FileIdentity identity;
    DWORD attributes = 0;
};

/// What is under `path` now, a link not followed; false when that cannot be told.
bool LookAt(const fs::path& path, Named& named) {
    named = Named{};
    const Handle handle = OpenNameItself(path);
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.get(), &info)) {
        return false;
    }
    named.exists = true;
    named.link = LinkTagOf(handle.get()) != 0;
    named.identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    named.attributes = info.dwFileAttributes;
    return true;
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
    return named.exists == former.exists && (!named.exists || named.identity == former.identity);
}

/// Takes the lock file `path` of `target`, waiting until `deadline` (see DurableFile::lock).
/// `file` is the file as the caller names it, for the message when another writer holds it.
DurableFileError TakeLock(const fs::path& path, const fs::path& target, const fs::path& file,
                          std::chrono::steady_clock::time_point deadline, FileDescriptor& lock) {
    for (;;) {
        DurableFileError failure;
        bool busy = false;
        FileDescriptor fd = OpenLockFile(path, failure, busy);
        if (!fd.valid() && !busy) {
            return failure;
        }
        const DWORD lockError =
            fd.valid() ? LockWithoutWaiting(HandleOf(fd)) : ERROR_LOCK_VIOLATION;
        if (lockError != 0 && lockError != ERROR_LOCK_VIOLATION) {
            return Failure(Win32Error(lockError), About::Folder, FolderOf(path));
        }
        // A writer whose lock file was removed under it may still be writing, under a lock no
        // longer at the name; its temporary file, locked until its move, tells.
        if (lockError == 0 && StillNamesLockedFile(fd, path) && !RemoveStaleTemporaries(target)) {
            lock = std::move(fd);
            return {};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Failure(DurableFileErrc::LockedElsewhere, About::Target, file);
        }
        fd.close();
        std::this_thread::sleep_for(LockRetryInterval);
    }
}

OutsideFile FailedRead(OutsideFileError error, int systemError) {
    OutsideFile result;
    result.error = error;
    result.systemError = systemError;
    return result;
}

/// A temporary file beside the target that removes itself unless it was moved into place. Its
/// handle stays open, with its byte locked, until the move: that marks it as being written (see
/// RemoveStaleTemporaries), and others may read it or move it but not write it meanwhile.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }

    /// Creates the file under the first free name; returns 0, or the system's error.
    DWORD open(const fs::path& target) {
        const fs::path folder = FolderOf(target);
        const std::wstring stem =
            TemporaryPrefix(target) + std::to_wstring(::GetCurrentProcessId());
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            fs::path candidate = folder / (stem + L"." + std::to_wstring(attempt) + L".tmp");
            Handle file(::CreateFileW(candidate.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file.valid()) {
                LockWithoutWaiting(file.get());
                m_file = std::move(file);
                m_path = std::move(candidate);
                return 0;
            }
            const DWORD error = ::GetLastError();
            // A folder under the name answers "access denied": taken all the same.
            const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                               (error == ERROR_ACCESS_DENIED &&
                                AttributesOf(candidate) != INVALID_FILE_ATTRIBUTES);
            if (!taken) {
                return error;
            }
        }
        return ERROR_FILE_EXISTS;
    }

    HANDLE handle() const { return m_file.get(); }
    const fs::path& path() const { return m_path; }
    /// After the move the name belongs to the target; nothing is left to remove.
    void release() {
        m_path.clear();
        m_file.close();
    }
    /// Closes and removes the file (unless released).
    void discard() {
        m_file.close();
        if (!m_path.empty()) {
            ::DeleteFileW(m_path.c_str());
            m_path.clear();
        }
    }

private:
    Handle m_file;
    fs::path m_path;
};

/// Writes all of `bytes`; returns 0, or the system's error.
DWORD WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        constexpr std::size_t MaxWrite = 1u << 30;
        const auto size = static_cast<DWORD>(std::min(bytes.size(), MaxWrite));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), size, &written, nullptr)) {
            return ::GetLastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

/// Whether another program has `target` open in a way that keeps it from being replaced now.
bool HeldOpenElsewhere(const fs::path& target) {
    const Handle file(::CreateFileW(target.c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    return !file.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

/// A move needs only the folder's permission, so it would replace a file the player protected.
/// Refuses a file marked read-only (which binds administrators too) and one this user may not
/// open for writing; waits, until `deadline`, while another program holds it open so that it
/// cannot be written.
std::error_code RefuseProtectedFile(const fs::path& target,
                                    std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const DWORD attributes = AttributesOf(target);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND) {
                return {}; // a new list
            }
            return Win32Error(error);
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return SystemError(EISDIR);
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return SystemError(EACCES);
        }
        const Handle file(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
        if (file.valid()) {
            return {};
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return {};
        }
        if (error != ERROR_SHARING_VIOLATION || std::chrono::steady_clock::now() >= deadline) {
            return Win32Error(error);
        }
        std::this_thread::sleep_for(SharingRetryInterval);
    }
}

/// Moves `temporary` over `target`, durably, waiting until `deadline` while another program
/// holds the target open; returns the error of the last attempt, or LockLost when, meanwhile,
/// the target is no longer `stillThere`.
std::error_code MoveOver(const fs::path& temporary, const fs::path& target,
                         std::chrono::steady_clock::time_point deadline,
                         const std::function<bool()>& stillThere) {
    for (;;) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        const DWORD error = ::GetLastError();
        // A file open elsewhere answers "sharing violation" or, on most systems, "access
        // denied" (its permissions were looked at before).
        const bool inUse = error == ERROR_SHARING_VIOLATION ||
                           (error == ERROR_ACCESS_DENIED && HeldOpenElsewhere(target));
        if (!inUse && error != ERROR_ACCESS_DENIED) {
            return Win32Error(error);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return inUse ? SystemError(EBUSY) : Win32Error(error);
        }
        std::this_thread::sleep_for(SharingRetryInterval);
        if (!stillThere()) {
            return DurableFileErrc::LockLost;
        }
    }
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
    FileDescriptor lock;
    /// The lock's deadline, which also bounds the wait for a list another program holds open.
    Clock::time_point deadline;
    /// What the target's name named under the lock.
    Named target;
    /// The target opened for reading, when it exists and could be opened.
    FileDescriptor contents;
    /// Why it could not be opened, when it exists (EACCES for a file this user may not read).
    int contentsError = 0;

    /// Opens `path`, the target just worked out under the lock. False when it has become a
    /// link since, or cannot be looked at: the target is to be worked out again.
    bool open(const fs::path& path) {
        contents = FileDescriptor();
        contentsError = 0;
        // Every share mode: holding the list open under the lock keeps out no other program
        // (but one that would move another file over it meanwhile). Opened as the system opens
        // it (a file kept in the cloud is fetched), then checked to be what the name itself
        // names: no link put there since the target was worked out.
        Handle file(::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD openError = file.valid() ? 0 : ::GetLastError();
        BY_HANDLE_FILE_INFORMATION info{};
        if (file.valid() && ::GetFileInformationByHandle(file.get(), &info)) {
            const FileIdentity opened{info.dwVolumeSerialNumber, info.nFileIndexHigh,
                                      info.nFileIndexLow};
            if (!LookAt(path, target) || target.link || !target.exists ||
                !(target.identity == opened)) {
                return false;
            }
            const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file.get()),
                                             _O_RDONLY | _O_BINARY);
            if (fd < 0) {
                contentsError = EMFILE;
                return true;
            }
            file.release(); // the descriptor owns it now
            contents = FileDescriptor(fd);
            return true;
        }
        if (!LookAt(path, target) || target.link) {
            return false;
        }
        if (target.exists) {
            contentsError = (target.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                ? EISDIR
                                : ErrnoFromWin32(openError != 0 ? openError : ::GetLastError());
        }
        return true;
    }
};

DurableFile::DurableFile(fs::path file)
    : m_file(std::move(file)), m_target(ResolveTarget(m_file).target) {}

DurableFile::~DurableFile() = default;

fs::path DurableFile::lockFile() const {
    return FolderOf(m_target) / (L"." + m_target.filename().native() + L".lock");
}

bool DurableFile::locked() const {
    return m_held != nullptr;
}

void DurableFile::unlock() {
    m_held.reset();
}

DurableFileError DurableFile::lock(Clock::time_point deadline) {
    unlock();
    for (;;) {
        const Resolution resolved = ResolveTarget(m_file);
        if (resolved.error) {
            return Failure(resolved.error, About::Target, m_file);
        }
        m_target = resolved.target;
        auto held = std::make_unique<Held>();
        held->deadline = deadline;
        if (DurableFileError failure =
                TakeLock(lockFile(), m_target, m_file, deadline, held->lock)) {
            return failure;
        }
        // Under the lock the name must still lead to the target beside whose lock file this is
        // (a writer that found it elsewhere has locked elsewhere), and the target is opened now,
        // so that what is read under the lock is what is replaced.
        const Resolution again = ResolveTarget(m_file);
        if (!again.error && again.target == m_target && held->open(m_target)) {
            m_held = std::move(held);
            return {};
        }
        held.reset();
        if (Clock::now() >= deadline) {
            return Failure(DurableFileErrc::LockLost, About::Target, m_file);
        }
        std::this_thread::sleep_for(LockRetryInterval);
    }
}

OutsideFile DurableFile::read(std::size_t maxBytes) const {
    if (!m_held) {
        return FailedRead(OutsideFileError::System, ENOLCK);
    }
    if (!m_held->target.exists) {
        return FailedRead(OutsideFileError::Missing, ENOENT);
    }
    if (m_held->contentsError == EISDIR) {
        return FailedRead(OutsideFileError::NotRegular, EISDIR);
    }
    if (!m_held->contents.valid()) {
        return FailedRead(OutsideFileError::System, m_held->contentsError);
    }
    return ReadOutsideFile(m_held->contents, maxBytes);
}

DurableFileError DurableFile::replace(std::string_view bytes, const BeforeRename& beforeRename) {
    if (!locked()) {
        return Failure(DurableFileErrc::LockLost, About::LockFile, lockFile());
    }
    const auto targetLost = [this] {
        unlock();
        return Failure(DurableFileErrc::LockLost, About::Target, m_file);
    };
    const Named former = m_held->target;
    if (!StillLeadsTo(m_file, m_target, former)) {
        return targetLost();
    }
    const Clock::time_point deadline = m_held->deadline;
    if (const std::error_code refused = RefuseProtectedFile(m_target, deadline)) {
        return Failure(refused, About::Target, m_file);
    }

    TemporaryFile temporary;
    if (const DWORD error = temporary.open(m_target); error != 0) {
        return Failure(Win32Error(error), About::Folder, FolderOf(m_target));
    }
    DWORD writeError = WriteAll(temporary.handle(), bytes);
    if (writeError == 0 && !::FlushFileBuffers(temporary.handle())) {
        writeError = ::GetLastError();
    }
    if (writeError != 0) {
        const fs::path path = temporary.path();
        temporary.discard();
        return Failure(Win32Error(writeError), About::TemporaryFile, path);
    }
    // Keep what the player set on the list that Windows keeps in its attributes (hidden, not
    // indexed), as it was under the lock; nothing else carries over.
    if (former.exists && (former.attributes & KeptAttributes) != 0) {
        ::SetFileAttributesW(temporary.path().c_str(), former.attributes & KeptAttributes);
    }
    // Read back after the move: the list as it is then.
    Handle written(::CreateFileW(temporary.path().c_str(), GENERIC_READ, ShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (beforeRename) {
        beforeRename(temporary.path());
    }
    // Checked with the temporary file in place and locked: a writer that takes a new lock file
    // after this check finds it and waits until the move is done (see TakeLock).
    if (!StillNamesLockedFile(m_held->lock, lockFile())) {
        temporary.discard();
        unlock();
        return Failure(DurableFileErrc::LockLost, About::LockFile, lockFile());
    }
    if (!StillLeadsTo(m_file, m_target, former)) {
        temporary.discard();
        return targetLost();
    }
    // No handle of this game's may stand in the way of the move.
    m_held->contents.close();
    const auto stillThere = [this, &former] {
        return StillLeadsTo(m_file, m_target, former);
    };
    if (const std::error_code moveError =
            MoveOver(temporary.path(), m_target, deadline, stillThere)) {
        if (moveError == DurableFileErrc::LockLost) {
            temporary.discard();
            return targetLost();
        }
        if (moveError == std::errc::no_such_file_or_directory &&
            AttributesOf(temporary.path()) == INVALID_FILE_ATTRIBUTES) {
            // Someone removed the temporary file; the target is still there.
            const fs::path removed = temporary.path();
            temporary.discard();
            static_cast<void>(m_held->open(m_target));
            return Failure(SystemError(ENOENT), About::TemporaryFile, removed);
        }
        temporary.discard();
        static_cast<void>(m_held->open(m_target));
        return Failure(moveError, About::Target, m_file);
    }
    temporary.release();
    BY_HANDLE_FILE_INFORMATION info{};
    if (written.valid() && ::GetFileInformationByHandle(written.get(), &info)) {
        m_held->target = {
            true, false,
            FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow},
            info.dwFileAttributes};
        const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(written.get()),
                                         _O_RDONLY | _O_BINARY);
        if (fd >= 0) {
            written.release();
            m_held->contents = FileDescriptor(fd);
        }
    } else {
        static_cast<void>(m_held->open(m_target));
    }
    m_held->contentsError = m_held->contents.valid() ? 0 : EACCES;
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
    FileDescriptor lock;
    static_cast<void>(TakeLock(lockFile(), m_target, m_file, Clock::now(), lock));
}

} // namespace zalindo
