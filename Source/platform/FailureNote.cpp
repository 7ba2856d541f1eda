/*
 * Keeps one fixed-size note file on disk. Reserve allocates Size bytes of real blocks and syncs
 * them. Write later overwrites exactly those bytes in place and syncs the data. Read returns the
 * text up to the first NUL, and Remove unlinks the file. Write refuses a file shorter than Size,
 * so Reserve must have run first.
 */
#include "platform/FailureNote.h"

#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

bool FailureNote::Reserve() const
{
    // O_NOFOLLOW makes the open fail on a symlink at the path, and the S_ISREG check refuses
    // anything that is not a regular file.
    const UniqueFd fd(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat st {};
    if (!fd || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Blocks allocated now, not at the write: a sparse file would need room then.
    if (st.st_size < static_cast<off_t>(Size) && posix_fallocate(fd.Get(), 0, Size) != 0)
        return false;
    return fsync(fd.Get()) == 0;
}

bool FailureNote::Write(const std::string& text) const
{
    const UniqueFd fd(open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!fd || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(Size))
        return false;
    // Padding to the full Size with NULs wipes a longer earlier note: a 10-byte text leaves bytes
    // 10 to 4095 zero, so Read stops at 10.
    std::vector<char> room(Size, '\0');
    std::memcpy(room.data(), text.data(), text.size() < Size ? text.size() : Size);
    size_t done = 0;
    while (done < Size) {
        const ssize_t wrote = pwrite(fd.Get(), room.data() + done, Size - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return fdatasync(fd.Get()) == 0;
}

std::string FailureNote::Read() const
{
    const UniqueFd fd(open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd)
        return {};
    std::vector<char> room(Size, '\0');
    const ssize_t got = pread(fd.Get(), room.data(), Size, 0);
    if (got <= 0)
        return {};
    // strnlen stops at the first NUL or at the bytes actually read, whichever comes first.
    return std::string(room.data(), strnlen(room.data(), static_cast<size_t>(got)));
}

bool FailureNote::Remove() const
{
    return unlink(path_.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
