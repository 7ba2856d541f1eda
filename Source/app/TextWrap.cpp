/*
 * Wraps text by growing each paragraph's current line one character at a time. Once the line is
 * wider than the width, it is cut at the last allowed break that LastBreak finds.
 */
#include "app/TextWrap.h"

#include <wx/arrstr.h>
#include <wx/window.h>

namespace {

bool IsCjk(wxUniChar c)
{
    // The ranges are the Unicode blocks of CJK symbols and kana, CJK ideographs, compatibility
    // ideographs, and half- and full-width forms.
    const wxUint32 v = c.GetValue();
    return (v >= 0x3000 && v <= 0x30FF) || (v >= 0x3400 && v <= 0x4DBF) || (v >= 0x4E00 && v <= 0x9FFF)
           || (v >= 0xF900 && v <= 0xFAFF) || (v >= 0xFF00 && v <= 0xFFEF);
}

// Whether a line may begin with the character after the one before it.
bool MayBreakBefore(wxUniChar before, wxUniChar after)
{
    static const wxString noBreakBefore =
        wxString::FromUTF8("、。，．：；！？）」』】〉》〕ー・…ぁぃぅぇぉっゃゅょァィゥェォッャュョ”’%");
    static const wxString noBreakAfter = wxString::FromUTF8("（「『【〈《〔“‘");
    if (before == ' ')
        return after != ' ';
    return (IsCjk(before) || IsCjk(after)) && after != ' ' && noBreakBefore.Find(after) == wxNOT_FOUND
           && noBreakAfter.Find(before) == wxNOT_FOUND;
}

// The last place in the line where a new line may begin, or 0.
size_t LastBreak(const wxString& line)
{
    // Scans from the end. A break at 0 would leave an empty head, so 0 means there is none.
    // Example: "ab cd" gives 3, the place after the blank.
    for (size_t at = line.length(); at-- > 1;)
        if (MayBreakBefore(line[at - 1], line[at]))
            return at;
    return 0;
}

}  // namespace

wxString WrapText(const wxWindow* window, const wxString& text, int width)
{
    wxString wrapped;
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        const wxString& paragraph = paragraphs[p];
        if (p > 0)
            wrapped += "\n";
        wxString line;
        for (const wxUniChar c : paragraph) {
            line += c;
            // A blank never triggers a cut, so blanks that overflow stay on the line and are
            // trimmed off the head later.
            if (c == ' ' || window->GetTextExtent(line).x <= width)
                continue;
            const size_t at = LastBreak(line);
            if (at == 0)
                continue;
            wxString head = line.Left(at);
            head.Trim(true);
            wrapped += head + "\n";
            line = line.Mid(at);
        }
        wrapped += line;
    }
    return wrapped;
}
