#include "files/DurableFileSystem.h"

#include "files/Win32Error_win.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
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

namespace zalindo::durable {

namespace {

using win32::ErrnoFromWin32;

// A list another program holds open (an editor, a virus scanner, a backup) cannot be replaced
// meanwhile; the write tries again until the lock's deadline before it reports the list busy.
// Nothing is lost: the target keeps its contents, the caller its result.
constexpr std::chrono::milliseconds SharingRetryInterval{50};
// What a replaced list keeps of its attributes: what the player set (hidden, not indexed) and the
// archive mark. Never read-only (refused before), system, temporary or offline.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Windows' byte-range locks are mandatory for the locked bytes, so the byte that is locked lies
// far past the end of any lock or temporary file: reading and writing the file stay free.
constexpr DWORD LockedByteHigh = 0x7FFFFFFF;

std::error_code Win32Error(DWORD error) {
    return SystemError(ErrnoFromWin32(error));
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

/// What is under `path` now: its attributes, or INVALID_FILE_ATTRIBUTES when there is nothing.
DWORD AttributesOf(const fs::path& path) {
    return ::GetFileAttributesW(path.c_str());
}

/// Whether the folder lists something under `path`'s name, also a file that can no longer be
/// opened because it is pending deletion.
bool Listed(const fs::path& path) {
    if (AttributesOf(path) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::FindClose(search);
    return true;
}

Named NamedOf(const BY_HANDLE_FILE_INFORMATION& info) {
    Named named;
    named.exists = true;
    named.volume = info.dwVolumeSerialNumber;
    named.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    named.attributes = info.dwFileAttributes;
    return named;
}

/// What the file open as `file` is, as the file system knows it; false when that cannot be told.
bool IdentityOf(HANDLE file, Named& named) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        return false;
    }
    named = NamedOf(info);
    return true;
}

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

/// What keeps `target` from being moved over, as far as an open for deletion tells.
enum class DeleteAccess {
    Granted, ///< this user may remove it and nobody's share mode forbids that
    InUse,   ///< another program has it open without letting others remove it
    Refused, ///< this user may not remove it (or it cannot be told)
};
DeleteAccess DeleteAccessTo(const fs::path& target) {
    const Handle file(
        ::CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.valid()) {
        return DeleteAccess::Granted;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? DeleteAccess::InUse
                                                       : DeleteAccess::Refused;
}

/// A move needs only the folder's permission, so it would replace a file the player protected.
/// Refuses a file marked read-only (which binds administrators too) and one this user may not
/// open for writing; waits, until `deadline`, while another program holds it open so that it
/// cannot be written.
std::error_code ProtectedFileError(const fs::path& target, Clock::time_point deadline) {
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
        if (error != ERROR_SHARING_VIOLATION || Clock::now() >= deadline) {
            return Win32Error(error);
        }
        std::this_thread::sleep_for(SharingRetryInterval);
    }
}

/// Moves `temporary` over `target`, durably, waiting until `deadline` while another program
/// holds the target open; returns the error of the last attempt, or LockLost when, meanwhile,
/// the target is no longer `stillThere`.
std::error_code MoveWhenFree(const fs::path& temporary, const fs::path& target,
                             Clock::time_point deadline, const std::function<bool()>& stillThere) {
    for (;;) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        const DWORD error = ::GetLastError();
        // A file open elsewhere answers "sharing violation" or "access denied": Windows does not
        // replace a file that is open, even by a program that lets others remove it (a scanner
        // sharing everything). Its permissions were looked at before; a file this user may
        // remove and yet cannot replace is one that is open.
        const bool inUse =
            error == ERROR_SHARING_VIOLATION ||
            (error == ERROR_ACCESS_DENIED && DeleteAccessTo(target) != DeleteAccess::Refused);
        if (!inUse && error != ERROR_ACCESS_DENIED) {
            return Win32Error(error);
        }
        if (Clock::now() >= deadline) {
            return inUse ? SystemError(EBUSY) : Win32Error(error);
        }
        std::this_thread::sleep_for(SharingRetryInterval);
        if (!stillThere()) {
            return DurableFileErrc::LockLost;
        }
    }
}

} // namespace

// As the system's own limit.
const int MaxLinkHops = 31;

bool LookAt(const fs::path& path, Named& named) {
    named = Named{};
    const Handle handle = OpenNameItself(path);
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    Named seen;
    if (!IdentityOf(handle.get(), seen)) {
        return false;
    }
    named = seen;
    named.link = LinkTagOf(handle.get()) != 0;
    return true;
}

LinkStep LookThroughLink(const fs::path& name) {
    LinkStep step;
    const Handle handle = OpenNameItself(name);
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        step.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                        ? LinkStep::Kind::Missing
                        : LinkStep::Kind::Unseen;
        return step;
    }
    const ULONG tag = LinkTagOf(handle.get());
    if (tag == 0) {
        step.kind = LinkStep::Kind::NotLink;
        return step;
    }
    if (!MayFollowLink(handle.get())) {
        step.kind = LinkStep::Kind::ForeignLink;
        return step;
    }
    fs::path text;
    bool relative = false;
    if (!LinkText(handle.get(), tag, text, relative)) {
        step.kind = LinkStep::Kind::Unreadable;
        step.error = Win32Error(::GetLastError());
        return step;
    }
    step.kind = LinkStep::Kind::Link;
    step.next = relative || text.is_relative() ? FolderOf(name) / text : text;
    step.next = step.next.lexically_normal();
    return step;
}

bool OpenTarget(const fs::path& path, OpenedTarget& opened, Clock::time_point deadline) {
    opened.contents = FileDescriptor();
    opened.error = 0;
    // Every share mode: holding the list open under the lock keeps out no other program (but
    // one that would move another file over it meanwhile). Opened as the system opens it (a file
    // kept in the cloud is fetched), then checked to be what the name itself names: no link put
    // there since the target was worked out. A program that holds the list open sharing nothing
    // (an editor saving it, a backup) keeps it from being read: waited for as for the lock.
    Handle file;
    for (;;) {
        file = Handle(::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid() || ::GetLastError() != ERROR_SHARING_VIOLATION ||
            Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(SharingRetryInterval);
    }
    const DWORD openError = file.valid() ? 0 : ::GetLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.valid() && ::GetFileInformationByHandle(file.get(), &info)) {
        if (!LookAt(path, opened.named) || opened.named.link || !opened.named.exists ||
            !opened.named.sameFile(NamedOf(info))) {
            return false;
        }
        const int fd =
            ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
        if (fd < 0) {
            opened.error = EMFILE;
            return true;
        }
        file.release(); // the descriptor owns it now
        opened.contents = FileDescriptor(fd);
        return true;
    }
    if (!LookAt(path, opened.named) || opened.named.link) {
        return false;
    }
    if (opened.named.exists) {
        opened.error = (opened.named.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                           ? EISDIR
                           : ErrnoFromWin32(openError != 0 ? openError : ::GetLastError());
    }
    return true;
}

OpenedLockFile OpenLockFile(const fs::path& path) {
    OpenedLockFile opened;
    const auto lockFileFailure = [&opened, &path](std::error_code code) {
        opened.failure = Failure(code, About::LockFile, path);
        return std::move(opened);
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
            opened.busy = true;
            return opened;
        }
        if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) {
            // The folder refuses it (or is not there).
            opened.failure = Failure(Win32Error(error), About::Folder, FolderOf(path));
            return opened;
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
    opened.file = FileDescriptor(fd);
    return opened;
}

std::error_code TryLock(const FileDescriptor& lock) {
    const DWORD error = LockWithoutWaiting(HandleOf(lock));
    if (error == 0) {
        return {};
    }
    if (error == ERROR_LOCK_VIOLATION) {
        return DurableFileErrc::LockedElsewhere;
    }
    return Win32Error(error);
}

bool StillNamesLockedFile(const FileDescriptor& lock, const fs::path& path) {
    // Attributes only: such an open is not kept out by any other program's share mode.
    const Handle current(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    Named locked;
    Named named;
    return current.valid() && IdentityOf(HandleOf(lock), locked) &&
           IdentityOf(current.get(), named) && locked.sameFile(named);
}

Leftover RemoveLeftover(const fs::path& temporary) {
    Handle file(::CreateFileW(temporary.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return Leftover::LeftAlone;
    }
    if (const DWORD lockError = LockWithoutWaiting(file.get()); lockError != 0) {
        return lockError == ERROR_LOCK_VIOLATION ? Leftover::BeingWritten : Leftover::LeftAlone;
    }
    file.close();
    ::DeleteFileW(temporary.c_str());
    return Leftover::Removed;
}

unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

DurableFileError RefuseProtectedFile(const fs::path& file, const fs::path& target,
                                     const Named& /*former*/, Clock::time_point deadline) {
    if (const std::error_code refused = ProtectedFileError(target, deadline)) {
        return Failure(refused, About::Target, file);
    }
    return {};
}

/// The file being written, with its byte locked until the move: that marks it as being written
/// (see RemoveLeftover), and others may read it or move it but not write it meanwhile. Once
/// written it is opened again for reading, to read the list back after the move.
struct TemporaryFile::Held {
    Handle file;
    Handle written;
};

TemporaryFile::TemporaryFile() : m_held(std::make_unique<Held>()) {}

TemporaryFile::~TemporaryFile() {
    discard();
}

std::error_code TemporaryFile::create(const fs::path& candidate) {
    Handle file(::CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
        LockWithoutWaiting(file.get());
        m_held->file = std::move(file);
        return {};
    }
    const DWORD error = ::GetLastError();
    // A folder under the name answers "access denied", and so does a file still pending
    // deletion (removed while a scanner held it open; it stays listed, and cannot be opened,
    // until the scanner lets go): taken all the same, the next name is tried.
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       (error == ERROR_ACCESS_DENIED && Listed(candidate));
    return taken ? SystemError(EEXIST) : Win32Error(error);
}

std::error_code TemporaryFile::write(std::string_view bytes, const Named& former) {
    DWORD error = WriteAll(m_held->file.get(), bytes);
    if (error == 0 && !::FlushFileBuffers(m_held->file.get())) {
        error = ::GetLastError();
    }
    if (error != 0) {
        return Win32Error(error);
    }
    // Keep what the player set on the list that Windows keeps in its attributes (hidden, not
    // indexed), as it was under the lock; nothing else carries over.
    if (former.exists && (former.attributes & KeptAttributes) != 0) {
        ::SetFileAttributesW(m_path.c_str(), former.attributes & KeptAttributes);
    }
    // Read back after the move: the list as it is then.
    m_held->written = Handle(::CreateFileW(m_path.c_str(), GENERIC_READ, ShareAll, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return {};
}

bool TemporaryFile::removed() const {
    return AttributesOf(m_path) == INVALID_FILE_ATTRIBUTES;
}

bool TemporaryFile::becomeTarget(Named& named, FileDescriptor& contents) {
    m_path.clear();
    m_held->file.close();
    if (!m_held->written.valid() || !IdentityOf(m_held->written.get(), named)) {
        return false;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(m_held->written.get()),
                                     _O_RDONLY | _O_BINARY);
    if (fd >= 0) {
        m_held->written.release(); // the descriptor owns it now
        contents = FileDescriptor(fd);
    }
    return true;
}

void TemporaryFile::discard() {
    m_held->file.close();
    if (!m_path.empty()) {
        ::DeleteFileW(m_path.c_str());
        m_path.clear();
    }
}

std::error_code MoveOver(const fs::path& temporary, const fs::path& target, OpenedTarget& opened,
                         Clock::time_point deadline, const std::function<bool()>& stillThere) {
    // No handle of this game's may stand in the way of the move.
    opened.contents.close();
    const std::error_code error = MoveWhenFree(temporary, target, deadline, stillThere);
    if (error && error != DurableFileErrc::LockLost) {
        // The target is still there: read() reads it as it is.
        static_cast<void>(OpenTarget(target, opened, deadline));
    }
    return error;
}

/// MOVEFILE_WRITE_THROUGH promises a flushed move only where the move is a copy and a deletion
/// (another volume); a rename within the folder is a change of the folder, which NTFS logs but
/// may write later. So the folder is flushed too, as POSIX systems fsync it: opened for writing
/// (backup semantics open a folder), FlushFileBuffers writes its entries and the log. A folder
/// or file system that refuses is no failure: the new list is in place by then.
void SyncFolder(const fs::path& target) {
    const Handle folder(::CreateFileW(FolderOf(target).c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.valid()) {
        ::FlushFileBuffers(folder.get());
    }
}

} // namespace zalindo::durable
