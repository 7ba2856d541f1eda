/*
 * Reads small text files, links and folders at the paths given to it, turning every failure into
 * an empty result (nullopt, an empty string or an empty list) instead of an error. ReadText is the
 * base for ReadLine, which Attr, ReadInt and HostName use, and List orders names with NaturalLess.
 */
#include "platform/SysFiles.h"

#include "platform/HostPaths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace platform {

std::optional<std::string> SysFiles::ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::optional<std::string> SysFiles::ReadLine(const std::string& path)
{
    std::optional<std::string> text = ReadText(path);
    if (!text)
        return std::nullopt;
    // With no newline, find gives npos and the whole text is the line; trailing white space, a
    // carriage return included, is then trimmed.
    std::string line = text->substr(0, text->find('\n'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

std::string SysFiles::Attr(const std::string& dir, const std::string& name)
{
    const std::string line = ReadLine(dir + "/" + name).value_or(std::string());
    // Only leading blanks and tabs are stripped here, because ReadLine already removed the
    // trailing white space.
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string SysFiles::Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<int64_t> SysFiles::ReadInt(const std::string& path)
{
    const std::optional<std::string> line = ReadLine(path);
    if (!line)
        return std::nullopt;
    const char* begin = line->data();
    const char* end = begin + line->size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    // from_chars takes a minus sign but not a plus, so "+42" is stepped past to read 42.
    if (begin < end && *begin == '+')
        ++begin;
    int64_t value = 0;
    const auto [next, ec] = std::from_chars(begin, end, value);
    // Text after the digits ("12 kB", "0x10"), a value beyond int64_t or an empty line gives
    // nullopt.
    if (ec != std::errc() || next != end)
        return std::nullopt;
    return value;
}

std::vector<std::string> SysFiles::List(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms never throw. A missing folder yields an empty list, and an error
    // part-way ends the listing with the names read so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

bool SysFiles::Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string SysFiles::LinkName(const std::string& path)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    if (ec)
        return std::string();
    return target.filename().string();
}

std::string SysFiles::Resolve(const std::string& path)
{
    std::error_code ec;
    // canonical fails when the path does not exist, so a dangling link also gives an empty string.
    const fs::path resolved = fs::canonical(path, ec);
    return ec ? std::string() : resolved.string();
}

std::string SysFiles::HostName()
{
    return ReadLine(HostPaths::Source("proc/sys/kernel/hostname")).value_or(std::string());
}

bool SysFiles::NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            // Compare the digit runs by value: without leading zeros, the longer is larger.
            size_t si = i, sj = j;
            // Leading zeros are skipped but the last digit is kept, so "007" and "7" both compare
            // as "7", and "000" as "0".
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // Example: "ttyUSB2" against "ttyUSB10" reaches the runs "2" and "10"; the shorter run
            // is the smaller value, so ttyUSB2 sorts first.
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // When one name is a prefix of the other, the shorter sorts first; names that are equal once
    // leading zeros go ("a007", "a7") are equivalent.
    return a.size() - i < b.size() - j;
}

}  // namespace platform
