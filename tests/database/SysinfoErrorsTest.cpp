/*
 * Tests Sysinfo, which stores, reads, updates and translates each project's system-description
 * XML, and Errors, which reads step error messages and stores screen captures in a step's row.
 * Every test runs on the fixture's empty database. The final steps close it to check the failure
 * results.
 */
#include "database/Errors.h"
#include "database/Language.h"
#include "database/Sysinfo.h"
#include "database/TableQuery.h"

#include "common/Xml2Document.h"

#include "DatabaseFixture.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstdlib>

using dbtest::Sql;

namespace {

class SysinfoTest : public dbtest::EmptyDatabase {};
class ErrorsTest : public dbtest::EmptyDatabase {};

wxString Text(const char* sql)
{
    return TableQuery::String(sql, {});
}

// Parse records a test failure but does not abort when the text fails to parse, so the caller
// always gets a document back.
std::unique_ptr<Xml2Document> Parse(const char* xml)
{
    auto doc = std::make_unique<Xml2Document>();
    EXPECT_TRUE(doc->LoadFromString(wxString::FromUTF8(xml), false)) << xml;
    return doc;
}

}  // namespace

TEST_F(SysinfoTest, DescriptionIsStoredReadBackAndReplaced)
{
    const auto doc = Parse("<SystemInfo><Item name=\"O'Brien\">R&amp;D &lt;lab&gt; «ü»</Item></SystemInfo>");
    // The language and powercfg text are stored exactly as given, quotes and all.
    EXPECT_EQ(Sysinfo::Insert(5, *doc, "english", "power'cfg; DROP TABLE sysinfo;--"), 0);
    EXPECT_EQ(Text("SELECT language || '|' || powercfg FROM sysinfo"), "english|power'cfg; DROP TABLE sysinfo;--");

    auto stored = Sysinfo::GetXml(5);
    ASSERT_TRUE(stored->IsOk());
    // The stored XML serializes the same as the input. The escaped entities come back decoded as
    // "R&D <lab>".
    EXPECT_EQ(stored->ToString(false), doc->ToString(false));
    EXPECT_EQ(stored->GetNode("/SystemInfo/Item").GetContent(), wxString::FromUTF8("R&D <lab> «ü»"));

    stored->GetRootNode().AddTextChild("Mode", "dark");
    EXPECT_EQ(Sysinfo::UpdateXml(5, *stored), 0);
    EXPECT_EQ(Sysinfo::GetXml(5)->GetNode("/SystemInfo/Mode").GetContent(), "dark");

    // Another project has no description: an empty, usable document; updating it adds nothing.
    const auto none = Sysinfo::GetXml(6);
    EXPECT_TRUE(none->IsOk());
    EXPECT_FALSE(none->GetRootNode().IsOk());
    EXPECT_EQ(Sysinfo::UpdateXml(6, *stored), 0);
    EXPECT_EQ(Text("SELECT COUNT(*) FROM sysinfo"), "1");

    // Stored text that does not parse gives a document that is not usable.
    Sql("UPDATE sysinfo SET xml = '<SystemInfo><Item>'");
    // Stored text that does not parse yields a document that is not Ok.
    EXPECT_FALSE(Sysinfo::GetXml(5)->IsOk());

    SqlDatabase::Close();
    EXPECT_EQ(Sysinfo::Insert(7, *doc, "english", ""), -1);
    EXPECT_EQ(Sysinfo::UpdateXml(5, *doc), -1);
    EXPECT_FALSE(Sysinfo::GetXml(5)->GetRootNode().IsOk());
}

TEST_F(SysinfoTest, TranslatesNamesAttributesAndCData)
{
    Sql("INSERT INTO translate (original, english, german) VALUES "
        "(NULL, 'Battery', 'Akku'), (NULL, 'Processor', 'Prozessor'), (NULL, 'System Summary', 'Systemübersicht'), "
        "(NULL, 'Yes', 'Ja'), (NULL, 'Display', 'Bild schirm')");
    // The translate rows are inserted before Initialize is called.
    ASSERT_EQ(Language::Initialize(), 0);
    const char* const source = "<Battery name=\"System Summary\"><Processor><![CDATA[Yes]]></Processor>"
                               "<Display name=\"\"/><Other name=\"untranslated\"><![CDATA[no entry]]></Other>"
                               "<battery>Yes</battery></Battery>";

    auto same = Parse(source);
    const wxString before = same->ToString(false);
    // Translating to the same language leaves the serialized document unchanged.
    EXPECT_EQ(Sysinfo::TranslateXml(*same, "english", "english"), 0);
    EXPECT_EQ(same->ToString(false), before);

    auto doc = Parse(source);
    EXPECT_EQ(Sysinfo::TranslateXml(*doc, "english", "german"), 0);
    const Xml2Node root = doc->GetRootNode();
    EXPECT_EQ(root.GetName(), "Akku");
    EXPECT_EQ(root.GetAttribute("name"), wxString::FromUTF8("Systemübersicht"));
    EXPECT_EQ(doc->GetNode("/Akku/Prozessor").GetContent(), "Ja");
    // The element keeps its name Display because "Bild schirm" contains a space, and the empty
    // name attribute stays.
    EXPECT_TRUE(doc->GetNode("/Akku/Display").IsOk());  // "Bild schirm" is no element name
    EXPECT_EQ(doc->GetNode("/Akku/Other").GetContent(), "no entry");
    EXPECT_EQ(doc->GetNode("/Akku/battery").GetContent(), "Yes");  // case-sensitive; plain text stays
    EXPECT_TRUE(Parse(doc->ToString(false).utf8_str())->IsOk());

    Xml2Document empty;
    // A document with nothing loaded returns -1.
    EXPECT_EQ(Sysinfo::TranslateXml(empty, "english", "german"), -1);
}

TEST_F(ErrorsTest, MessagesAreReadAndScreenCapturesStoredInTheStepsRow)
{
    Sql("INSERT INTO errors (project_id, scenario_id, iteration, retry_count, timestamp, error_number, error_message) "
        "VALUES (1, 2, 3, 0, '2026-01-01 10:00:00', 4001, 'Script ''Docs'' failed'), "
        "(1, 2, 3, 1, '2026-01-01 10:05:00', 4002, 'timed out')");
    // The doubled quote in the SQL literal is stored as one quote. A step with no row gives an
    // empty message.
    EXPECT_EQ(Errors::GetErrorMessage(1, 2, 3, 0), "Script 'Docs' failed");
    EXPECT_EQ(Errors::GetErrorMessage(1, 2, 3, 1), "timed out");
    EXPECT_EQ(Errors::GetErrorMessage(1, 2, 4, 0), "");

    wxImage capture(16, 8);
    capture.SetRGB(wxRect(0, 0, 16, 8), 200, 40, 40);
    Xml2Document image;
    ASSERT_TRUE(image.FromImage(capture, false));
    // FromImage encodes the capture, and SetScreenshot stores it only in the row matching all four
    // keys.
    EXPECT_EQ(Errors::SetScreenshot(1, 2, 3, 1, image), 0);
    EXPECT_EQ(Errors::SetScreenshot(1, 2, 9, 0, image), 0);  // no such step: nothing changes
    EXPECT_EQ(Text("SELECT COUNT(*) FROM errors"), "2");
    EXPECT_EQ(Text("SELECT COUNT(*) FROM errors WHERE screenshot IS NOT NULL"), "1");

    Xml2Document stored;
    ASSERT_TRUE(stored.LoadFromString(
        Text("SELECT screenshot FROM errors WHERE project_id = 1 AND scenario_id = 2 AND retry_count = 1"), false));
    // The capture decodes back to a 16×8 image.
    const wxImage back = stored.ToImage();
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetWidth(), 16);
    EXPECT_EQ(back.GetHeight(), 8);
    EXPECT_LT(std::abs(back.GetRed(5, 5) - 200), 12);  // JPEG is lossy
    EXPECT_LT(std::abs(back.GetGreen(5, 5) - 40), 12);

    SqlDatabase::Close();
    // After Close, SetScreenshot returns -1 and GetErrorMessage returns an empty string.
    EXPECT_EQ(Errors::SetScreenshot(1, 2, 3, 0, image), -1);
    EXPECT_EQ(Errors::GetErrorMessage(1, 2, 3, 0), "");
}
