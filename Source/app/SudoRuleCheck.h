#pragma once

#include "platform/UnattendedSudo.h"

#include <wx/string.h>

#include <string>
#include <vector>

/// On the machine itself a run restarts the notebook, and goes on after each log-in only
/// through its autostart entry, which starts the program through "sudo -E" as the desktop's
/// user with nobody there to type a password. A sudoers rule that does not let that command
/// through would be found only after the run had configured the machine and restarted it, so a
/// new run asks sudo first (platform::UnattendedSudo, without a terminal and without running
/// the program) and does not start unless sudo would run the entry's command as it stands.
class SudoRuleCheck {
public:
    using Account = platform::UnattendedSudo::Account;
    using Result = platform::UnattendedSudo::Result;

    /// Why a new run cannot start on this machine, as a message for the person; empty when it
    /// can. program is the program the run's auto-start value names (the running one). In a
    /// host folder nothing needs root and nothing is asked. On the machine the program must
    /// run as root through sudo (SUDO_UID naming the desktop's account): otherwise the
    /// autostart entry would start it without root, or from root's own autostart folder, which
    /// no desktop log-in reads.
    static wxString Problem(const wxString& program);
    /// The same asked of sudo for the given account, wherever the program runs.
    static wxString Problem(const Account& account, const wxString& program);
    /// The message for what sudo answered when account starts command, the entry's command of
    /// program; empty when sudo lets it through.
    static wxString Describe(const Result& result, const Account& account, const wxString& program,
                             const std::vector<std::string>& command);
    /// The README's sudoers rule for account and program, the path escaped as sudoers reads it
    /// (a backslash before a blank, ",", ":", "=" or "#"); empty when no rule can name the path
    /// (a backslash or a line break in it).
    static wxString Rule(const wxString& user, const wxString& program);

    /// Checks before a new run changes anything: on a problem, says it on standard error, in
    /// the log and in a message box, and answers false.
    static bool LetsTheRunStart(const wxString& program);
};
