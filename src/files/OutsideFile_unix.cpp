#include "files/OutsideFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zalindo {

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

OutsideFile Failure(OutsideFileError error, int systemError) {
    OutsideFile result;
    result.error = error;
    result.systemError = systemError;
    return result;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool FileDescriptor::close() {
    const int fd = m_fd;
    m_fd = -1;
    return fd >= 0 && ::close(fd) == 0;
}

OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        const int error = errno;
        if (error != ENOENT) {
            return Failure(OutsideFileError::System, error);
        }
        // The name may still be there as a link to nothing: that is not a missing file.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return Failure(OutsideFileError::DanglingLink, ENOENT);
        }
        return Failure(OutsideFileError::Missing, ENOENT);
    }
    return ReadOutsideFile(fd, maxBytes);
}

OutsideFile ReadOutsideFile(const FileDescriptor& fd, std::size_t maxBytes) {
    // fstat on the open descriptor: no gap between the check and the read.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return Failure(OutsideFileError::System, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return Failure(OutsideFileError::NotRegular, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(OutsideFileError::NotRegular, 0);
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return Failure(OutsideFileError::TooLarge, EFBIG);
    }

    if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
        return Failure(OutsideFileError::System, errno);
    }

    OutsideFile result;
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::string chunk(ReadChunk, '\0');
    for (;;) {
        // One byte more than the cap is enough to tell a file that grew past it.
        const std::size_t room = maxBytes - result.bytes.size() + 1;
        const ssize_t got = ::read(fd.get(), chunk.data(), std::min(chunk.size(), room));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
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
