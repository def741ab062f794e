#include "files/DurableFileSystem.h"

#include "files/Win32Error_win.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include <aclapi.h>

// How Windows keeps the promises of DurableFile.h:
//  - whole or not at all: the new contents go to a temporary file beside the target, are flushed
//    (FlushFileBuffers) and moved over it (MoveFileExW with write-through), and the folder is
//    flushed after (TemporaryFile::moveOver);
//  - taking turns: a byte-range lock (LockFileEx) on the lock file, which Windows lets go when
//    its holder ends however it ends. The lock file is hidden and opened without
//    FILE_SHARE_DELETE, so nobody removes it while a copy holds it (TryLockFile), and temporary
//    files need no lock of their own;
//  - exactly the file read: a file is its volume's serial number and its file index; the list is
//    opened under the lock, and the same file must still be under its name at the move;
//  - links and junctions: only this user's and the Administrators' are followed (MayFollowLink);
//  - protected files: a list marked read-only, which binds administrators too, or one this user
//    may not open for writing is refused (ProtectedFileError); a replaced list keeps its hidden
//    and not-indexed marks and nothing else (KeptAttributes).
// Another program that holds a list open (an editor, a scanner, a backup) keeps it from being
// read, written or replaced for a while: said as EBUSY, which may pass. Paths stay wide from the
// caller's std::filesystem::path to the system.

namespace zalindo::durable {

namespace {

using win32::ErrorFromWin32;
using win32::HandleOf;
using win32::Owned;

// What a replaced list keeps of its attributes: what the player set (hidden, not indexed) and the
// archive mark. Never read-only (refused before), system, temporary or offline.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Windows' byte-range locks are mandatory for the locked bytes, so the byte that is locked lies
// far past the end of any lock or temporary file: reading and writing the file stay free.
constexpr DWORD LockedByteHigh = 0x7FFFFFFF;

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
FileHandle OpenNameItself(const fs::path& path) {
    constexpr DWORD Flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
    FileHandle handle = Owned(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                            ShareAll, nullptr, OPEN_EXISTING, Flags, nullptr));
    if (!handle.valid() && ::GetLastError() == ERROR_ACCESS_DENIED) {
        handle = Owned(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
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
    const FileHandle file =
        Owned(::CreateFileW(target.c_str(), DELETE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.valid()) {
        return DeleteAccess::Granted;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? DeleteAccess::InUse
                                                       : DeleteAccess::Refused;
}

/// A move needs only the folder's permission, so it would replace a file the player protected.
/// Refuses a file marked read-only (which binds administrators too) and one this user may not
/// open for writing; EBUSY while another program holds it open so that it cannot be written.
std::error_code ProtectedFileError(const fs::path& target) {
    const DWORD attributes = AttributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return {}; // a new list
        }
        return ErrorFromWin32(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SystemError(EISDIR);
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SystemError(EACCES);
    }
    const FileHandle file = Owned(
        ::CreateFileW(target.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.valid()) {
        return {};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    return ErrorFromWin32(error); // a sharing violation is EBUSY
}

} // namespace

// As the system's own limit.
const int MaxLinkHops = 31;

bool LookAt(const fs::path& path, Named& named) {
    named = Named{};
    const FileHandle handle = OpenNameItself(path);
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    Named seen;
    if (!IdentityOf(HandleOf(handle), seen)) {
        return false;
    }
    named = seen;
    named.link = LinkTagOf(HandleOf(handle)) != 0;
    return true;
}

LinkStep LookThroughLink(const fs::path& name) {
    LinkStep step;
    const FileHandle handle = OpenNameItself(name);
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        step.kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                        ? LinkStep::Kind::Missing
                        : LinkStep::Kind::Unseen;
        return step;
    }
    const ULONG tag = LinkTagOf(HandleOf(handle));
    if (tag == 0) {
        step.kind = LinkStep::Kind::NotLink;
        return step;
    }
    if (!MayFollowLink(HandleOf(handle))) {
        step.kind = LinkStep::Kind::ForeignLink;
        return step;
    }
    fs::path text;
    bool relative = false;
    if (!LinkText(HandleOf(handle), tag, text, relative)) {
        step.kind = LinkStep::Kind::Unreadable;
        step.error = ErrorFromWin32(::GetLastError());
        return step;
    }
    step.kind = LinkStep::Kind::Link;
    step.next = relative || text.is_relative() ? FolderOf(name) / text : text;
    step.next = step.next.lexically_normal();
    return step;
}

bool OpenTarget(const fs::path& path, OpenedTarget& opened) {
    opened.contents = FileHandle();
    opened.error.clear();
    // Every share mode: holding the list open under the lock keeps out no other program (but
    // one that would move another file over it meanwhile). Opened as the system opens it (a file
    // kept in the cloud is fetched), then checked to be what the name itself names: no link put
    // there since the target was worked out. A program that holds the list open sharing nothing
    // (an editor saving it, a backup) keeps it from being read: a sharing violation, EBUSY.
    FileHandle file = Owned(::CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD openError = file.valid() ? 0 : ::GetLastError();
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.valid() && ::GetFileInformationByHandle(HandleOf(file), &info)) {
        if (!LookAt(path, opened.named) || opened.named.link || !opened.named.exists ||
            !opened.named.sameFile(NamedOf(info))) {
            return false;
        }
        opened.contents = std::move(file);
        return true;
    }
    if (!LookAt(path, opened.named) || opened.named.link) {
        return false;
    }
    if (opened.named.exists) {
        opened.error = (opened.named.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                           ? SystemError(EISDIR)
                           : ErrorFromWin32(openError != 0 ? openError : ::GetLastError());
    }
    return true;
}

LockAttempt TryLockFile(const fs::path& path) {
    LockAttempt opened;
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
    FileHandle file = Owned(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, Share,
                                          nullptr, OPEN_ALWAYS, Flags, nullptr));
    if (!file.valid() && ::GetLastError() == ERROR_ACCESS_DENIED &&
        AttributesOf(path) != INVALID_FILE_ATTRIBUTES) {
        // Made by another user's copy of the game: a lock needs no write access.
        file = Owned(::CreateFileW(path.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING, Flags,
                                   nullptr));
    }
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            opened.busy = true;
            return opened;
        }
        if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) {
            // The folder refuses it (or is not there).
            opened.failure = Failure(ErrorFromWin32(error), About::Folder, FolderOf(path));
            return opened;
        }
        return lockFileFailure(ErrorFromWin32(error));
    }
    if (::GetFileType(HandleOf(file)) != FILE_TYPE_DISK) {
        return lockFileFailure(DurableFileErrc::NotRegularFile);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(HandleOf(file), &info)) {
        return lockFileFailure(ErrorFromWin32(::GetLastError()));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return lockFileFailure(SystemError(EISDIR));
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return lockFileFailure(SystemError(ELOOP));
    }
    const DWORD error = LockWithoutWaiting(HandleOf(file));
    if (error == 0) {
        opened.lock = std::move(file);
    } else if (error != ERROR_LOCK_VIOLATION) {
        // The file system refuses locks.
        opened.failure = Failure(ErrorFromWin32(error), About::Folder, FolderOf(path));
    }
    return opened;
}

bool StillNamesLockedFile(const FileHandle& lock, const fs::path& path) {
    // Attributes only: such an open is not kept out by any other program's share mode.
    const FileHandle current = Owned(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    Named locked;
    Named named;
    return current.valid() && IdentityOf(HandleOf(lock), locked) &&
           IdentityOf(HandleOf(current), named) && locked.sameFile(named);
}

Leftover RemoveLeftover(const fs::path& temporary) {
    FileHandle file = Owned(::CreateFileW(
        temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || ::GetFileType(HandleOf(file)) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(HandleOf(file), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return Leftover::LeftAlone;
    }
    // No copy of the game writes one but under the lock, which the caller holds: the lock file is
    // opened without FILE_SHARE_DELETE, so nobody removes or replaces it while a copy holds it,
    // and no other writer can be between its temporary file and its move.
    file.close();
    ::DeleteFileW(temporary.c_str());
    return Leftover::Removed;
}

unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

DurableFileError RefuseProtectedFile(const fs::path& file, const fs::path& target) {
    if (const std::error_code refused = ProtectedFileError(target)) {
        return Failure(refused, About::Target, file);
    }
    return {};
}

/// The file being written: others may read it or move it but not write it meanwhile. Once
/// written it is opened again for reading, to read the list back after the move.
struct TemporaryFile::Held {
    FileHandle file;
    FileHandle written;
};

TemporaryFile::TemporaryFile(fs::path path, std::unique_ptr<Held> held)
    : m_path(std::move(path)), m_held(std::move(held)) {}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept = default;

TemporaryFile::~TemporaryFile() {
    if (!m_held) {
        return;
    }
    m_held->file.close();
    if (!m_path.empty()) {
        ::DeleteFileW(m_path.c_str());
    }
}

WrittenFile WriteTemporaryFile(const fs::path& name, std::string_view bytes, const Named& former) {
    auto held = std::make_unique<TemporaryFile::Held>();
    held->file =
        Owned(::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held->file.valid()) {
        const DWORD error = ::GetLastError();
        // A folder under the name answers "access denied", and so does a file still pending
        // deletion (removed while a scanner held it open; it stays listed, and cannot be opened,
        // until the scanner lets go): taken all the same, the next name is tried.
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED && Listed(name));
        return {std::nullopt, Failure(taken ? SystemError(EEXIST) : ErrorFromWin32(error),
                                      About::Folder, FolderOf(name))};
    }
    WrittenFile written{TemporaryFile(name, std::move(held)), {}};
    TemporaryFile::Held& kept = *written.file->m_held;
    DWORD error = WriteAll(HandleOf(kept.file), bytes);
    if (error == 0 && !::FlushFileBuffers(HandleOf(kept.file))) {
        error = ::GetLastError();
    }
    if (error != 0) {
        written.file.reset();
        written.failure = Failure(ErrorFromWin32(error), About::TemporaryFile, name);
        return written;
    }
    // Keep what the player set on the list that Windows keeps in its attributes (hidden, not
    // indexed), as it was under the lock; nothing else carries over.
    if (former.exists && (former.attributes & KeptAttributes) != 0) {
        ::SetFileAttributesW(name.c_str(), former.attributes & KeptAttributes);
    }
    // Read back after the move: the list as it is then.
    kept.written = Owned(::CreateFileW(name.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return written;
}

/// MOVEFILE_WRITE_THROUGH promises a flushed move only where the move is a copy and a deletion
/// (another volume); a rename within the folder is a change of the folder, which NTFS logs but
/// may write later. So the folder is flushed too, as POSIX systems fsync it: opened for writing
/// (backup semantics open a folder), FlushFileBuffers writes its entries and the log. A folder
/// or file system that refuses is no failure: the new list is in place by then.
Moved TemporaryFile::moveOver(const fs::path& target) {
    Moved moved;
    if (!::MoveFileExW(m_path.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        // A file open elsewhere answers "sharing violation" or "access denied": Windows does not
        // replace a file that is open, even by a program that lets others remove it (a scanner
        // sharing everything). Its permissions were looked at before; a file this user may
        // remove and yet cannot replace is one that is open. Access denied is worth another try
        // either way.
        const bool inUse =
            error == ERROR_SHARING_VIOLATION ||
            (error == ERROR_ACCESS_DENIED && DeleteAccessTo(target) != DeleteAccess::Refused);
        moved.heldElsewhere = inUse || error == ERROR_ACCESS_DENIED;
        moved.error = inUse ? SystemError(EBUSY) : ErrorFromWin32(error);
        return moved;
    }
    m_path.clear();
    m_held->file.close();
    moved.written = m_held->written.valid() && IdentityOf(HandleOf(m_held->written), moved.named);
    if (moved.written) {
        moved.contents = std::move(m_held->written);
    }
    const FileHandle folder =
        Owned(::CreateFileW(FolderOf(target).c_str(), GENERIC_WRITE, ShareAll, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder.valid()) {
        ::FlushFileBuffers(HandleOf(folder));
    }
    return moved;
}

} // namespace zalindo::durable
