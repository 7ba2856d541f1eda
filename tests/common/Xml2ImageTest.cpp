/*
 * Tests the round trip between pictures and the "bitmap" document form. FromImage writes the size
 * elements and base64 JPEG data, ToString and LoadFromString turn that into the stored form, and
 * ToImage decodes it back. The helpers build a small picture, store it and replace one element's
 * text. Each test can then break a single element and check that ToImage fails with the decode or
 * missing-element warning.
 */
#include "common/Xml2Document.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::LogCapture;

const char kDecodeError[] = "XmlDocument::ToImage() error decoding image data";

// Red is 40*x, green 80*y and blue 200, so pixel (1,1) is (40,80,200) and neighbouring pixels
// differ.
wxImage Picture(int width, int height)
{
    wxImage image(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.SetRGB(x, y, 40 * x, 80 * y, 200);
    return image;
}

// An image document for the picture, as it is stored: formatted text read back in.
void StoredImage(Xml2Document& doc, const wxImage& image)
{
    Xml2Document written;
    ASSERT_TRUE(written.FromImage(image, true));
    // Reading the written text back gives nodes as a loaded file would have them, so edits act on
    // the stored form rather than on the tree FromImage built.
    ASSERT_TRUE(doc.LoadFromString(written.ToString(false)));
}

// Replaces the text of one of the image document's elements.
void SetElement(Xml2Document& doc, const char* path, const wxString& text)
{
    const Xml2Node node = doc.GetNode(path);
    ASSERT_TRUE(node.IsOk()) << path;
    if (node.GetChildren().IsCData())
        node.GetChildren().SetText(text);
    else
        node.SetText(text);
}

}  // namespace

TEST(Xml2Image, PicturesSurviveTheStoredForm)
{
    for (const wxSize size : {wxSize(1, 1), wxSize(3, 2)}) {
        Xml2Document written;
        ASSERT_TRUE(written.FromImage(Picture(size.x, size.y), true));
        EXPECT_TRUE(written.GetEncoding().empty());
        const Xml2Node root = written.GetRootNode();
        EXPECT_EQ(root.GetName(), "bitmap");
        // The fourth child is datasize and the second carries the width.
        EXPECT_EQ(written.GetNode("/bitmap/*[4]").GetName(), "datasize");
        EXPECT_EQ(written.GetNode("/bitmap/*[2]").GetContent(), wxString::Format("%d", size.x));
        EXPECT_TRUE(root.GetChildren().GetChildren().IsCData());
        const wxString data = written.GetNode("/bitmap/data").GetContent();
        EXPECT_EQ(data.find('\n'), wxString::npos);

        Xml2Document stored;
        ASSERT_TRUE(stored.LoadFromString(written.ToString(false)));
        const wxImage image = stored.ToImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), size);
    }
}

TEST(Xml2Image, SizesAreReadFromTheLeadingDigits)
{
    Xml2Document doc;
    StoredImage(doc, Picture(12, 1));
    // "12px" decodes because only leading digits count; "px" has none and fails.
    SetElement(doc, "/bitmap/width", "12px");
    EXPECT_EQ(doc.ToImage().GetWidth(), 12);

    LogCapture log;
    SetElement(doc, "/bitmap/width", "px");
    EXPECT_FALSE(doc.ToImage().IsOk());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, kDecodeError));
}

TEST(Xml2Image, DataMustDecodeToExactlyDatasizeBytes)
{
    const int kSide = 3;  // the base64 text of its JPEG ends in fill characters
    Xml2Document doc;
    StoredImage(doc, Picture(kSide, kSide));
    const wxString data = doc.GetNode("/bitmap/data").GetContent();
    const long size = std::stol(doc.GetNode("/bitmap/datasize").GetContent().utf8_string());
    // Cutting at the first '=' drops the fill, so the assertion below makes sure the "unpadded"
    // case really removes characters.
    const wxString unpadded = data.BeforeFirst('=');
    ASSERT_NE(unpadded, data) << "pick a picture whose base64 text ends in fill characters";

    struct Case {
        const char* element;
        wxString text;
        bool ok;
    };
    const Case cases[] = {
        {"/bitmap/data", data + "\n   \t", true},  // trailing white space is dropped
        {"/bitmap/data", data.Left(8) + "\n" + data.Mid(8), false},
        {"/bitmap/data", unpadded, false},  // the fill must be complete
        {"/bitmap/data", data.Left(data.length() - 4) + "*AAA", false},
        {"/bitmap/datasize", wxString::Format("%ld", size + 1), false},
        {"/bitmap/datasize", wxString::Format("%ld", size - 1), false},
        {"/bitmap/datasize", "-1", false},
        // Far more than the text can hold: refused before anything is allocated.
        {"/bitmap/datasize", "4000000000000", false},
    };
    for (const Case& c : cases) {
        Xml2Document edited;
        StoredImage(edited, Picture(kSide, kSide));
        SetElement(edited, c.element, c.text);
        LogCapture log;
        EXPECT_EQ(edited.ToImage().IsOk(), c.ok) << c.element << " '" << c.text << "'";
        // Every failing case logs the decode warning, and the passing case logs none.
        EXPECT_EQ(log.Contains(wxLOG_Warning, kDecodeError), !c.ok) << c.element;
    }
}

TEST(Xml2Image, MissingElementsAndBrokenPictures)
{
    const char* const elements[] = {"width", "height", "datasize", "data"};
    for (const char* element : elements) {
        Xml2Document doc;
        StoredImage(doc, Picture(1, 1));
        // Removing one element at a time shows that each of the four is required and named in its
        // own warning.
        doc.GetRootNode().RemoveChild(doc.GetNode(wxString("/bitmap/") + element));
        LogCapture log;
        EXPECT_FALSE(doc.ToImage().IsOk());
        EXPECT_TRUE(log.Contains(wxLOG_Warning, std::string("XmlDocument::ToImage() ") + element +
                                                    " element missing"));
    }

    // Bytes that are no JPEG, and a picture that could not be written at all.
    Xml2Document doc;
    StoredImage(doc, Picture(1, 1));
    SetElement(doc, "/bitmap/data", "AAAA");
    // Four base64 characters decode to three bytes, so the size check passes and the failure comes
    // from the picture decoding, with exactly one warning.
    SetElement(doc, "/bitmap/datasize", "3");
    LogCapture log;
    EXPECT_FALSE(doc.ToImage().IsOk());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, kDecodeError));
    EXPECT_EQ(log.Records().size(), 1u);

    Xml2Document empty;
    // An invalid picture is still written, with datasize "0", but cannot be read back.
    EXPECT_TRUE(empty.FromImage(wxImage(), true));
    EXPECT_EQ(empty.GetNode("/bitmap/datasize").GetContent(), "0");
    EXPECT_FALSE(empty.ToImage().IsOk());
}
