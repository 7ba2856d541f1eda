/*
 * Holds the helpers shared by every controller state: sending records and the halt-and-reboot
 * request over the controller's channel, copying a file, reading the run's project id and running
 * an install script. Send answers false when either the controller or its channel is absent.
 */
#include "controller/IState.h"

#include "common/SystemUtils.h"
#include "controller/IController.h"
#include "database/DatabaseKeys.h"
#include "database/State.h"
#include "harness/MessageData.h"
#include "platform/Process.h"

#include <wx/filefn.h>
#include <wx/log.h>

using StateKey = DatabaseKeys::StateKey;

bool IState::SendReboot(bool reboot)
{
    // When no reboot is asked for, nothing is sent and false comes back, the same answer as a
    // failed send.
    if (!reboot)
        return false;
    if (Send(MessageData(MSG_HALT_AND_REBOOT)))
        return true;
    wxLogError("%s: failed to send a halt/reboot message", "IState::SendReboot");
    return false;
}

bool IState::SaveFile(const wxString& sourceFolder, const wxString& targetFolder, const wxString& file)
{
    const wxString source = ExpandEnvVars(sourceFolder + "/" + file);
    const wxString target = ExpandEnvVars(targetFolder + "/" + file);
    if (!wxFileExists(source) || !wxCopyFile(source, target, true)) {
        wxLogVerbose("%s: unable to save file: %s", "IState::SaveFile", file);
        return false;
    }
    return true;
}

bool IState::Send(const MessageData& record)
{
    Message* channel = m_controller ? m_controller->GetChannel() : nullptr;
    return channel && channel->Send(record, true);
}

int32_t IState::ProjectId()
{
    return State::GetInt(StateKey::ProjectId);
}

int IState::RunInstallScript(const wxString& name, bool& ran)
{
    ran = false;
    // The install's batch files are shell scripts here, run without a shell of ours in between.
    const wxString path = ExpandEnvVars("%BENCHMARK_DIR%/Automation/" + name + ".sh");
    if (!wxFileExists(path))
        return -1;
    // ran turns true only here, so a missing script returns -1 with ran false and callers log only
    // scripts that really ran.
    const platform::Process::Result result = platform::Process::Run({"/bin/sh", path.utf8_string()});
    ran = true;
    return result.status.Code();
}
