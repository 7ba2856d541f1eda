/*
 * Tests that PdfDocument saves reports that the external qpdf, pdfinfo, pdffonts and pdftotext
 * tools accept, and that failed saves leave the file system as they found it. WriteReport builds
 * one encrypted two-page report with text in three scripts and an XML attachment. The first test
 * runs each tool on that report through RunTool and looks for fixed phrases in the tool's output.
 * Other tests check three things: characters the chosen face lacks are still drawn from a CJK
 * face, each failing save logs its cause and creates no file, and AttachFile and SetProtection
 * refuse a missing file and other ciphers.
 */
#include "PdfFixture.h"

#include "pdf/PdfDocument.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace pdftest;

namespace {

// Each string is drawn by WriteReport and then searched for in pdftotext's UTF-8 output, so it
// checks non-ASCII text end to end through the embedded fonts.
const char kGerman[] = "Akkulaufzeit für Prüfläufe: Größe";
const char kChinese[] = "电池续航时间";
const char kJapanese[] = "バッテリー駆動時間";

// A two-page report with German, Chinese and Japanese text and the results attachment.
std::string WriteReport(const std::string& dir, std::string& xml)
{
    // The XML goes back to the caller through the out parameter, so the test can compare qpdf's
    // dump of the attachment with these exact bytes, including the entity and the trailing
    // newline.
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results><data>R&amp;D \xE2\x9C\x93</data></results>\n";
    const std::string xmlPath = testsupport::WriteFile(dir + "/results.tmp.xml", xml);
    PdfDocument doc(1, "pt", 1);
    UseReportFonts(doc, true);
    doc.SetTitle(wxString::FromUTF8("Halvren Sorvane 25 - Projekt Ä Results"));
    doc.SetAuthor("Halvren Sorvane 25");
    doc.SetCreator("Halvren Sorvane 25");
    // Both passwords are empty, so the file opens without one but is still encrypted; the
    // permissions these flags grant are read back later from qpdf --show-encryption and pdfinfo.
    EXPECT_TRUE(doc.SetProtection(0x814, "", ""));
    doc.AddPage();
    doc.Cell(0, 14, wxString::FromUTF8(kGerman), 0, 1);
    // Switching to a CJK face after the default one, and to a bold Japanese face on page two,
    // gives the report the three faces that the pdffonts check counts.
    doc.SetFont("NotoSansCJKsc", "", 10);
    doc.Cell(0, 14, wxString::FromUTF8(kChinese), 0, 1);
    doc.AddPage();
    doc.SetFont("NotoSansCJKjp", "B", 10);
    doc.Cell(0, 14, wxString::FromUTF8(kJapanese), 0, 1);
    // Only the path is recorded here; the failure test's removed-attachment case shows that
    // SaveAsFile reads the file when it saves.
    EXPECT_TRUE(doc.AttachFile(xmlPath, "results.xml", ""));
    const std::string pdf = dir + "/report.pdf";
    EXPECT_TRUE(doc.SaveAsFile(pdf));
    return pdf;
}

}  // namespace

TEST(PdfSave, SavedReportPassesTheToolsEncryptedWithItsAttachmentAndRealText)
{
    const std::string dir = testsupport::MakeTempDir("save");
    std::string xml;
    const std::string pdf = WriteReport(dir, xml);

    int status = -1;
    // qpdf --check must both exit with 0 and print its no-errors line; every failure message
    // carries the tool's output.
    const std::string check = RunTool("qpdf --check '" + pdf + "'", &status);
    EXPECT_EQ(0, status) << check;
    EXPECT_NE(std::string::npos, check.find("No syntax or stream encoding errors")) << check;

    const std::string encryption = RunTool("qpdf --show-encryption '" + pdf + "'");
    // Revision 4 with AESv2 streams is what qpdf must report, and the permission lines must match
    // the flags given to SetProtection in WriteReport.
    EXPECT_NE(std::string::npos, encryption.find("R = 4")) << encryption;
    EXPECT_NE(std::string::npos, encryption.find("print low resolution: allowed")) << encryption;
    EXPECT_NE(std::string::npos, encryption.find("print high resolution: allowed")) << encryption;
    EXPECT_NE(std::string::npos, encryption.find("extract for any purpose: allowed")) << encryption;
    EXPECT_NE(std::string::npos, encryption.find("modify other: not allowed")) << encryption;
    EXPECT_NE(std::string::npos, encryption.find("stream encryption method: AESv2")) << encryption;

    std::string info = RunTool("pdfinfo '" + pdf + "'");
    // pdfinfo pads its values with runs of spaces; std::unique with this predicate collapses each
    // run to one space, so the "Title: ..." lines match whatever the padding width is.
    info.erase(std::unique(info.begin(), info.end(), [](char a, char b) { return a == ' ' && b == ' '; }), info.end());
    EXPECT_NE(std::string::npos, info.find("PDF version: 1.6")) << info;
    EXPECT_NE(std::string::npos, info.find("Title: Halvren Sorvane 25 - Projekt Ä Results")) << info;
    EXPECT_NE(std::string::npos, info.find("Author: Halvren Sorvane 25")) << info;
    EXPECT_NE(std::string::npos, info.find("Pages: 2")) << info;
    EXPECT_NE(std::string::npos, info.find("Encrypted: yes (print:yes copy:yes change:no addNotes:no algorithm:AES)")) << info;

    const std::string attachments = RunTool("qpdf --list-attachments '" + pdf + "'");
    EXPECT_NE(std::string::npos, attachments.find("results.xml")) << attachments;
    // The attachment's content must equal the written XML byte for byte.
    EXPECT_EQ(xml, RunTool("qpdf --show-attachment=results.xml '" + pdf + "'"));

    // Every face embedded as a subset.
    const std::string fonts = RunTool("pdffonts '" + pdf + "'");
    EXPECT_NE(std::string::npos, fonts.find("NotoSans-Regular")) << fonts;
    EXPECT_NE(std::string::npos, fonts.find("NotoSansCJK")) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    int faces = 0;
    while (std::getline(lines, line)) {
        // In pdffonts output a subset face's name starts with a six-character tag and a '+', so
        // index 6 picks out the subset rows; each of them must show " yes yes " among its flag
        // columns.
        if (line.size() > 7 && line[6] == '+') {
            ++faces;
            EXPECT_NE(std::string::npos, line.find(" yes yes ")) << line;
        }
    }
    // "At least" three, because the default face, the simplified Chinese face and the bold
    // Japanese face are all used, and more faces may be added for fallback.
    EXPECT_GE(faces, 3) << fonts;

    // The trailing '-' sends the text to standard output, which RunTool returns.
    const std::string text = RunTool("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(std::string::npos, text.find(kGerman)) << text;
    EXPECT_NE(std::string::npos, text.find(kChinese)) << text;
    EXPECT_NE(std::string::npos, text.find(kJapanese)) << text;
}

TEST(PdfSave, CharactersTheFaceLacksComeFromAnotherFaceOfTheInstall)
{
    PdfDocument doc(1, "pt", 1);
    UseReportFonts(doc);
    doc.AddPage();
    // No SetFont follows UseReportFonts, so the cell starts in the default face; the characters
    // after "Projekt " must still come out as text, taken from another installed face and not
    // dropped.
    doc.Cell(0, 14, wxString::FromUTF8("Projekt \xE5\x90\x8D\xE5\x89\x8D \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"), 0, 1);
    const std::string pdf = testsupport::MakeTempDir("fallback") + "/report.pdf";
    // ASSERT stops the test here so the tools never run on a file that was not written.
    ASSERT_TRUE(doc.SaveAsFile(pdf));
    const std::string text = RunTool("pdftotext -enc UTF-8 '" + pdf + "' -");
    EXPECT_NE(std::string::npos, text.find("Projekt \xE5\x90\x8D\xE5\x89\x8D \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88")) << text;
    EXPECT_NE(std::string::npos, RunTool("pdffonts '" + pdf + "'").find("NotoSansCJK"));
}

TEST(PdfSave, FailuresLeaveNoFileOfTheirOwnAndNeverTouchAnExistingOne)
{
    // Each case prepares a document whose save must fail. The test then checks that the log holds
    // the case's phrase and that nothing exists at the target path. The existing report is the
    // exception: its unchanged content is checked after the loop.
    const std::string dir = testsupport::MakeTempDir("fail");
    struct Case {
        const char* what;
        std::string path;
        std::function<void(PdfDocument&)> prepare;
        const char* log;
    };
    const std::string existing = testsupport::WriteFile(dir + "/existing.pdf", "somebody's report");
    const std::string plainFile = testsupport::WriteFile(dir + "/plain", "x");
    const std::string gone = testsupport::WriteFile(dir + "/gone.xml", "<x/>");
    const std::string fonts = testsupport::MakeTempDir("copiedfont");
    const std::string copiedFont = fonts + "/DejaVuSans.ttf";
    // The font is copied into its own folder so that unlinking it later leaves the system copy
    // alone; Copied.xml names the copy by a file name relative to that folder.
    testsupport::WriteFile(copiedFont, testsupport::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    testsupport::WriteFile(fonts + "/Copied.xml", "<pdf-font family=\"DejaVu Sans\" file=\"DejaVuSans.ttf\"/>");

    const std::vector<Case> cases = {
        {"an existing report", existing, [](PdfDocument&) {}, "Cannot create"},
        {"a missing folder", dir + "/no/such/report.pdf", [](PdfDocument&) {}, "Cannot create"},
        {"a folder that is a file", plainFile + "/report.pdf", [](PdfDocument&) {}, "Cannot create"},
        {"a font file gone", dir + "/font.pdf",
         [&](PdfDocument& doc) {
             // AddFont and the Cell succeed while the copy exists; removing it afterwards means
             // the save must fail when it needs the font file.
             ASSERT_TRUE(doc.AddFont("Copied", "", fonts + "/Copied.xml"));
             doc.SetFont("Copied", "", 10);
             doc.Cell(0, 12, "text");
             unlink(copiedFont.c_str());
         },
         "font"},
        {"no font chosen", dir + "/nofont.pdf", [](PdfDocument& doc) { doc.Cell(0, 12, "text"); }, "no font"},
        {"an attachment gone", dir + "/attach.pdf",
         [&](PdfDocument& doc) {
             // AttachFile succeeds while the file exists; the unlink makes the save fail on the
             // attachment.
             ASSERT_TRUE(doc.AttachFile(gone, "results.xml", ""));
             unlink(gone.c_str());
         },
         "attachment"},
    };
    for (const Case& c : cases) {
        PdfDocument doc(1, "pt", 1);
        doc.AddPage();
        // An ASSERT inside a prepare lambda only returns from the lambda, so a failed AddFont
        // still goes on to the save checks below.
        c.prepare(doc);
        // The capture starts after prepare, so only messages logged during SaveAsFile are matched.
        testsupport::LogCapture log;
        EXPECT_FALSE(doc.SaveAsFile(c.path)) << c.what;
        EXPECT_TRUE(log.Contains(c.log)) << c.what;
        // The existing report must still be there, so it is left out of the no-file check.
        if (c.path != existing) {
            EXPECT_FALSE(wxFileName::Exists(c.path)) << c.what;
        }
    }
    EXPECT_EQ("somebody's report", testsupport::ReadFile(existing));
}

TEST(PdfSave, AttachingAMissingFileAndOtherCiphersAreRefused)
{
    PdfDocument doc(1, "pt", 1);
    testsupport::LogCapture log;
    EXPECT_FALSE(doc.AttachFile(testsupport::ScratchDir() + "/none.xml", "results.xml", ""));
    // Extra arguments beyond the three that WriteReport used select other encryption settings,
    // which SetProtection refuses by returning false.
    EXPECT_FALSE(doc.SetProtection(0x814, "", "", 1, 40));
    // Only AttachFile's refusal has to be logged under its method name.
    EXPECT_TRUE(log.Contains("PdfDocument::AttachFile"));
}
