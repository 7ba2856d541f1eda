/*
 * Builds a shell-free argument vector from a command-line text. The text is split into words and
 * each word expanded, then Windows extensions are mapped. The program is accepted only if it
 * resolves to a regular file below the resolved Scripts folder. ProgramFolder reads such a vector
 * back to the folder of its program, looking past the /bin/sh word.
 */
#include "harness/ScriptCommand.h"

#include "common/SystemUtils.h"
#include "platform/AutostartEntries.h"
#include "platform/SysFiles.h"

#include <sys/stat.h>

namespace {

constexpr const char* kScriptsFolder = "%BENCHMARK_DIR%/Scripts";
constexpr const char* kShell = "/bin/sh";

// Folds only ASCII capitals in text, so suffix must be given in lower case; for example, "RUN.BAT"
// matches ".bat".
bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// stat follows links, so a link to a regular file passes, while a folder or a missing path fails.
bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool ScriptCommand::Build(const wxString& commandLine, const wxString& ipAddress,
                          std::vector<std::string>& argv, wxString& reason)
{
    argv.clear();
    std::vector<std::string> words = platform::AutostartEntries::SplitCommandLine(commandLine.utf8_string());
    for (std::string& word : words) {
        wxString expanded = ExpandEnvVars(wxString::FromUTF8(word));
        // Runs after the %NAME% expansion, so "$IPADDRESS" inside an expanded value is replaced
        // too.
        expanded.Replace("$IPADDRESS", ipAddress);
        word = expanded.utf8_string();
    }
    // A first word that is empty, such as one from a quoted "" pair, counts as no program.
    if (words.empty() || words.front().empty()) {
        reason = "the command line names no program";
        return false;
    }

    std::string program = words.front();
    bool shellScript = false;
    if (EndsWithNoCase(program, ".bat")) {
        // For example, "run.BAT" becomes "run.sh"; only the extension changes, the stem keeps its
        // case.
        program.replace(program.size() - 4, 4, ".sh");
        shellScript = true;
    } else if (EndsWithNoCase(program, ".sh")) {
        shellScript = true;
    } else if (EndsWithNoCase(program, ".exe")) {
        // For example, "tool.EXE" becomes "tool".
        program.resize(program.size() - 4);
    }

    const std::string folder = platform::SysFiles::Resolve(ExpandEnvVars(kScriptsFolder).utf8_string());
    const std::string resolved = platform::SysFiles::Resolve(program);
    // Without an absolute folder the prefix test below would mean nothing, so the build ends here.
    if (folder.empty() || folder.front() != '/') {
        reason = "the install has no Scripts folder";
        return false;
    }
    if (resolved.empty() || !IsRegularFile(resolved)) {
        reason = wxString::Format("\"%s\" is not an existing file", wxString::FromUTF8(program));
        return false;
    }
    // Comparing against folder + "/" keeps a sibling such as ".../Scripts2/a" from passing for
    // ".../Scripts"; the folder itself also fails.
    if (resolved.compare(0, folder.size() + 1, folder + "/") != 0) {
        reason = wxString::Format("\"%s\" lies outside the install's Scripts folder", wxString::FromUTF8(program));
        return false;
    }

    if (shellScript)
        argv.push_back(kShell);
    argv.push_back(resolved);
    // The words after the program keep their order and come after the resolved path, and after
    // /bin/sh for shell scripts.
    argv.insert(argv.end(), words.begin() + 1, words.end());
    return true;
}

std::string ScriptCommand::ProgramFolder(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return std::string();
    // For a shell script, the folder of the script in argv[1] is taken, not that of /bin/sh.
    const std::string& program = argv.front() == kShell && argv.size() > 1 ? argv[1] : argv.front();
    const size_t slash = program.rfind('/');
    // For example, "/opt/b/Scripts/run.sh" gives "/opt/b/Scripts"; a path directly under the root,
    // or a word with no slash, gives "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : program.substr(0, slash);
}
