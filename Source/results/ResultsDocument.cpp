/*
 * Builds the signed, machine-readable results document of a project and checks the signature of
 * such a document. GenerateXML fills /results/data with benchmark, project, settings and score
 * values, then adds the disclaimer and the per-iteration and overall scenario scores. It then adds
 * the system configuration items and a copy of the system description, and finally signs the
 * document with the install's key. Any step that fails logs the failure and answers an empty
 * string. VerifyXML signs a parsed copy again with the same key and compares the new signature
 * with the one the copy carried.
 */
#include "results/ResultsDocument.h"

#include "common/KeyFile.h"
#include "common/Xml2Document.h"
#include "common/Xml2Node.h"
#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"
#include "database/Project.h"
#include "database/Scenario.h"
#include "database/Scores.h"
#include "database/Settings.h"
#include "database/Sysinfo.h"
#include "sysconfig/SystemConfigApp.h"

#include <wx/log.h>

#include <cmath>
#include <memory>

namespace Results {

namespace {

// Names the function in every log line of this file.
const char kWhere[] = "Results::GenerateXML";
const char kSiteAddress[] = "https://sorvane.org";

const char kBatteryDisclaimerStart[] =
    "Sorvane results are designed to reflect system behavior under controlled test conditions and workloads. "
    "Actual battery life may vary depending on the system configuration, loaded software, power management "
    "settings, customer usage patterns and health of the battery. Published Sorvane results are reported by "
    "independent third parties, who represent that they conform to the benchmark run rules stated at ";
const char kBatteryDisclaimerEnd[] =
    ".  Publication of Sorvane results does not imply endorsement or validation of those results by Halvren. "
    "In no event shall Halvren be liable for any special, incidental, indirect or consequential damages of any "
    "kind arising out of the usage of Sorvane 25.";
const char kOtherDisclaimerStart[] =
    "Draventa results are designed to reflect system behavior under controlled test conditions and workloads. "
    "Performance may vary depending on the system configuration, loaded software, power management settings "
    "and customer usage patterns. Published Draventa results are reported by independent third parties, who "
    "represent that they conform to the benchmark run rules stated at ";
const char kOtherDisclaimerEnd[] =
    ".  Publication of Draventa results does not imply endorsement or validation of those results by Halvren. "
    "In no event shall Halvren be liable for any special, incidental, indirect or consequential damages of any "
    "kind arising out of the usage of Draventa 2018.";

// Scores with two decimals and a decimal point whatever the user's locale. A value that rounds
// to nothing is 0.00 whatever its sign: a failed run's index (no minutes times a missing score)
// came out as "-0.00".
wxString Score(double value)
{
    const wxString text = wxString::FromCDouble(value, 2);
    return text == "-0.00" ? wxString("0.00") : text;
}

wxString Flag(bool value)
{
    return value ? "true" : "false";
}

// Every value goes in as literal text: a project named "R&D <1>" must stay well-formed.
void SetValue(Xml2Document& document, const char* name, const wxString& value)
{
    // Each name lands under /results/data. The order of the SetValue calls is the order of the
    // elements, which the disclaimer note further down relies on.
    document.SetNodeText(wxString("/results/data/") + name, value);
}

bool AddScenario(Xml2Node parent, const wxString& abbreviation, bool energyTest, int projectId, int iteration)
{
    const int32_t scenarioId = Scenario::GetIdByAbbr(abbreviation);
    // An abbreviation without a scenario id logs and answers false. GenerateXML then drops the
    // whole document rather than leave that scenario out.
    if (scenarioId <= 0) {
        wxLogError("%s: unable to find scenario id for %s", kWhere, abbreviation);
        return false;
    }
    // An iteration of 0 or less stands for the overall entry, which takes the scenario's overall
    // performance and energy instead of one iteration's.
    const bool overall = iteration < 1;
    Xml2Node scenario = parent.AddChild("scenario");
    // The element carries the scenario's name, not its abbreviation.
    scenario.AddAttribute("name", Scenario::GetName(scenarioId, 0));
    scenario.AddAttribute("performance",
                          Score(overall ? Scores::GetScenarioPerformance(projectId, scenarioId)
                                        : Scores::GetSubscenarioIterationPerformance(projectId, scenarioId,
                                                                                     iteration, 0)));
    // Energy attributes appear only for energy tests, matching the overallenergy value that is
    // written only then.
    if (energyTest)
        scenario.AddAttribute("energy", Score(overall ? Scores::GetScenarioEnergy(projectId, scenarioId)
                                                      : Scores::GetIterationEnergy(projectId, scenarioId, iteration)));
    return true;
}

}  // namespace

wxString GenerateXML(int projectId)
{
    Xml2Document document;
    // These two checks guard the creation of the document and its root. A failure answers the
    // empty string, like every other failure in this function.
    if (!document.IsOk()) {
        wxLogError("%s: Invalid xml document", kWhere);
        return wxString();
    }
    Xml2Node results(document, "results");
    if (!results.IsOk()) {
        wxLogError("%s: Invalid xml root node", kWhere);
        return wxString();
    }
    document.SetVersion("1.0");
    document.SetEncoding("UTF-8");
    // The root is set before any SetValue, because every value path starts at /results.
    document.SetRootNode(results);
    document.SetSchema("Results.xsd");

    const bool energyTest = Project::IsEnergyTest(projectId);
    const bool batteryTest = Project::IsBatteryTest(projectId);
    const int32_t iterations = Project::GetIterations(projectId);
    const wxArrayString scenarios = Project::GetScenarioList(projectId);
    using Key = DatabaseKeys::Product;
    using Setting = DatabaseKeys::Setting;

    SetValue(document, "benchmark", Benchmark::GetValue(Key::BenchmarkName));
    SetValue(document, "version", Benchmark::GetValue(Key::Version));
    SetValue(document, "bitness", Benchmark::GetValue(Key::Bitness));
    SetValue(document, "projectname", Project::GetName(projectId));
    SetValue(document, "valid", Flag(Project::IsValid(projectId)));
    SetValue(document, "energytest", Flag(energyTest));
    SetValue(document, "iterationcount", wxString::Format("%d", iterations));
    SetValue(document, "systemconditioning", Flag(Settings::GetBool(Setting::ConditioningRun, projectId)));
    SetValue(document, "processidletask", Flag(Settings::GetBool(Setting::ProcessIdleTask, projectId)));
    SetValue(document, "errorcode", wxString::Format("%d", Project::GetErrorNumber(projectId)));
    SetValue(document, "errormessage", Project::GetErrorMessage(projectId));
    const double performance = Scores::GetOverallPerformance(projectId);
    SetValue(document, "overallperformance", Score(performance));
    if (energyTest)
        SetValue(document, "overallenergy", Score(Scores::GetOverallEnergy(projectId)));
    if (batteryTest) {
        // Battery life is cut to whole minutes before both uses. For example, 600.7 minutes writes
        // "600", and with an overall performance of 150 the index is 600 × 150 / 1000 = 90.00.
        const double minutes = std::trunc(Scores::GetOverallBatteryLife(projectId));
        SetValue(document, "batterylife", wxString::Format("%i", static_cast<int>(minutes)));
        SetValue(document, "performanceindex", Score(minutes * performance / 1000.0));
    }
    // The list is joined with commas and no escape character, so scenarios A, B and C write
    // "A,B,C" and an empty list writes empty text.
    SetValue(document, "scenarioselected", wxJoin(scenarios, ',', '\0'));

    // The disclaimer is created here, before the last two values, which puts it after data.
    const wxString disclaimer = batteryTest
        ? wxString(kBatteryDisclaimerStart) + kSiteAddress + kBatteryDisclaimerEnd
        : wxString(kOtherDisclaimerStart) + kSiteAddress + kOtherDisclaimerEnd;
    document.SetNodeText("/results/disclaimer", disclaimer);

    // A project without an end time gets an empty date rather than a made-up one.
    const wxDateTime end = Project::GetEndTime(projectId);
    SetValue(document, "completiondate", end.IsValid() ? end.Format("%Y-%m-%d %H:%M:%S") : wxString());
    SetValue(document, "commandline", Settings::GetValue(Setting::CommandLine, projectId));

    // The node is fetched after all the values, so measurement, sysconfig and the system
    // description come after them inside data.
    Xml2Node data = document.GetNode("/results/data");
    if (!data.IsOk()) {
        wxLogError("%s: invalid xml data node", kWhere);
        return wxString();
    }
    Xml2Node measurement = data.AddChild("measurement");
    if (!measurement.IsOk()) {
        wxLogError("%s: invalid xml measure node", kWhere);
        return wxString();
    }
    // There is one iteration element per iteration, numbered from 1, each holding every scenario
    // in list order; the overall element with the same scenarios follows. Zero iterations leave
    // only the overall element.
    for (int32_t i = 1; i <= iterations; ++i) {
        Xml2Node iteration = measurement.AddChild("iteration");
        iteration.AddAttribute("number", wxString::Format("%d", i));
        for (const wxString& abbreviation : scenarios)
            if (!AddScenario(iteration, abbreviation, energyTest, projectId, i))
                return wxString();
    }
    Xml2Node overall = measurement.AddChild("overall");
    for (const wxString& abbreviation : scenarios)
        if (!AddScenario(overall, abbreviation, energyTest, projectId, 0))
            return wxString();

    Xml2Node sysconfig = data.AddChild("sysconfig");
    SystemConfigApp configuration;
    const std::unique_ptr<SystemConfigItemList> items = configuration.LoadItems(projectId);
    if (!sysconfig.IsOk()) {
        wxLogError("%s: invalid xml sysconfig node", kWhere);
        return wxString();
    }
    // A null item list leaves sysconfig empty, and null items are skipped without an element.
    for (int i = 0; items && i < items->GetCount(); ++i) {
        const SystemConfigItem* item = items->GetItem(i);
        if (!item)
            continue;
        Xml2Node entry = sysconfig.AddChild("item");
        entry.AddAttribute("id", wxString::Format("%d", item->GetId()));
        entry.AddAttribute("name", item->GetName());
        entry.AddAttribute("desc", item->GetDescription());
    }

    // A missing description is left out without a message. One that failed to read is logged, but
    // the document still goes on to be signed without it.
    const std::unique_ptr<Xml2Document> description = Sysinfo::GetXml(projectId);
    if (description && !description->IsOk()) {
        wxLogError("%s: Error reading sysinfo", kWhere);
    } else if (description) {
        const Xml2Node root = description->GetRootNode();
        if (root.IsOk())
            data.AddChildCopy(root);
    }

    // A document that cannot be signed with the install's key is not handed out: without it
    // no verifier could tell it from a forged one.
    const wxString key = wxString::FromUTF8(KeyFile::Get(KeyFile::SigningKey));
    if (key.empty() || !document.Sign(key)) {
        wxLogError("%s: unable to sign the document", kWhere);
        return wxString();
    }
    // Only a document that was signed leaves this function.
    return document.ToString(false);
}

bool VerifyXML(const wxString& text)
{
    Xml2Document document;
    // The text is parsed into a local document, so signing again below never touches the caller's
    // text.
    document.LoadFromString(text, false);
    if (!document.IsOk())
        return false;
    const Xml2Node signature = document.GetNode("/results/signature");
    if (!signature.IsOk())
        return false;
    // The stated signature is read before signing again, because Sign rewrites that same node.
    const wxString stated = signature.GetContent();
    // Signing again replaces the signature by the digest of the content as it stands.
    const wxString key = wxString::FromUTF8(KeyFile::Get(KeyFile::SigningKey));
    if (key.empty() || !document.Sign(key))
        return false;
    const Xml2Node computed = document.GetNode("/results/signature");
    // A failed parse, a missing signature node, an empty key or an empty stated signature all
    // answer false, even if the computed content were empty as well.
    return computed.IsOk() && !stated.empty() && computed.GetContent() == stated;
}

}  // namespace Results
