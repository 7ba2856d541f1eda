/*
 * Helpers that the page builders share: starting a page document, adding tables and column groups
 * with widths cut to whole numbers, checking for stored scenario performance, and translating
 * labels. The file also keeps a list of chart files that must stay on disk until the report is
 * saved. TrackPageFile and RemovePageFiles share one function-local list. Files added by the first
 * stay on disk until the second deletes them and empties the list, so RemovePageFiles must come
 * after the report no longer needs the pictures.
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Language.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "results/ReportFrame.h"

#include <wx/filefn.h>

#include <vector>

namespace Results {

namespace {

// Only the GUI thread writes reports.
std::vector<wxString>& PageFiles()
{
    // There is one list for the whole run of the program, and its entries stay until
    // RemovePageFiles, also across reports.
    static std::vector<wxString> files;
    return files;
}

}  // namespace

Xml2Node NewPageBody(Xml2Document& document)
{
    Xml2Node html(document, "html");
    document.SetRootNode(html);
    return html.AddChild("body");
}

Xml2Node AddPageTable(const Xml2Node& parent, const wxString& cellspacing, const wxString& cellpadding,
                      const wxString& align, const wxString& bgcolor, double width)
{
    Xml2Node table = parent.AddChild("table")
                         .AddAttribute("border", "0")
                         .AddAttribute("cellspacing", cellspacing)
                         .AddAttribute("cellpadding", cellpadding);
    if (!align.empty())
        table.AddAttribute("align", align);
    if (!bgcolor.empty())
        table.AddAttribute("bgcolor", bgcolor);
    return table.AddAttribute("width", FormatWidth(width));
}

// With a width of 600 and shares {0.6, 0.4}, the cols are written "360" and "240".
void AddColumns(const Xml2Node& table, double width, std::initializer_list<double> shares)
{
    const Xml2Node colgroup = table.AddChild("colgroup");
    for (double share : shares)
        colgroup.AddChild("col").AddAttribute("width", FormatWidth(width * share));
}

bool HasScenarioPerformance(int projectId)
{
    // The loop stops at the first scenario with a performance of 1.0 or more; an empty scenario
    // list answers false.
    for (const wxString& abbreviation : Project::GetScenarioList(projectId))
        if (Scores::GetScenarioPerformance(projectId, Scenario::GetIdByAbbr(abbreviation)) >= 1.0)
            return true;
    return false;
}

wxString TranslateLabel(const wxString& english, bool caseSensitive)
{
    return Language::Translate(english, "english", Language::GetLanguage(), caseSensitive);
}

void TrackPageFile(const wxString& path)
{
    // Charts answer an empty path when they wrote no file, and such paths are not tracked.
    if (!path.empty())
        PageFiles().push_back(path);
}

void RemovePageFiles()
{
    for (const wxString& path : PageFiles())
        wxRemoveFile(path);
    // The list is emptied whether or not each removal succeeded, so a file that could not be
    // deleted is not tried again.
    PageFiles().clear();
}

}  // namespace Results
