/*
 * Implements the stateless helpers over the environment, user folders, randomness, process list
 * and display, mostly by converting wx strings to UTF-8 for the platform layer and back.
 * ExpandEnvVars is the only helper with logic of its own: it expands one %NAME% reference per
 * pass, bounded by a pass count and a length cap.
 */
#include "common/SystemUtils.h"

#include "platform/ProcessList.h"
#include "platform/Randomness.h"
#include "platform/UserFolders.h"
#include "platform/X11Display.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A value that refers to itself ("X=%X%y") would otherwise grow without end; real paths need
// two or three passes at most.
constexpr int kMaxExpandPasses = 16;
// A value that refers to itself several times grows geometrically even within the pass bound.
constexpr size_t kMaxExpandedLength = 1u << 20;

// Environment names and values are bytes; we read them as UTF-8, as the rest of the program.
bool GetEnvUtf8(const wxString& name, wxString* value)
{
    const char* v = std::getenv(name.utf8_str());
    if (!v)
        return false;
    if (value)
        *value = wxString::FromUTF8(v);
    return true;
}

}  // namespace

wxString ExpandEnvVars(wxString text)
{
    // Each pass looks only at the first pair of percent signs. For example, "%HOME%/x" with
    // HOME=/h becomes "/h/x" in one pass, and the next pass finds no '%' and stops.
    for (int pass = 0;; ++pass) {
        const size_t first = text.find('%');
        if (first == wxString::npos || first + 1 >= text.length())
            break;
        const size_t second = text.find('%', first + 1);
        if (second == wxString::npos)
            break;
        const wxString name = text.substr(first + 1, second - first - 1);
        if (name.empty())
            break;
        wxString value;
        // An unknown variable ends expansion there and leaves it and any later references
        // untouched, since every pass would find the same pair again.
        if (!GetEnvUtf8(name.Upper(), &value))
            break;
        // Checked only after a value is found, so after sixteen replacements, or once the text is
        // oversized, it logs once and returns the text as it stands.
        if (pass == kMaxExpandPasses || text.length() > kMaxExpandedLength) {
            wxLogWarning("ExpandEnvVars: stopped expanding \"%s\": the variable refers to itself",
                         name);
            break;
        }
        // Replaces every occurrence, matching case, so "%home%" and "%HOME%" are replaced in
        // separate passes although both look up HOME.
        text.Replace("%" + name + "%", value, true);
    }
    return text;
}

wxFileName ExpandFileName(const wxFileName& name)
{
    return wxFileName(ExpandEnvVars(name.GetFullPath()), wxPATH_NATIVE);
}

wxString GetDesktopFolder()
{
    return wxString::FromUTF8(platform::UserFolders::Desktop());
}

wxString GetTempFolder()
{
    return wxString::FromUTF8(platform::UserFolders::Temp());
}

wxString RemoveForbiddenChars(const wxString& text)
{
    static const wxString forbidden = "*?\\/:\"<>|";
    wxString result = text;
    // Each forbidden character is removed, not substituted, so "a:b" becomes "ab".
    for (const wxUniChar c : forbidden)
        result.Replace(wxString(c), wxString(), true);
    return result;
}

wxString RandomHexString(int32_t count)
{
    if (count < 1)
        return wxString();
    const std::string digits = platform::Randomness::HexDigits(count);
    if (digits.empty()) {
        wxLogError("RandomHexString: the system gave no random data [%d]", errno);
        return wxString();
    }
    return wxString::FromAscii(digits.c_str());
}

wxString CreateTempFile(const wxString& prefix, const wxString& suffix)
{
    std::string error;
    const std::string path = platform::UserFolders::CreateTempFile(prefix.utf8_string(), suffix.utf8_string(), error);
    // The platform call reports its reason in error, which is logged only when no path came back.
    if (path.empty())
        wxLogError("CreateTempFile: %s", wxString::FromUTF8(error));
    return wxString::FromUTF8(path);
}

wxArrayString TokenizeString(const wxString& text, const wxString& delimiters,
                             wxStringTokenizerMode mode)
{
    wxArrayString tokens;
    wxStringTokenizer tokenizer(text, delimiters, mode);
    while (tokenizer.HasMoreTokens())
        tokens.Add(tokenizer.GetNextToken());
    return tokens;
}

uint32_t GetProcessIdByName(const std::wstring& executable)
{
    return platform::ProcessList::FindByName(wxString(executable).utf8_string());
}

bool BringWindowToFront(const wxString& title)
{
    return platform::X11Display::ActivateWindow(title.utf8_string());
}
