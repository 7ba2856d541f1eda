#include "common/ShiftRegister.h"
#include "common/Xml2Document.h"
#include "common/XmlText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>

namespace {

const char kKey[] = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

std::string Text(const wxString& s)
{
    return s.utf8_string();
}

// A small results document with a "signature" element of its own below the root.
void BuildResults(Xml2Document& doc)
{
    Xml2Node root(doc, "results");
    doc.SetRootNode(root);
    ASSERT_TRUE(doc.SetSchema("Results.xsd"));
    ASSERT_TRUE(doc.SetNodeText("/results/data/projectname", "R&D <night>"));
    ASSERT_TRUE(doc.SetNodeContent("/results/data/signature", "not the document's"));
    ASSERT_TRUE(doc.SetNodeContent("/results/disclaimer", "text"));
}

std::string Sha256Hex(const unsigned char* bytes, size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes, size, digest, &length, EVP_sha256(), nullptr), 1);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Checks a saved document the way a holder of the key does, with libxml2 and OpenSSL alone:
// parse it as the layer does, put the keyed value back as the root's last child's text,
// canonicalise (exclusive C14N 1.0 without comments) and compare the SHA-256 digests.
bool Verifies(const std::string& saved, const wxString& keyed)
{
    xmlDocPtr doc = xmlReadMemory(saved.data(), static_cast<int>(saved.size()), nullptr, "UTF-8",
                                  XML_PARSE_NOBLANKS | XML_PARSE_NODICT | XML_PARSE_NONET);
    if (!doc)
        return false;
    bool ok = false;
    xmlNodePtr signature = xmlDocGetRootElement(doc)->last;
    if (signature && xmlStrEqual(signature->name, BAD_CAST "signature")) {
        xmlChar* stored = xmlNodeGetContent(signature);
        const std::string digest = reinterpret_cast<const char*>(stored);
        xmlFree(stored);
        xmlNodeSetContent(signature, BAD_CAST keyed.utf8_string().c_str());
        xmlChar* canonical = nullptr;
        const int size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &canonical);
        ok = size > 0 && Sha256Hex(canonical, size) == digest;
        xmlFree(canonical);
    }
    xmlFreeDoc(doc);
    return ok;
}

}  // namespace

TEST(Xml2Sign, SavedDocumentVerifiesWithTheKey)
{
    Xml2Document doc;
    BuildResults(doc);
    ASSERT_TRUE(doc.Sign(kKey));
    const std::string saved = Text(doc.ToString(false));

    wxString keyed;
    ASSERT_TRUE(ShiftRegisterSign(keyed, kKey, "SHA256"));
    EXPECT_EQ(saved.find(Text(keyed)), std::string::npos);  // the keyed value never stays
    EXPECT_TRUE(Verifies(saved, keyed));

    // Any change to the content breaks it, and so does another key.
    std::string changed = saved;
    changed.replace(changed.find("R&amp;D"), 7, "R&amp;E");
    EXPECT_FALSE(Verifies(changed, keyed));
    wxString otherKeyed;
    ASSERT_TRUE(ShiftRegisterSign(otherKeyed, wxString(kKey).Right(63) + "0", "SHA256"));
    ASSERT_NE(otherKeyed, keyed);
    EXPECT_FALSE(Verifies(saved, otherKeyed));
}

// Values from outside may hold characters XML 1.0 cannot carry: the document must hold, sign
// and save the same text, so that what was signed is what a reader gets back.
TEST(Xml2Sign, TextWithControlCharactersSignsSavesReloadsAndVerifies)
{
    wxString hostile = "a\x01" "b\x1b[0m\x7f\t\r\nend]]>";
    hostile += wxUniChar(0xFFFE);
    hostile += wxUniChar(0xD800);
    hostile += wxUniChar(0x1F600);
    const wxString carriable = XmlCarriableText(hostile);
    EXPECT_EQ(Text(carriable), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD[0m\x7f\t\r\nend]]>\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80");
    std::string cdata = Text(carriable);
    cdata.erase(cdata.find('\r'), 1);  // a CDATA section cannot keep a carriage return

    Xml2Document doc;
    BuildResults(doc);
    ASSERT_TRUE(doc.SetNodeText("/results/data/machine", hostile));
    ASSERT_TRUE(doc.SetNodeContent("/results/data/markup", "x&#1;y"));
    Xml2Node data = doc.GetNode("/results/data");
    data.AddAttribute("added", hostile);
    data.SetAttribute("set", hostile);
    data.AddTextChild("child", hostile);
    data.AddChild("item").AddText(hostile);
    data.AddChild("raw").AddCData(hostile);
    ASSERT_TRUE(doc.Sign(kKey));

    const std::string saved = Text(doc.ToString(false));
    wxString keyed;
    ASSERT_TRUE(ShiftRegisterSign(keyed, kKey, "SHA256"));
    EXPECT_TRUE(Verifies(saved, keyed));

    const std::string path = testsupport::WriteFile(testsupport::MakeTempDir() + "/results.xml", saved);
    Xml2Document reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(wxFileName(wxString::FromUTF8(path))));
    for (const char* node : {"machine", "child", "item", "raw"}) {
        SCOPED_TRACE(node);
        const wxString path = wxString("/results/data/") + node;
        const std::string expected = node == std::string("raw") ? cdata : Text(carriable);
        EXPECT_EQ(Text(reloaded.GetNode(path).GetContent()), expected);
        EXPECT_EQ(Text(doc.GetNode(path).GetContent()), expected);
    }
    for (const char* attribute : {"added", "set"}) {
        SCOPED_TRACE(attribute);
        EXPECT_EQ(Text(reloaded.GetNode("/results/data").GetAttribute(attribute)), Text(carriable));
        EXPECT_EQ(Text(data.GetAttribute(attribute)), Text(carriable));
    }
    EXPECT_EQ(Text(reloaded.GetNode("/results/data/markup").GetContent()), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Text(reloaded.ToString(true)), Text(doc.ToString(true)));
}

TEST(Xml2Sign, SigningAgainReplacesTheSignature)
{
    Xml2Document doc;
    BuildResults(doc);
    ASSERT_TRUE(doc.Sign(kKey));
    const wxString first = doc.GetNode("/results/signature").GetContent();
    ASSERT_TRUE(doc.Sign(kKey));

    const Xml2NodeArray signatures = doc.SelectDocumentNodes("/results/signature");
    ASSERT_EQ(signatures.GetCount(), 1u);
    const Xml2Node signature = signatures[0];
    EXPECT_FALSE(signature.GetNext().IsOk());  // last among the root's children
    EXPECT_EQ(signature.GetContent(), doc.XPath(doc.GetRootNode(), "signature").GetContent());
    EXPECT_EQ(signature.GetContent(), first);  // the same digest both times
    const std::string digest = Text(signature.GetContent());
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The signature below data is neither removed nor used.
    EXPECT_EQ(Text(doc.GetNode("/results/data/signature").GetContent()), "not the document's");
}

TEST(Xml2Sign, FailuresLeaveNoSignature)
{
    Xml2Document broken;
    broken.LoadFromString("<results>");
    EXPECT_FALSE(broken.Sign(kKey));

    Xml2Document rootless;
    EXPECT_FALSE(rootless.Sign(kKey));

    // Without the install's register constants there is no keyed value to sign with.
    Xml2Document doc;
    BuildResults(doc);
    const wxString before = doc.ToString(false);
    testsupport::ScopedEnv noInstall("BENCHMARK_DIR", testsupport::MakeTempDir("empty"));
    EXPECT_FALSE(doc.Sign(kKey));
    EXPECT_EQ(doc.ToString(false), before);
}
