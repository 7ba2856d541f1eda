#include "shared/Files.h"

#include "shared/WorkloadError.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace workload {

std::string Files::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw WorkloadError("cannot open " + path + ": " + std::strerror(errno));
    std::string data;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size > 0)
        data.resize(static_cast<size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (!in && !data.empty())
        throw WorkloadError("cannot read " + path);
    return data;
}

void Files::Write(const std::string& path, std::string_view data)
{
    // Always a new file: the file system writes out a file that was truncated while it held
    // data as soon as it is closed, so a second run, replacing what the first one wrote, would
    // pay for disk writes inside its timing that the first one never met.
    Remove(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out)
        throw WorkloadError("cannot write " + path);
}

void Files::Remove(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        throw WorkloadError("cannot remove " + path + ": " + std::strerror(errno));
}

void Files::Flush(const std::string& folder)
{
    const platform::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        throw WorkloadError("cannot open the folder " + folder + ": " + std::strerror(errno));
    if (syncfs(fd.Get()) != 0)
        throw WorkloadError("cannot write out " + folder + ": " + std::strerror(errno));
}

void Files::MakeDir(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        throw WorkloadError("cannot create the folder " + path + ": " + ec.message());
}

uint64_t Files::Size(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec)
        throw WorkloadError("cannot read the size of " + path + ": " + ec.message());
    return size;
}

}  // namespace workload
