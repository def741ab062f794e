// Reading files that come from outside the game, on Windows: through the C runtime's
// descriptors, opened by their wide name (any user folder, whatever the code page) and sharing
// the file with whoever else has it open. Windows has no FIFOs under a file's name, so the open
// cannot block; a device name such as NUL or CON opens and is refused as not regular.

#include "platform/OutsideFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace zalindo {

namespace {

constexpr unsigned ReadChunk = 64 * 1024;

OutsideFile Failure(OutsideFileError error, int systemError) {
    OutsideFile result;
    result.error = error;
    result.systemError = systemError;
    return result;
}

DWORD AttributesOf(const std::filesystem::path& path) {
    return ::GetFileAttributesW(path.c_str());
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::_close(m_fd);
        }
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::_close(m_fd);
    }
}

bool FileDescriptor::close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd >= 0 && ::_close(fd) == 0;
}

OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileDescriptor fd(::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (!fd.valid()) {
        const int error = errno;
        const DWORD attributes = AttributesOf(path);
        // A folder cannot be opened as a file at all: Windows says "access denied".
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Failure(OutsideFileError::NotRegular, EISDIR);
        }
        if (error != ENOENT) {
            return Failure(OutsideFileError::System, error);
        }
        // The name may still be there as a link to nothing: that is not a missing file.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            return Failure(OutsideFileError::DanglingLink, ENOENT);
        }
        return Failure(OutsideFileError::Missing, ENOENT);
    }
    struct _stat64 info {};
    if (::_fstat64(fd.get(), &info) != 0) {
        return Failure(OutsideFileError::System, errno);
    }
    if ((info.st_mode & _S_IFMT) == _S_IFDIR) {
        return Failure(OutsideFileError::NotRegular, EISDIR);
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        return Failure(OutsideFileError::NotRegular, 0);
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return Failure(OutsideFileError::TooLarge, EFBIG);
    }

    OutsideFile result;
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::string chunk(ReadChunk, '\0');
    for (;;) {
        // One byte more than the cap is enough to tell a file that grew past it.
        const std::size_t room = maxBytes - result.bytes.size() + 1;
        const int got = ::_read(fd.get(), chunk.data(),
                                static_cast<unsigned>(std::min<std::size_t>(ReadChunk, room)));
        if (got < 0) {
            return Failure(OutsideFileError::System, errno);
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (result.bytes.size() > maxBytes) {
            return Failure(OutsideFileError::TooLarge, EFBIG);
        }
    }
    return result;
}

} // namespace zalindo
