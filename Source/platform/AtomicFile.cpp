/*
 * Implements the class's reads and writes with plain POSIX calls. Whole-file writes follow one
 * order: CreateBeside makes a temporary file next to the target with mkostemps, the content is
 * written, and Commit flushes it, closes it, moves it onto the final name by rename or a
 * no-replace move, and flushes the folder. New files use O_CREAT|O_EXCL|O_NOFOLLOW instead. Write
 * failures go through WriteFailure, which passes errno and the final file name to StorageFault.
 * Temporary names follow fixed patterns (".XXXXXX" and ".XXXXXX.part") that IsTemporaryName and
 * IsPartName recognise, and that FileOf strips to report the final name.
 */
#include "platform/AtomicFile.h"

#include "platform/StorageFault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The random characters that mkstemp puts into a temporary name.
constexpr size_t kRandomLength = 6;
// sizeof counts the terminating null, hence "sizeof kPartSuffix - 1", which is 5, wherever the
// suffix length is needed.
const char kPartSuffix[] = ".part";

std::string ErrnoText(const std::string& what)
{
    // errno is read here, so this must run before any other call that could change it.
    return what + ": " + std::strerror(errno);
}

// The text of a failed write of file, whose cause is kept, with the file, when the storage
// failed (the disk full).
std::string WriteFailure(const std::string& what, const std::string& file)
{
    // The fault is noted under file, the final name, even when the message names a temporary file.
    StorageFault::NoteError(errno, file);
    return ErrnoText(what);
}

// WriteAll without the note: the writers here name the file they write, not its temporary one.
bool WriteBytes(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // A write interrupted by a signal is retried rather than treated as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that accepts zero bytes is reported as disk full (ENOSPC), so the loop
            // cannot spin.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The file that fd writes, by its path; a temporary file named as CreateBeside names one with
// the suffix ".part" by the file it is to become. Empty when the system does not say.
std::string FileOf(int fd)
{
    std::string path(4096, '\0');
    // readlink does not add a terminator; a length that fills the whole 4096-byte buffer may be
    // truncated, so it yields an empty name.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return std::string();
    path.resize(static_cast<size_t>(length));
    if (AtomicFile::IsPartName(path.substr(path.rfind('/') + 1)))
        path.resize(path.size() - 1 - kRandomLength - (sizeof kPartSuffix - 1));
    return path;
}

bool ReadFd(int fd, const std::string& path, std::string& content, std::string& error)
{
    char buffer[65536];
    for (;;) {
        // The content is read in 64 KiB chunks until read returns 0 at end of file.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = ErrnoText("cannot read " + path);
            return false;
        }
        if (n == 0)
            return true;
        content.append(buffer, static_cast<size_t>(n));
    }
}

bool IsRandomPart(const std::string& text, size_t from)
{
    // Precondition: text has at least from + 6 characters; every caller checks the length first.
    for (size_t i = from; i < from + kRandomLength; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Moves from to to unless to exists. Some file systems refuse the flag; a hard link fails on
// an existing name just the same there, and the temporary name is then dropped.
int MoveNoReplace(const char* from, const char* to)
{
    // RENAME_NOREPLACE makes the move fail with EEXIST when any entry already holds the name.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only errors meaning the flag is unsupported fall back to the hard link; EEXIST and every
    // other error fail here.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    // link refuses an existing name just as the flag does; after it succeeds, both names point at
    // the file until the unlink.
    if (::link(from, to) != 0)
        return -1;
    ::unlink(from);
    return 0;
}

bool WriteBeside(const std::string& path, const std::string& content, const std::string& suffix,
                 AtomicFile::Existing existing, unsigned mode, std::string& error)
{
    std::string temp;
    UniqueFd fd = AtomicFile::CreateBeside(path, suffix, temp, error);
    if (!fd)
        return false;
    // mkostemps creates the file with mode 0600, and fchmod then sets the exact requested mode,
    // which the umask does not narrow.
    if (::fchmod(fd.Get(), static_cast<mode_t>(mode)) != 0 || !WriteBytes(fd.Get(), content.data(), content.size())) {
        error = WriteFailure("cannot write " + temp, path);
        fd.Close();
        ::unlink(temp.c_str());
        return false;
    }
    // Commit takes over the descriptor and removes the temporary file if anything fails.
    return AtomicFile::Commit(std::move(fd), temp, path, existing, error);
}

}  // namespace

bool AtomicFile::Read(const std::string& path, std::string& content, bool& exists,
                      std::string& error)
{
    content.clear();
    exists = false;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        // Only a missing file counts as success with exists false; errors such as EACCES fail.
        if (errno == ENOENT)
            return true;
        error = ErrnoText("cannot open " + path);
        return false;
    }
    exists = true;
    return ReadFd(fd.Get(), path, content, error);
}

bool AtomicFile::ReadExisting(const std::string& path, std::string& content, std::string& error)
{
    content.clear();
    // With O_NOFOLLOW a link at path fails the open; O_NOCTTY keeps a terminal from becoming the
    // controlling terminal.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        error = ErrnoText("cannot open " + path);
        return false;
    }
    return ReadFd(fd.Get(), path, content, error);
}

bool AtomicFile::Write(const std::string& path, const std::string& content, std::string& error,
                       unsigned mode)
{
    return WriteBeside(path, content, "", Existing::Replace, mode, error);
}

bool AtomicFile::WriteNoReplace(const std::string& path, const std::string& content,
                                std::string& error, unsigned mode)
{
    return WriteBeside(path, content, kPartSuffix, Existing::Keep, mode, error);
}

UniqueFd AtomicFile::CreateNew(const std::string& path, unsigned mode, std::string& error)
{
    // O_EXCL together with O_CREAT fails on any existing entry, including a dangling link.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       static_cast<mode_t>(mode)));
    if (!fd) {
        error = WriteFailure("cannot create " + path, path);
        return fd;
    }
    // The umask may only have narrowed the mode; make it exact.
    if (::fchmod(fd.Get(), static_cast<mode_t>(mode)) != 0) {
        error = WriteFailure("cannot set the mode of " + path, path);
        fd.Close();
        ::unlink(path.c_str());
    }
    return fd;
}

bool AtomicFile::WriteNew(const std::string& path, const std::string& content, std::string& error,
                          unsigned mode)
{
    UniqueFd fd = CreateNew(path, mode, error);
    if (!fd)
        return false;
    // fsync runs before close so that the content is on disk when the call succeeds.
    bool ok = WriteBytes(fd.Get(), content.data(), content.size()) && ::fsync(fd.Get()) == 0;
    if (!ok)
        error = WriteFailure("cannot write " + path, path);
    // close can report a deferred write error; only the first error is kept in error.
    if (fd.Close() != 0 && ok) {
        error = WriteFailure("cannot write " + path, path);
        ok = false;
    }
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

UniqueFd AtomicFile::CreateBeside(const std::string& path, const std::string& suffix,
                                  std::string& temp, std::string& error)
{
    // For example, "/d/a.txt" with suffix ".part" becomes "/d/a.txt.XXXXXX.part"; mkostemps
    // replaces the six X in place, so temp then holds the real name.
    temp = path + "." + std::string(kRandomLength, 'X') + suffix;
    // The suffix length tells mkostemps where the six X end.
    UniqueFd fd(::mkostemps(temp.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
    if (!fd)
        error = WriteFailure("cannot create a temporary file beside " + path, path);
    return fd;
}

bool AtomicFile::Commit(UniqueFd fd, const std::string& temp, const std::string& path,
                        Existing existing, std::string& error)
{
    // The data is flushed before the move, so the final name never points at content that is not
    // yet on disk.
    bool ok = ::fsync(fd.Get()) == 0;
    if (!ok)
        error = WriteFailure("cannot write " + temp, path);
    if (fd.Close() != 0 && ok) {
        error = WriteFailure("cannot write " + temp, path);
        ok = false;
    }
    if (ok) {
        // rename replaces an existing file in one step; Keep uses MoveNoReplace so that an
        // existing name is left alone.
        const int moved = existing == Existing::Replace ? ::rename(temp.c_str(), path.c_str())
                                                        : MoveNoReplace(temp.c_str(), path.c_str());
        if (moved != 0) {
            error = WriteFailure((existing == Existing::Replace ? "cannot replace " : "cannot create ") + path, path);
            ok = false;
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk before the caller relies on it.
    const size_t slash = path.rfind('/');
    // For example, "a.txt" gives ".", "/d/a.txt" gives "/d/" and "/a" gives "/".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or flushed does not fail the write, because the move has
    // already happened.
    if (dir)
        ::fsync(dir.Get());
    return true;
}

bool AtomicFile::WriteAll(int fd, const void* data, size_t size)
{
    if (WriteBytes(fd, data, size))
        return true;
    // A file that takes no more tells of its disk; a pipe or terminal does not.
    struct stat st {};
    // errno is saved because fstat and FileOf may overwrite it, then restored for the caller.
    const int error = errno;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        StorageFault::NoteError(error, FileOf(fd));
    errno = error;
    return false;
}

// For example, "a.txt.Ab3xY9" matches "a.txt": its length is 5 + 1 + 6 = 12, followed by a dot and
// six letters or digits; ".part" names are longer and never match.
bool AtomicFile::IsTemporaryName(const std::string& fileName, const std::string& targetName)
{
    // mkstemp's six characters after the target's name and a dot.
    return fileName.size() == targetName.size() + 1 + kRandomLength &&
           fileName.compare(0, targetName.size(), targetName) == 0 &&
           fileName[targetName.size()] == '.' && IsRandomPart(fileName, targetName.size() + 1);
}

int AtomicFile::RemoveTemporaryFiles(const std::string& folder)
{
    // closedir runs on every return once the folder is open.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir.get())) {
        // The target name is the entry minus its last seven characters, so any regular file ending
        // in a dot and six letters or digits qualifies, for example "notes.Abc123"; "." and ".."
        // fail the length test.
        const std::string name = entry->d_name;
        struct stat st {};
        // The target itself need not exist: the first write of a file leaves its temporary
        // file alone. Links and folders of such a name are not ours.
        if (name.size() <= 1 + kRandomLength || !IsTemporaryName(name, name.substr(0, name.size() - 1 - kRandomLength)) ||
            fstatat(dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // fstatat with AT_SYMLINK_NOFOLLOW has confirmed a regular file, so links and folders are
        // never removed.
        if (unlinkat(dirfd(dir.get()), name.c_str(), 0) == 0)
            ++removed;
    }
    return removed;
}

bool AtomicFile::IsPartName(const std::string& fileName)
{
    // At least 13 characters are needed: one byte of name, a dot, six random characters and
    // ".part", as in "a.Xy12Z9.part".
    const size_t suffix = sizeof kPartSuffix - 1;
    if (fileName.size() < 2 + kRandomLength + suffix ||
        fileName.compare(fileName.size() - suffix, suffix, kPartSuffix) != 0)
        return false;
    // Index of the first of the six random characters; the character before it must be the dot.
    const size_t random = fileName.size() - suffix - kRandomLength;
    return fileName[random - 1] == '.' && IsRandomPart(fileName, random);
}

UniqueFd AtomicFile::OpenRegular(const std::string& path, struct stat& info, std::string& error)
{
    // This open follows links, and fstat on the descriptor checks the type of what was actually
    // opened.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd || ::fstat(fd.Get(), &info) != 0) {
        error = ErrnoText("cannot open " + path);
        return UniqueFd();
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is no file";
        return UniqueFd();
    }
    return fd;
}

bool AtomicFile::Copy(const std::string& from, const std::string& to, std::string& error)
{
    struct stat source {};
    const UniqueFd in = OpenRegular(from, source, error);
    if (!in)
        return false;
    std::string temp;
    UniqueFd out = CreateBeside(to, kPartSuffix, temp, error);
    if (!out)
        return false;
    // Only the permission bits (0777) are copied; setuid, setgid and sticky bits are dropped.
    bool ok = ::fchmod(out.Get(), source.st_mode & 0777) == 0;
    if (!ok)
        error = WriteFailure("cannot set the mode of " + temp, to);
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = ErrnoText("cannot read " + from);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (!WriteBytes(out.Get(), buffer, static_cast<size_t>(got))) {
            error = WriteFailure("cannot write " + temp, to);
            ok = false;
        }
    }
    if (!ok) {
        out.Close();
        ::unlink(temp.c_str());
        return false;
    }
    // The temporary file carries ".part", so IsPartName finds it if the copy is cut short, but
    // IsTemporaryName does not.
    return Commit(std::move(out), temp, to, Existing::Replace, error);
}

bool AtomicFile::MakeFolders(const std::string& folder, std::string& error)
{
    // Each prefix up to a "/" is created in turn: "/a/b" gives "" (skipped), "/a", then "/a/b".
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string partial = folder.substr(0, end);
        start = end + 1;
        if (partial.empty())
            continue;
        // EEXIST is accepted, so parents that already exist are simply passed over.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            error = WriteFailure("cannot create " + partial, partial);
            return false;
        }
    }
    return true;
}

}  // namespace platform
