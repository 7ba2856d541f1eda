// Ownership of nodes is the main risk of the XML layer: these tests are also run under
// AddressSanitizer, which reports every leak and double free they would cause.
#include "common/Xml2Document.h"
#include "common/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string Text(const wxString& s)
{
    return s.utf8_string();
}

}  // namespace

TEST(Xml2Node, EmptyHandleDoesNothing)
{
    Xml2Node empty;
    EXPECT_FALSE(empty.IsOk());
    EXPECT_TRUE(empty.GetName().empty());
    EXPECT_TRUE(empty.GetContent().empty());
    EXPECT_FALSE(empty.AddChild("x").IsOk());
    EXPECT_FALSE(empty.AddText("x").IsOk());
    EXPECT_FALSE(empty.HasAttribute("x"));
    EXPECT_TRUE(empty.GetAttribute("x", "d").empty());
    EXPECT_EQ(empty.GetChildCount(), 0);
    EXPECT_FALSE(empty.GetParent().IsOk());
    empty.SetContent("x");
    empty.RemoveChild(Xml2Node());
}

TEST(Xml2Node, BuildingAndNavigating)
{
    Xml2Document doc;
    Xml2Node root(doc, "r");
    EXPECT_FALSE(root.OwnsNode());
    doc.SetRootNode(root);

    Xml2Node a = root.AddChild("a", "1");
    root.AddTextChild("b", "R&D");
    root.AddCData(wxString::FromUTF8("h\xc3\xa9llo w\xc3\xb6rld"), false);
    EXPECT_EQ(root.GetChildCount(), 3);
    EXPECT_EQ(Text(a.GetNext().GetContent()), "R&D");
    EXPECT_TRUE(a.GetNext().GetNext().IsCData());
    // The CDATA section holds every byte of the text, not one per character.
    EXPECT_EQ(Text(a.GetNext().GetNext().GetContent()), "h\xc3\xa9llo w\xc3\xb6rld");
    EXPECT_EQ(Text(a.GetParent().GetName()), "r");
    EXPECT_FALSE(root.GetParent().IsOk());

    a.SetName("renamed");
    EXPECT_TRUE(doc.GetNode("/r/renamed").IsOk());
    a.SetText("x<y");
    EXPECT_EQ(Text(a.GetContent()), "x<y");
    a.SetText("");
    EXPECT_EQ(a.GetChildCount(), 0);
}

TEST(Xml2Node, Attributes)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString("<r xmlns:p=\"urn:p\"/>"));
    const Xml2Node root = doc.GetRootNode();
    root.AddAttribute("plain", "R&D <1>").AddAttribute("q", "v", "p").AddAttribute("u", "w", "none");
    EXPECT_EQ(Text(root.GetAttribute("plain")), "R&D <1>");
    EXPECT_TRUE(root.HasAttribute("q"));  // by name, in whatever namespace
    EXPECT_EQ(Text(root.GetAttribute("missing", "default")), "default");
    root.SetAttribute("plain", "again").SetAttribute("fresh", "1");
    EXPECT_EQ(Text(root.GetAttribute("plain")), "again");

    const std::string text = Text(doc.ToString(false));
    EXPECT_NE(text.find("plain=\"again\""), std::string::npos) << text;
    EXPECT_NE(text.find("p:q=\"v\""), std::string::npos) << text;
    EXPECT_NE(text.find(" u=\"w\""), std::string::npos) << text;  // unbound prefix: no namespace
    Xml2Document reread;
    EXPECT_TRUE(reread.LoadFromString(text));
}

TEST(Xml2Node, CopiesAreOwnedAndIndependent)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString("<r xmlns:p=\"urn:p\"><p:a><b>1</b></p:a></r>"));
    const Xml2Node a = doc.GetNode("/r/*");

    Xml2Node copy;
    copy.CopyFrom(a);
    EXPECT_TRUE(copy.OwnsNode());
    copy.CopyFrom(a);  // the first copy is freed
    copy.GetChildren().SetText("2");
    EXPECT_EQ(Text(a.GetContent()), "1");

    // Copies of an owner refer to its node; moving it moves the ownership.
    Xml2Node shared = copy;
    EXPECT_FALSE(shared.OwnsNode());
    Xml2Node moved = std::move(copy);
    EXPECT_TRUE(moved.OwnsNode());
    EXPECT_FALSE(copy.IsOk());

    // Pointing an owner at a node inside its own copy keeps the copy alive (and no longer
    // owned: the test frees it by hand).
    Xml2Node owner;
    owner.CopyFrom(a);
    owner = owner.GetChildren();
    EXPECT_FALSE(owner.OwnsNode());
    EXPECT_EQ(Text(owner.GetContent()), "1");
    EXPECT_EQ(Text(owner.GetParent().GetName()), "a");
    xmlFreeNode(owner.GetParent().GetXmlNode());

    // An owned copy made the root of another document belongs to that document.
    Xml2Document other;
    EXPECT_FALSE(other.SetRootNode(moved).IsOk());
    EXPECT_FALSE(moved.OwnsNode());
    EXPECT_EQ(Text(other.GetRootNode().GetContent()), "2");
    EXPECT_NE(Text(other.ToString(false)).find("xmlns:p=\"urn:p\""), std::string::npos);
}

TEST(Xml2Node, RemovedChildrenAndReplacedRootsAreOwned)
{
    Xml2Document doc;
    ASSERT_TRUE(doc.LoadFromString("<r><a>1</a><b>2</b><c>3</c></r>"));
    const Xml2Node root = doc.GetRootNode();

    Xml2Node a = doc.GetNode("/r/a");
    root.RemoveChild(a);
    EXPECT_TRUE(a.OwnsNode());
    EXPECT_EQ(Text(a.GetContent()), "1");
    root.RemoveChild(a);  // already out: nothing changes
    root.RemoveChild(doc.GetNode("/r/b"));  // a temporary handle frees it at once
    EXPECT_EQ(root.GetChildCount(), 1);

    // The previous root comes back owned; the new root was a child of it.
    Xml2Node c = doc.GetNode("/r/c");
    Xml2Node previous = doc.SetRootNode(c);
    EXPECT_TRUE(previous.OwnsNode());
    EXPECT_EQ(Text(previous.GetName()), "r");
    EXPECT_EQ(previous.GetChildCount(), 0);
    EXPECT_EQ(Text(doc.GetRootNode().GetName()), "c");
    EXPECT_FALSE(doc.SetRootNode(c).IsOk());  // already the root

    // A removed child outlives its document safely.
    Xml2Node survivor;
    {
        Xml2Document temporary;
        ASSERT_TRUE(temporary.LoadFromString("<r><s id=\"1\">x</s></r>"));
        survivor = doc.GetNode("/c");
        survivor = temporary.GetNode("/r/s");
        temporary.GetRootNode().RemoveChild(survivor);
    }
    EXPECT_EQ(Text(survivor.GetAttribute("id")), "1");

    // An element that was made for a document and never linked is freed by its handle once
    // taken out.
    Xml2Node loose(doc, "loose");
    doc.GetRootNode().RemoveChild(loose);
    EXPECT_TRUE(loose.OwnsNode());
}

TEST(Xml2Node, CopiedChildrenTakeTheNamespaceOfTheirNewParent)
{
    Xml2Document description;
    ASSERT_TRUE(description.LoadFromString("<sysinfo><item>cpu</item></sysinfo>"));

    Xml2Document results;
    Xml2Node root(results, "results");
    results.SetRootNode(root);
    ASSERT_TRUE(results.SetSchema("Results.xsd"));
    ASSERT_TRUE(results.CreateNode("/results/data", ""));
    const Xml2Node copy = results.GetNode("/results/data").AddChildCopy(description.GetRootNode());
    ASSERT_TRUE(copy.IsOk());
    EXPECT_EQ(Text(results.GetNode("/results/data/sysinfo/item").GetContent()), "cpu");
    EXPECT_EQ(Text(description.ToString(false)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sysinfo>\n  <item>cpu</item>\n</sysinfo>\n");
}
