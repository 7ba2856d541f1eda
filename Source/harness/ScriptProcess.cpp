#include "harness/ScriptProcess.h"

#include "common/SystemUtils.h"
#include "harness/ScriptEnvironment.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

ScriptProcess::ScriptProcess(wxEvtHandler* owner, int32_t scriptId, const wxString& name)
    : timer_(std::make_unique<platform::LongTimer>(owner, kTimerId)), scriptId_(scriptId), name_(name)
{
}

ScriptProcess::~ScriptProcess()
{
    timer_->Stop();
    // The process's own destructor kills a script still running, with its group.
    if (!resultFile_.empty())
        unlink(resultFile_.c_str());
}

bool ScriptProcess::Start(const std::vector<std::string>& argv, const std::string& workingFolder,
                          std::vector<std::pair<std::string, std::string>> environment)
{
    const wxString resultFile = CreateTempFile("sv-result-", ".txt");
    if (resultFile.empty())
        return false;
    resultFile_ = resultFile.utf8_string();
    environment.emplace_back("SV_RESULT_FILE", resultFile_);

    platform::Process::Options options;
    options.workingDirectory = workingFolder;
    ScriptEnvironment::Apply(std::move(environment), options);
    options.newProcessGroup = true;
    return process_.Start(argv, options);
}

int32_t ScriptProcess::Finish()
{
    process_.Wait();
    // Programs the script left behind in its group would go on working through the pause
    // and the next script's measurements.
    process_.Terminate();
    const int32_t reported = ReadResultFile(resultFile_);
    return reported != 0 ? reported : process_.Status().WorkloadCode();
}

bool ScriptProcess::Kill()
{
    if (!process_.Running())
        return true;
    const bool sent = process_.KillGroup(SIGKILL) || errno == ESRCH;
    process_.Wait();
    return sent;
}

int32_t ScriptProcess::ReadResultFile(const std::string& path)
{
    if (path.empty())
        return 0;
    // The script owns the file: it may have put a link or a pipe in its place.
    const platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return 0;
    char text[64];
    ssize_t got;
    do {
        got = read(fd.Get(), text, sizeof text - 1);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return 0;
    text[got] = '\0';

    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return 0;
    for (; *end; ++end)
        if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')
            return 0;
    return static_cast<int32_t>(number);
}
