/*
 * Opens a file or web address with xdg-open, as the desktop's user when one is found. Open refuses
 * empty targets, a leading "-" and control characters, then has Command build the argument vector:
 * plain xdg-open with no account, else xdg-open behind setpriv with the user's ids, plus HOME,
 * USER, LOGNAME and XDG_RUNTIME_DIR in the options. The launcher runs it; the default,
 * StartDetached, first checks that the final program is executable, then runs it under setsid
 * --fork with its output discarded.
 */
#include "app/DocumentOpener.h"

#include "platform/UserFolders.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace {

// The program that finally runs: the one after the last "--" of a wrapper, else the first.
std::string FinalProgram(const std::vector<std::string>& argv)
{
    // Scans from the end, so the last "--" wins; a "--" in last place is never matched, since
    // nothing follows it. For setpriv ... -- xdg-open t this gives "xdg-open", and an empty vector
    // gives an empty name.
    for (size_t i = argv.size(); i-- > 1;) {
        if (argv[i - 1] == "--")
            return argv[i];
    }
    return argv.empty() ? std::string() : argv[0];
}

bool InPath(const std::string& program)
{
    if (program.empty())
        return false;
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets the segment after the last colon be read; empty segments, as in "/a::/b", are
    // skipped rather than taken as the working folder.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool HoldsControlCharacter(const std::string& text)
{
    // Read as unsigned, so UTF-8 bytes from 0x80 up pass; only 0x00 to 0x1f and DEL are refused.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

}  // namespace

bool DocumentOpener::StartDetached(const std::vector<std::string>& argv, const platform::ProcessOptions& options)
{
    // The forked session leader is invisible from here, so a missing program is found before.
    const std::string program = FinalProgram(argv);
    if (!InPath(program)) {
        wxLogError("%s: %s is not installed", "DocumentOpener::StartDetached", wxString::FromUTF8(program));
        return false;
    }
    // setsid forks and returns, so the ten-second limit covers starting the program, not the
    // viewer's whole life.
    std::vector<std::string> command = {"setsid", "--fork"};
    command.insert(command.end(), argv.begin(), argv.end());
    platform::ProcessOptions detached = options;
    // No pipe: the viewer outlives the starter and would hold it open.
    detached.output = platform::ProcessStream::Null;
    detached.error = platform::ProcessStream::Null;
    const platform::ProcessResult result = platform::Process::Run(command, detached, std::chrono::seconds(10));
    if (!result.status.Success()) {
        wxLogError("%s: %s could not be started", "DocumentOpener::StartDetached", wxString::FromUTF8(program));
        return false;
    }
    return true;
}

DocumentOpener::DocumentOpener(Launcher launcher) : launcher_(std::move(launcher))
{
}

std::vector<std::string> DocumentOpener::Command(const std::string& target, const Account& account,
                                                 platform::ProcessOptions& options)
{
    if (account.uid < 0)
        return {"xdg-open", target};

    // The viewer belongs in the user's session: their identity, home and runtime folder.
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // known only when the lookup succeeds and finds an entry; an unknown uid still runs as that
    // uid, with --clear-groups and without HOME, USER or LOGNAME.
    const bool known = getpwuid_r(static_cast<uid_t>(account.uid), &pw, buffer.data(), buffer.size(), &found) == 0
                       && found != nullptr;
    if (known) {
        options.environment.emplace_back("HOME", found->pw_dir);
        options.environment.emplace_back("USER", found->pw_name);
        options.environment.emplace_back("LOGNAME", found->pw_name);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Added only when this process has none: uid 1000 gives /run/user/1000.
    if (runtime == nullptr || *runtime == '\0')
        options.environment.emplace_back("XDG_RUNTIME_DIR", "/run/user/" + std::to_string(account.uid));
    // For uid 1000 and gid 100: setpriv --reuid=1000 --regid=100 --init-groups -- xdg-open target;
    // the "--" is what FinalProgram looks for.
    return {"setpriv",
            "--reuid=" + std::to_string(account.uid),
            "--regid=" + std::to_string(account.gid),
            known ? "--init-groups" : "--clear-groups",
            "--",
            "xdg-open",
            target};
}

bool DocumentOpener::Open(const wxString& target) const
{
    const std::string text = target.utf8_string();
    // The opener would take a leading "-" for an option of its own.
    if (text.empty() || text[0] == '-' || HoldsControlCharacter(text)) {
        wxLogError("%s: refused to open '%s'", "DocumentOpener::Open", target);
        return false;
    }
    const platform::UserFolders::DesktopOwner owner = platform::UserFolders::InvokingUserDesktop();
    platform::ProcessOptions options;
    const std::vector<std::string> argv = Command(text, Account{owner.uid, owner.gid}, options);
    // An empty launcher counts as a failure to start.
    if (!launcher_ || !launcher_(argv, options)) {
        wxLogError("%s: cannot open %s", "DocumentOpener::Open", target);
        return false;
    }
    return true;
}
