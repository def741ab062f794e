/*
 * Reads a whole regular file through a POSIX descriptor. A path is first opened and the failure to
 * open classified; the open descriptor then goes to the second overload, which checks type and
 * size, rewinds and reads to the end. Failures come back as values in OutsideFile.
 */
#include "files/OutsideFile.h"

#include "files/Descriptor_unix.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zalindo {

namespace {

using posix::Descriptor;

constexpr std::size_t ReadChunk = 64 * 1024;

} // namespace

// The member is emptied before the system call, so a later close or the destructor cannot close
// the same number again, which may by then belong to another file. Holding nothing also gives
// false.
bool FileHandle::close() {
    const Native handle = release();
    return handle != Invalid && ::close(static_cast<int>(handle)) == 0;
}

OutsideFile TryReadOutsideFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // With O_NONBLOCK a FIFO without a writer opens at once, and fstat can then refuse it;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    FileHandle fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        const int error = errno;
        if (error != ENOENT) {
            return OutsideFile::Failed(OutsideFileError::System, error);
        }
        // The name may still be there as a link to nothing: that is not a missing file.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return OutsideFile::Failed(OutsideFileError::DanglingLink, ENOENT);
        }
        return OutsideFile::Failed(OutsideFileError::Missing, ENOENT);
    }
    return ReadOutsideFile(fd, maxBytes);
}

OutsideFile ReadOutsideFile(const FileHandle& fd, std::size_t maxBytes) {
    // fstat on the open descriptor: no gap between the check and the read.
    struct stat info {};
    if (::fstat(Descriptor(fd), &info) != 0) {
        return OutsideFile::Failed(OutsideFileError::System, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return OutsideFile::Failed(OutsideFileError::NotRegular, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return OutsideFile::Failed(OutsideFileError::NotRegular, 0);
    }
    // A file of exactly maxBytes passes. Passing also means the size fits std::size_t, which the
    // cast for reserve below relies on.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return OutsideFile::Failed(OutsideFileError::TooLarge, EFBIG);
    }

    // The descriptor's offset is moved and not put back: a caller's handle ends up where reading
    // stopped.
    if (::lseek(Descriptor(fd), 0, SEEK_SET) != 0) {
        return OutsideFile::Failed(OutsideFileError::System, errno);
    }

    OutsideFile result;
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::string chunk(ReadChunk, '\0');
    // Only a read of 0 bytes ends the loop, so short reads are fine. With a cap of 100 and 100
    // bytes held, room is 1: getting 0 accepts the file, getting 1 makes 101 and refuses it.
    for (;;) {
        // One byte more than the cap is enough to tell a file that grew past it.
        const std::size_t room = maxBytes - result.bytes.size() + 1;
        const ssize_t got = ::read(Descriptor(fd), chunk.data(), std::min(chunk.size(), room));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes gathered so far are dropped, so a failed result never carries part of a file.
            return OutsideFile::Failed(OutsideFileError::System, errno);
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (result.bytes.size() > maxBytes) {
            return OutsideFile::Failed(OutsideFileError::TooLarge, EFBIG);
        }
    }
    return result;
}

} // namespace zalindo
