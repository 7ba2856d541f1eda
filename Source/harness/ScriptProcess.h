#pragma once

#include "platform/LongTimer.h"
#include "platform/Process.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// One running workload script of the scenario runner: its process (the leader of a process
/// group of its own, so that everything it starts ends with it), its time-out timer, its
/// script id and name, and the result file in which it may report an error number.
///
/// A script reports a failure by writing a decimal error number into the file that
/// SV_RESULT_FILE names, and otherwise by its exit status (see ExitStatus::WorkloadCode). The
/// file is made fresh, empty and private for each script and removed with the record; a
/// record destroyed while its script still runs kills the script's whole group.
class ScriptProcess {
public:
    /// The time-out timer's id; every script's timer has it.
    static constexpr int kTimerId = 6005;

    /// A record for script scriptId; its timer reports to owner.
    ScriptProcess(wxEvtHandler* owner, int32_t scriptId, const wxString& name);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    /// Starts the script from argv in the folder workingFolder, as the leader of a new process
    /// group, with the variables of environment and SV_RESULT_FILE added and the workloads' test
    /// switches dropped on the real machine (ScriptEnvironment); false when the result
    /// file cannot be made or the program cannot be started (the status says why).
    bool Start(const std::vector<std::string>& argv, const std::string& workingFolder,
               std::vector<std::pair<std::string, std::string>> environment);

    /// The script's process id (also its group's id) once started.
    pid_t Pid() const { return process_.Pid(); }
    /// The handle that becomes readable when the script ends.
    int PidFd() const { return process_.PidFd(); }
    /// How the start failed, or how the script ended.
    const platform::ExitStatus& Status() const { return process_.Status(); }

    int32_t ScriptId() const { return scriptId_; }
    const wxString& Name() const { return name_; }
    platform::LongTimer& Timer() { return *timer_; }

    /// Once the script has ended: reaps it, ends what is left of its group and answers its
    /// status: the non-zero error number of its result file, else its exit status in the
    /// workload convention (0 success, -1 an unexpected end, any other value an error).
    int32_t Finish();

    /// Kills the script's whole group at once (SIGKILL) and reaps the script; false when the
    /// signal could not be sent to a script still running.
    bool Kill();

    /// The error number a result file holds: a decimal integer, blanks around it allowed;
    /// 0 when the file is empty, unreadable or holds anything else.
    static int32_t ReadResultFile(const std::string& path);

private:
    platform::Process process_;
    std::unique_ptr<platform::LongTimer> timer_;
    int32_t scriptId_;
    wxString name_;
    std::string resultFile_;
};

/// The running scripts of a runner by process id; the scripts' placeholder of an idle pause
/// is an empty record under -1.
using ScriptProcessMap = std::map<pid_t, std::unique_ptr<ScriptProcess>>;
