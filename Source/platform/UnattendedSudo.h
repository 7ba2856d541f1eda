#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

/// Whether sudo will run a command that nobody watches (an autostart entry's, at a log-in):
/// asked of sudo itself, as the account that will start the command, without a terminal, and
/// without running the program the command names.
///
/// sudo's list mode cannot tell it: "sudo -l <program>" asks no password once any rule of the
/// account has NOPASSWD (sudoers' listpw), and it never checks SETENV (-E is refused with -l).
/// So the command itself is run as the entry would run it, with "-n" (never ask) and "-k" (no
/// cached credentials) added to sudo's options, from a new session with standard input from
/// /dev/null, as the account (its ids and the groups a log-in gives it), in a mount namespace of
/// its own where /usr/bin/true is bound over the program: sudoers matches a command by the file
/// its path names, and there path and rule both name the stand-in, so sudo decides as it will
/// for the program and then runs true in its place. Nothing outside that namespace sees the
/// stand-in, and it ends with the command. This process must be root.
class UnattendedSudo {
public:
    enum class Answer {
        LetThrough,          ///< sudo runs it
        PasswordAsked,       ///< a rule lets the account run the program, but with a password
        EnvironmentRefused,  ///< sudo runs it only without the environment (-E wants SETENV)
        NotPermitted,        ///< no rule lets the account run the program as root
        TerminalRequired,    ///< sudoers wants a terminal (requiretty), which nobody has there
        Refused,             ///< sudo refused for another reason (said gives its words)
        NotAsked,            ///< the question could not be put (said says why)
    };

    struct Result {
        Answer answer = Answer::NotAsked;
        std::string said;  ///< sudo's own words (its last line of standard error), or why it was not asked
    };

    /// The account that will start the command: its name (for its groups and sudoers' rules), user and group ids.
    struct Account {
        std::string name;
        uid_t uid = 0;
        gid_t gid = 0;
    };

    /// How long sudo may take to answer (its authentication modules may wait on a directory
    /// service); a command still running then is ended and the question counts as not asked.
    static constexpr std::chrono::seconds AnswerTime {30};

    /// What sudo answers when account starts command: "[/usr/bin/env VAR=value...]
    /// <path>/sudo [-option...] <program> [argument...]", whose program is the first word after
    /// sudo that is no option. When sudo would ask a password, whether any rule permits the
    /// program at all is asked as root ("sudo -l -U <account> <program>", which only lists).
    static Result Ask(const std::vector<std::string>& command, const Account& account);

    /// The words of an answer, for log lines ("password asked", ...).
    static const char* Name(Answer answer);
};

}  // namespace platform
