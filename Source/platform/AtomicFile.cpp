#include "platform/AtomicFile.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string ErrnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

}  // namespace

bool AtomicFile::Read(const std::string& path, std::string& content, bool& exists,
                      std::string& error)
{
    content.clear();
    exists = false;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return true;
        error = ErrnoText("cannot open " + path);
        return false;
    }
    exists = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = ErrnoText("cannot read " + path);
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFile::Write(const std::string& path, const std::string& content, std::string& error,
                       unsigned mode)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temp = path + ".XXXXXX";
    UniqueFd fd(::mkstemp(temp.data()));
    if (!fd) {
        error = ErrnoText("cannot create a temporary file beside " + path);
        return false;
    }
    bool ok = ::fchmod(fd.Get(), static_cast<mode_t>(mode)) == 0;
    size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd.Get(), content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd.Get()) == 0;
    if (!ok)
        error = ErrnoText("cannot write " + temp);
    if (fd.Close() != 0 && ok) {
        error = ErrnoText("cannot write " + temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace " + path);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk before the caller relies on it.
    const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.Get());
    return true;
}

bool AtomicFile::IsTemporaryName(const std::string& fileName, const std::string& targetName)
{
    // mkstemp's six characters after the target's name and a dot.
    constexpr size_t kRandomLength = 6;
    if (fileName.size() != targetName.size() + 1 + kRandomLength ||
        fileName.compare(0, targetName.size(), targetName) != 0 || fileName[targetName.size()] != '.')
        return false;
    for (size_t i = targetName.size() + 1; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool AtomicFile::MakeFolders(const std::string& folder, std::string& error)
{
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        const std::string partial = folder.substr(0, end);
        start = end + 1;
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            error = ErrnoText("cannot create " + partial);
            return false;
        }
    }
    return true;
}

}  // namespace platform
