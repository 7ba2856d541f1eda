#include "shared/Files.h"

#include "shared/WorkloadError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out)
        throw WorkloadError("cannot write " + path);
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
