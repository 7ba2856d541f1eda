#include "shared/Report.h"

#include "shared/TestSwitch.h"

#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace workload {

namespace {

constexpr const char* kTool = "/bin/sorvane-measure";

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A message travels as one argument or one log line, and the tool keeps no control characters
// and no more than 1024 bytes: control characters become blanks, and a long message is cut at
// a character boundary.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    constexpr size_t kMax = 1000;
    if (text.size() > kMax) {
        size_t cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

}  // namespace

std::string Report::BenchmarkDir()
{
    return Env("BENCHMARK_DIR");
}

std::string Report::AppendLog(const std::string& line)
{
    const std::string path = TestSwitch::Get("SV_MEASURE_LOG");
    // Appending keeps each short line whole (one write) when programs report at the same time.
    std::ofstream log(path, std::ios::app);
    log << line << '\n';
    log.close();
    if (!log)
        return "cannot write the measurement log " + path;
    return {};
}

std::string Report::RunTool(const std::string& verb, const std::string& first, const std::string& second,
                            int32_t& number)
{
    // A missing tool or install is a broken workload; a tool that runs and fails (a locked
    // database, say) may well succeed on a retry.
    number = error::Broken;
    const std::string dir = BenchmarkDir();
    if (dir.empty())
        return "BENCHMARK_DIR is not set";
    const std::string tool = dir + kTool;
    if (access(tool.c_str(), X_OK) != 0)
        return "the measurement tool " + tool + " cannot be run: " + std::strerror(errno);
    number = error::Run;
    platform::ProcessOptions options;
    options.output = platform::ProcessStream::Inherit;
    const auto result = platform::Process::Run({tool, verb, first, second}, options,
                                               std::chrono::minutes(2));
    if (result.status.Success())
        return {};
    std::string why = "the measurement tool " + result.status.Describe();
    if (result.timedOut)
        why += " (it did not answer within 2 minutes)";
    if (!result.errors.empty())
        why += ": " + OneLine(result.errors);
    return why;
}

std::string Report::Time(int32_t opid, int64_t milliseconds, int32_t& number)
{
    if (milliseconds < 1)
        milliseconds = 1;
    const std::string ms = std::to_string(milliseconds);
    if (!TestSwitch::Get("SV_MEASURE_LOG").empty()) {
        number = error::Run;
        return AppendLog("time " + std::to_string(opid) + " " + ms);
    }
    return RunTool("time", std::to_string(opid), ms, number);
}

bool Report::Error(int32_t number, const std::string& message)
{
    const std::string text = OneLine(message);
    int32_t unused = 0;
    const std::string why = !TestSwitch::Get("SV_MEASURE_LOG").empty()
                                ? AppendLog("error " + std::to_string(number) + " " + text)
                                : RunTool("error", std::to_string(number), text, unused);
    if (!why.empty())
        std::fprintf(stderr, "cannot report error %d: %s\n", number, why.c_str());
    return why.empty();
}

bool Report::ResultFile(int32_t number)
{
    const std::string path = Env("SV_RESULT_FILE");
    if (path.empty())
        return true;
    std::ofstream file(path, std::ios::trunc);
    file << number << "\n";
    file.close();
    if (!file)
        std::fprintf(stderr, "cannot write the result file %s\n", path.c_str());
    return static_cast<bool>(file);
}

}  // namespace workload
