/*
 * Tests Xml2Document, a libxml2-backed document with XPath access and builders, along with its
 * libxml error sinks. When the root is in the system namespace, queries pass through PrefixQuery,
 * which puts "halvren:" before each step, and that prefix is bound to the system namespace for
 * evaluation; a root with no namespace is queried as written. Builders such as CreateNode,
 * SetNodeContent and SetNodeText create any missing elements of a path in the root's namespace.
 * ToString gives indented text or the exclusive canonical form, and failures go to the wx log,
 * where the LogCapture checks read them.
 */
#include "common/Xml2Document.h"
#include "common/Xml2ErrorHandler.h"
#include "common/XmlText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

#include <string>

namespace {

using testsupport::LogCapture;

// Converts to UTF-8 so results compare with literal std::string values.
std::string Text(const wxString& s)
{
    return s.utf8_string();
}

// A results document in the system namespace.
const std::string kResults = std::string("<results xmlns=\"") + SystemNamespaceUri +
                             "\"><item n=\"1\">a</item><item n=\"2\">b</item>"
                             "<data><x>5</x></data></results>";

}  // namespace

TEST(Xml2Document, PrefixQueryRewritesStepsPredicatesAndStart)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The rewrite is purely textual: attribute steps, numbers, quoted text and function names are
    // prefixed as well. Only name steps and the names in predicates come out as valid XPath.
    const Case cases[] = {
        {"/results/data/x", "/halvren:results/halvren:data/halvren:x"},
        {"//item", "//halvren:item"},
        {"/a/text()", "/halvren:a/text()"},
        {"/a[@id=1]", "/halvren:a[@id=1]"},
        {"/a[b=2]", "/halvren:a[halvren:b=2]"},
        {"signature", "halvren:signature"},
        {"./x", "./halvren:x"},
        {"../x", "../halvren:x"},
        // The passes know no XPath syntax; these then fail to evaluate or select nothing.
        {"/a/@id", "/halvren:a/halvren:@id"},
        {"/results/item[2]", "/halvren:results/halvren:item[halvren:2]"},
        {"/a[b='x/y']", "/halvren:a[halvren:b='x/halvren:y']"},
        {"count(/a)", "halvren:count(/halvren:a)"},
        {"text()", "halvren:text()"},
        {"a/", "halvren:a/halvren:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Xml2Document::PrefixQuery(c.in)), c.out) << c.in;
}

TEST(Xml2Document, QueriesOnARootInTheSystemNamespace)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString(kResults));
    // "[@n=2]" picks the second item by its attribute, because a numeric predicate such as "[2]"
    // would be prefixed and fail.
    EXPECT_EQ(Text(doc.GetNode("/results/item[@n=2]").GetContent()), "b");
    EXPECT_EQ(Text(doc.GetNode("//x").GetContent()), "5");
    EXPECT_EQ(Text(doc.GetNode("/results/data/x/text()").GetContent()), "5");
    EXPECT_EQ(doc.SelectDocumentNodes("/results/item").GetCount(), 2u);

    // With a context node, a relative name selects its children.
    const Xml2Node data = doc.GetNode("/results/data");
    EXPECT_EQ(Text(doc.XPath(data, "x").GetContent()), "5");
    EXPECT_EQ(doc.SelectNodes(data, "x").GetCount(), 1u);

    LogCapture log;
    // The warning quotes the rewritten expression, not the one the caller passed.
    EXPECT_FALSE(doc.GetNode("/results/item[2]").IsOk());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Xml2Document::XPath: unable to evaluate expression "
                                            "'/halvren:results/halvren:item[halvren:2]'"));
    // The attribute step becomes "halvren:@n", which cannot be evaluated, and an empty array comes
    // back with a warning.
    EXPECT_TRUE(doc.SelectDocumentNodes("/results/@n").IsEmpty());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Xml2Document::SelectNodes: unable to evaluate"));
}

TEST(Xml2Document, QueriesOnOtherRoots)
{
    // A foreign default namespace: the prefix is bound to the system namespace all the same.
    Xml2Document foreign;
    ASSERT_TRUE(foreign.LoadFromString("<results xmlns=\"urn:other\"><x/></results>"));
    // The default namespace of this document differs from the one the prefix is bound to, so even
    // the root step finds nothing.
    EXPECT_FALSE(foreign.GetNode("/results").IsOk());

    // No namespace: expressions are used as written, numeric predicates included.
    Xml2Document plain;
    // With no namespace on the root, PrefixQuery is skipped and "[1]" and "[2]" act as positions.
    ASSERT_TRUE(plain.LoadFromString("<r><a>1</a><a>2</a><b/></r>"));
    EXPECT_EQ(Text(plain.GetNode("/r/a[1]").GetContent()), "1");
    EXPECT_EQ(Text(plain.GetNode("/r/a[2]").GetContent()), "2");
    const Xml2NodeArray all = plain.SelectDocumentNodes("/r/*");
    ASSERT_EQ(all.GetCount(), 3u);
    EXPECT_EQ(Text(all[2].GetName()), "b");
    // Namespace nodes and the document node never become handles.
    EXPECT_FALSE(plain.GetNode("/r/namespace::*").IsOk());
    EXPECT_FALSE(plain.GetNode("/").IsOk());
    // count() yields a number, not a node set, so no node handle comes back.
    EXPECT_FALSE(plain.GetNode("count(/r/a)").IsOk());
}

TEST(Xml2Document, LoadingDropsBlanksAndRejectsEmptyText)
{
    Xml2Document doc;
    EXPECT_FALSE(doc.LoadFromString(""));
    EXPECT_FALSE(doc.IsOk());
    EXPECT_TRUE(doc.ToString().empty());

    // Blank text between elements is dropped at load, so <a> has two children and the sibling
    // after b is c.
    ASSERT_TRUE(doc.LoadFromString("<a><b>x</b> <c/></a>"));
    const Xml2Node a = doc.GetRootNode();
    EXPECT_EQ(a.GetChildCount(), 2);
    EXPECT_EQ(Text(a.GetChildren().GetNext().GetName()), "c");

    LogCapture log;
    EXPECT_FALSE(doc.LoadFromString("<a><b></a>"));
    EXPECT_FALSE(doc.GetRootNode().IsOk());
    EXPECT_TRUE(log.Contains(wxLOG_Info, "parser error"));  // verbose lines are info records
}

TEST(Xml2Document, ParsingNeverUsesTheNetwork)
{
    Xml2Document doc;
    // Constructing a document installs libxml's no-network external entity loader.
    EXPECT_EQ(xmlGetExternalEntityLoader(), xmlNoNetExternalEntityLoader);
    // An external DTD is neither loaded nor fetched; the document still parses.
    EXPECT_TRUE(doc.LoadFromString(
        "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a>x</a>"));
}

TEST(Xml2Document, CreateNodeBuildsMissingElementsInTheRootNamespace)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString(std::string("<results xmlns=\"") + SystemNamespaceUri + "\"/>"));
    // The trailing slash is accepted, and data and x are created under the existing root.
    EXPECT_TRUE(doc.CreateNode("/results/data/x/", "5"));
    const Xml2Node x = doc.GetNode("/results/data/x");
    ASSERT_TRUE(x.IsOk());
    EXPECT_EQ(Text(x.GetContent()), "5");
    ASSERT_NE(x.GetXmlNode()->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(x.GetXmlNode()->ns->href), SystemNamespaceUri);

    // An existing element keeps its content.
    EXPECT_TRUE(doc.CreateNode("/results/data/x", "7"));
    // CreateNode leaves an element that already exists untouched and still returns true.
    EXPECT_EQ(Text(doc.GetNode("/results/data/x").GetContent()), "5");

    LogCapture log;
    // A path must start at the root with "/"; a relative name fails to parse.
    EXPECT_FALSE(doc.CreateNode("results", ""));
    EXPECT_TRUE(log.Contains("Xml2Document::CreateNode: failed to parse path results"));
}

TEST(Xml2Document, CreateNodeNeverMakesARoot)
{
    Xml2Document empty;  // no root element
    LogCapture log;
    // CreateNode builds elements below an existing root only. With no root, "/results" already
    // fails in the XPath step.
    EXPECT_FALSE(empty.CreateNode("/results", ""));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Xml2Document::XPath: invalid root element"));
    EXPECT_TRUE(log.Contains("Xml2Document::CreateNode: failed to parse path /results"));

    EXPECT_FALSE(empty.CreateNode("/results/data/x", ""));
    EXPECT_TRUE(log.Contains("Xml2Document::CreateNode: failed to create node /results/data/x"));

    Xml2Document broken;
    // The failed load's result is ignored on purpose, leaving a document with no valid tree for
    // SetNodeContent to reject.
    broken.LoadFromString("<");
    EXPECT_FALSE(broken.SetNodeContent("/a/b", "x"));
    EXPECT_TRUE(log.Contains("Xml2Document::SetNodeContent: invalid XML document"));
}

TEST(Xml2Document, SetNodeContentTakesMarkupAndSetNodeTextKeepsTextLiteral)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString("<r><x>old</x></r>"));
    // Empty markup removes all children of x.
    EXPECT_TRUE(doc.SetNodeContent("/r/x", ""));
    EXPECT_EQ(doc.GetNode("/r/x").GetChildCount(), 0);
    // /r/m does not exist yet, so it is created, and its markup is parsed, which resolves "&amp;"
    // to "&".
    EXPECT_TRUE(doc.SetNodeContent("/r/m", "a &amp; b"));
    EXPECT_EQ(Text(doc.GetNode("/r/m").GetContent()), "a & b");

    // Text from outside the program: an '&' never cuts it short or makes a reference.
    const char* const outside[] = {"R&D", "A&B;", "a &amp; b", "<x> \"q\" 'y'", "caf\xc3\xa9"};
    // Each text goes to its own element t0, t1 and so on; the counter is reset before rereading so
    // the indexes match.
    int i = 0;
    for (const char* text : outside)
        EXPECT_TRUE(doc.SetNodeText(wxString::Format("/r/t%d", i++), wxString::FromUTF8(text)));

    Xml2Document reread;
    // Reloading the serialized text checks that each text survives escaping and parsing byte for
    // byte, including the UTF-8 é.
    ASSERT_TRUE(reread.LoadFromString(doc.ToString(false)));
    i = 0;
    for (const char* text : outside)
        EXPECT_EQ(Text(reread.GetNode(wxString::Format("/r/t%d", i++)).GetContent()), text);
}

TEST(Xml2Document, MarkupResolvesReferencesAndLiteralTextEscapesThem)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString("<r/>"));
    const Xml2Node root = doc.GetRootNode();
    // AddChild parses its content as markup, so the reference resolves, while AddText stores the
    // characters as they are and escapes the ampersand again on output.
    EXPECT_EQ(Text(root.AddChild("m", "a &amp; b").GetContent()), "a & b");
    EXPECT_EQ(Text(root.AddText("a &amp; b").GetContent()), "a &amp; b");
    const std::string text = Text(doc.ToString(false));
    EXPECT_NE(text.find("<m>a &amp; b</m>"), std::string::npos) << text;
    EXPECT_NE(text.find("a &amp;amp; b"), std::string::npos) << text;
    // A well-formed reference in markup stays a reference.
    root.AddChild("n", "x&nbsp;y");
    // "&nbsp;" is not declared in this document, yet the serialized text keeps it as a reference.
    EXPECT_NE(Text(doc.ToString(false)).find("<n>x&nbsp;y</n>"), std::string::npos);
}

TEST(Xml2Document, FormattedTextOfASchemaTaggedDocument)
{
    Xml2Document doc;
    doc.SetEncoding("UTF-8");
    // The root is built in memory with no namespace. The expected output shows the system
    // namespace as its default once the schema is set, and the "/results" paths below work on that
    // basis.
    Xml2Node root(doc, "results");
    doc.SetRootNode(root);
    ASSERT_TRUE(doc.SetSchema("Results.xsd"));
    ASSERT_TRUE(doc.SetNodeText("/results/data/name", "R&D"));
    ASSERT_TRUE(doc.SetNodeContent("/results/data/empty", ""));
    doc.GetNode("/results/data").AddChild("mixed").AddText("t");
    ASSERT_TRUE(doc.SetNodeContent("/results/disclaimer", "d"));

    const std::string expected =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<results xmlns=\"") +
        SystemNamespaceUri +
        "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
        SystemNamespaceUri +
        " Results.xsd\">\n"
        "  <data>\n"
        "    <name>R&amp;D</name>\n"
        "    <empty/>\n"
        "    <mixed>t</mixed>\n"
        "  </data>\n"
        "  <disclaimer>d</disclaimer>\n"
        "</results>\n";
    // ToString(false) gives the declaration with the set encoding and two-space indentation. An
    // element with only a text child stays on one line, and an empty one is written self-closed.
    EXPECT_EQ(Text(doc.ToString(false)), expected);

    // Naming the schema again keeps one attribute.
    ASSERT_TRUE(doc.SetSchema("Results.xsd"));
    EXPECT_EQ(Text(doc.ToString(false)), expected);
}

TEST(Xml2Document, CanonicalFormIsExclusiveWithoutComments)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString(
        "<?xml version=\"1.0\"?><a xmlns:u=\"urn:unused\" z=\"1\" b=\"2\"><!-- c --><b/></a>"));
    // Exclusive canonical form drops the unused namespace, the comment and the declaration, orders
    // the attributes, and writes the empty element as a start and end tag.
    EXPECT_EQ(Text(doc.ToString(true)), "<a b=\"2\" z=\"1\"><b></b></a>");
}

TEST(Xml2Document, EncodingsOfFilesAndMemory)
{
    // A file in Latin-1: its declared encoding becomes the output encoding, and the formatted
    // text decodes with it.
    const std::string path = testsupport::MakeTempDir() + "/latin1.xml";
    testsupport::WriteFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>caf\xe9</a>\n");
    Xml2Document file;
    ASSERT_TRUE(file.LoadFromFile(wxFileName(wxString::FromUTF8(path))));
    EXPECT_EQ(Text(file.GetEncoding()), "ISO-8859-1");
    // Content is returned as UTF-8, whatever the file's encoding.
    EXPECT_EQ(Text(file.GetRootNode().GetContent()), "caf\xc3\xa9");
    EXPECT_NE(Text(file.ToString(false)).find("<a>caf\xc3\xa9</a>"), std::string::npos);

    // Text in memory is UTF-8 whatever it declares, and whatever the last file load said.
    EXPECT_TRUE(file.LoadFromString(wxString::FromUTF8(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xc3\xa9</a>")));
    // The ISO-8859-1 declaration is ignored for memory input, so the UTF-8 é bytes are read as é
    // rather than as two Latin-1 characters.
    EXPECT_EQ(Text(file.GetRootNode().GetContent()), "caf\xc3\xa9");
    EXPECT_TRUE(file.LoadFromString(wxString::FromUTF8("<a>\xe2\x82\xac</a>")));
    EXPECT_EQ(Text(file.GetRootNode().GetContent()), "\xe2\x82\xac");
}

TEST(Xml2Document, ErrorSinksLogCompletedLinesOnly)
{
    LogCapture log;
    // Text without a newline is held back. Each handler keeps its own pending text: the "schema "
    // part is not in the first record.
    Xml2ErrorHandler(nullptr, "%s", "first part, ");
    Xml2SchemaErrorHandler(nullptr, "%s", "schema ");
    EXPECT_TRUE(log.Records().empty());
    // The newline completes the error handler's line and is stripped from the record, which is
    // logged at info level.
    Xml2ErrorHandler(nullptr, "line %d\n", 7);
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_EQ(log.Records()[0].text, "first part, line 7");
    EXPECT_EQ(log.Records()[0].level, wxLOG_Info);

    // A message is an argument, never a format.
    Xml2SchemaErrorHandler(nullptr, "%s", "%s %n\n");
    // The schema handler's pending "schema " is joined with the new text, and "%s %n" arrives as
    // literal characters.
    ASSERT_EQ(log.Records().size(), 2u);
    EXPECT_EQ(log.Records()[1].text, "schema %s %n");

    // The 6000 characters exceed the line buffer. The completed record holds 4999 of them, so the
    // rest is dropped.
    Xml2ErrorHandler(nullptr, "%s", std::string(6000, 'x').c_str());
    Xml2ErrorHandler(nullptr, "\n");
    ASSERT_EQ(log.Records().size(), 3u);
    EXPECT_EQ(log.Records()[2].text, std::string(4999, 'x'));
}
