/*
 * Builds the project facts page as an XHTML table string: two columns at the scaled page width,
 * split 40/60, with one label and value row per fact. FactRows pads each row with coloured spacer
 * rows of kBand height and alternates between two background colours. Rows for an energy test, an
 * invalid project and a positive error number appear only when they apply. A white spacer and a
 * grey closing row end the table.
 */
#include "results/ReportPages.h"

#include "common/Xml2Document.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "database/Settings.h"
#include "results/ReportFrame.h"

namespace Results {

namespace {

const char kOddRow[] = "#F6F7F9";
const char kEvenRow[] = "#FCFCFC";
const int kBand = 8;

// Holds the tbody node and the current colour. Each Add or AddError advances the colour once, so a
// row and its spacers share one background.
class FactRows {
public:
    explicit FactRows(Xml2Node tbody) : tbody_(tbody) {}

    void Add(const wxString& label, const wxString& value)
    {
        NextColour();
        AddColouredRow(tbody_, "2", colour_, kBand);
        const Xml2Node row = tbody_.AddChild("tr");
        // The label goes through TranslateLabel with leading blanks as an indent; the value is
        // marked up untranslated.
        row.AddChild("td")
            .AddAttribute("bgcolor", colour_)
            .AddChild("font", MarkupText("      " + TranslateLabel(label, false)))
            .AddAttribute("color", "#6d7b8a")
            .AddAttribute("size", "12");
        row.AddChild("td")
            .AddAttribute("bgcolor", colour_)
            .AddChild("font", MarkupText(value))
            .AddAttribute("color", "#3d4b58")
            .AddAttribute("size", "12");
        AddColouredRow(tbody_, "2", colour_, kBand);
    }

    // An error row spans both columns in red and has a spacer only below it, not above.
    void AddError(const wxString& text)
    {
        NextColour();
        tbody_.AddChild("tr")
            .AddChild("td")
            .AddAttribute("bgcolor", colour_)
            .AddAttribute("colspan", "2")
            .AddChild("font", MarkupText(text))
            .AddAttribute("color", "#c00000");
        AddColouredRow(tbody_, "2", colour_, kBand);
    }

private:
    // The first row keeps the first colour; every later shown row switches.
    void NextColour()
    {
        if (colour_.empty())
            colour_ = kOddRow;
        else
            colour_ = colour_ == kOddRow ? kEvenRow : kOddRow;
    }

    Xml2Node tbody_;
    wxString colour_;
};

}  // namespace

wxString BuildProjectTable(int projectId, double scale, int /*flag*/)
{
    const wxString yes = TranslateLabel("True");
    const wxString no = TranslateLabel("False");
    const bool energyTest = Project::IsEnergyTest(projectId);
    const bool valid = Project::IsValid(projectId);
    const double width = GetPageWidth(scale);

    Xml2Document document;
    const Xml2Node table = AddPageTable(NewPageBody(document), "0", "1", "center", wxString(), width);
    AddColumns(table, width, {0.4, 0.6});
    const Xml2Node tbody = table.AddChild("tbody");

    FactRows rows(tbody);
    rows.Add("PROJECT NAME", Project::GetName(projectId));
    rows.Add("BENCHMARK VERSION", Benchmark::GetValue(DatabaseKeys::Product::Version));
    const wxDateTime end = Project::GetEndTime(projectId);
    // An invalid end time gives an empty value, so the row still appears.
    rows.Add("COMPLETION DATE", end.IsValid() ? end.Format("%Y-%m-%d %H:%M:%S") : wxString());
    const int32_t iterations = Project::GetIterations(projectId);
    // Only a count above 1 takes the plural label: 3 gives "ITERATIONS", 1 or 0 gives "ITERATION".
    rows.Add(iterations > 1 ? "ITERATIONS" : "ITERATION", wxString::Format("%d", iterations));
    rows.Add("SYSTEM CONDITIONING",
             Settings::GetBool(DatabaseKeys::Setting::ConditioningRun, projectId) ? yes : no);
    rows.Add("PROCESS IDLE TASKS", Settings::GetBool(DatabaseKeys::Setting::ProcessIdleTask, projectId) ? yes : no);
    if (energyTest)
        rows.Add("ENERGY TEST ENABLED", yes);
    if (!valid)
        rows.Add("VALID PROJECT", no);
    const int32_t errorNumber = Project::GetErrorNumber(projectId);
    // Only a positive error number adds the error row; the number and message follow the
    // translated sentence.
    if (errorNumber > 0)
        rows.AddError(TranslateLabel("The project finished with an error")
                      + wxString::Format(" (error number: %d): %s", errorNumber,
                                         Project::GetErrorMessage(projectId)));

    AddColouredRow(tbody, "2", "#FFFFFF", 12);
    tbody.AddChild("tr")
        .AddChild("td")
        .AddAttribute("align", "center")
        .AddAttribute("bgcolor", "#DCDCDC")
        .AddAttribute("colspan", "2");
    return document.ToString(false);
}

}  // namespace Results
