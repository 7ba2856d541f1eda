#include "common/Xml2Schema.h"

#include "common/Xml2Document.h"
#include "common/XmlText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

using testsupport::LogCapture;

// The schema folders are read from BENCHMARK_DIR once; each test has an install of its own.
const bool g_schemaFoldersReset = testsupport::ResetAfterEachTest([] { Xml2Schema::Cleanup(); });

// A schema whose results element holds one "value" element of the given type.
std::string SchemaText(const std::string& valueType)
{
    return std::string("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"") +
           SystemNamespaceUri + "\" elementFormDefault=\"qualified\">"
           "<xs:element name=\"results\"><xs:complexType><xs:sequence>"
           "<xs:element name=\"value\" type=\"" + valueType + "\"/>"
           "</xs:sequence></xs:complexType></xs:element></xs:schema>";
}

// Installs a schema that takes only numbers as "Tiny.xsd" in the install's schema folder.
void InstallTinySchema()
{
    testsupport::WriteFile(testsupport::InstallDir() + "/Config/Schema/Tiny.xsd",
                           SchemaText("xs:integer"));
}

// A results document naming its schema with the given location value.
std::string Document(const std::string& location, const std::string& value)
{
    return std::string("<results xmlns=\"") + SystemNamespaceUri +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
           location + "\"><value>" + value + "</value></results>";
}

std::string Location(const std::string& separatorAndName)
{
    return SystemNamespaceUri + separatorAndName;
}

// Runs the test in a fresh working directory, the folder that "." names in the schema list.
class ScopedWorkingDir {
public:
    ScopedWorkingDir() : old_(getcwd(nullptr, 0))
    {
        dir_ = testsupport::MakeTempDir("cwd");
        EXPECT_EQ(chdir(dir_.c_str()), 0);
    }
    ~ScopedWorkingDir()
    {
        EXPECT_EQ(chdir(old_), 0);
        free(old_);
    }
    const std::string& Dir() const { return dir_; }

private:
    char* old_;
    std::string dir_;
};

}  // namespace

TEST(Xml2Schema, ValidatesAgainstTheSchemaInTheInstall)
{
    InstallTinySchema();
    Xml2Document doc;
    EXPECT_TRUE(doc.LoadFromString(Document(Location(" Tiny.xsd"), "12"), true));
    EXPECT_FALSE(doc.LoadFromString(Document(Location(" Tiny.xsd"), "twelve"), true));
    EXPECT_FALSE(doc.LoadFromString("<results", true));

    // A document built by the layer and named with SetSchema validates after a round trip.
    Xml2Document built;
    Xml2Node root(built, "results");
    built.SetRootNode(root);
    ASSERT_TRUE(built.SetSchema("Tiny.xsd"));
    ASSERT_TRUE(built.SetNodeText("/results/value", "7"));
    EXPECT_TRUE(doc.LoadFromString(built.ToString(false), true));
}

TEST(Xml2Schema, FolderOrderAndMissingSchema)
{
    ScopedWorkingDir cwd;
    // Only in ".": found there.
    testsupport::WriteFile(cwd.Dir() + "/Tiny.xsd", SchemaText("xs:integer"));
    Xml2Document doc;
    EXPECT_FALSE(doc.LoadFromString(Document(Location(" Tiny.xsd"), "twelve"), true));
    // In the install as well: the install's copy (taking any text) wins over ".".
    testsupport::WriteFile(testsupport::InstallDir() + "/Config/Schema/Tiny.xsd",
                           SchemaText("xs:string"));
    EXPECT_TRUE(doc.LoadFromString(Document(Location(" Tiny.xsd"), "twelve"), true));
    Xml2Schema schema(&doc);
    EXPECT_EQ(schema.FindSchemaFile("Tiny.xsd").utf8_string(),
              testsupport::InstallDir() + "/Config/Schema/Tiny.xsd");

    // Found in no folder: not valid, without a message.
    LogCapture log;
    EXPECT_FALSE(doc.LoadFromString(Document(Location(" Missing.xsd"), "1"), true));
    EXPECT_TRUE(log.Records().empty());
}

TEST(Xml2Schema, SchemaLocationValues)
{
    InstallTinySchema();
    struct Case {
        std::string separatorAndName;
        const char* value;     // "twelve" is rejected by the schema, "12" accepted
        const char* fileName;  // the file name taken from the value
        bool valid;
        const char* message;   // an error logged on the way, or null
    };
    const Case cases[] = {
        {" Tiny.xsd", "twelve", "Tiny.xsd", false, nullptr},
        // A tab separates as well (a reference: the parser turns a raw tab into a space).
        {"&#9;Tiny.xsd", "twelve", "Tiny.xsd", false, nullptr},
        // A second lone space is part of the name, which is then not found.
        {"  Tiny.xsd", "12", " Tiny.xsd", false, nullptr},
        {" Tiny .xsd", "12", "Tiny .xsd", false, nullptr},
        // Malformed values count as valid after their message.
        {" &#9;Tiny.xsd", "twelve", "", true, "has invalid format"},
        {" Tiny.xsd &#9;x", "twelve", "", true, "has invalid format"},
        {"", "twelve", "", true, "has invalid format"},
        // Only bare names are looked up: nothing outside the schema folders is read, even
        // where the path leads back to an existing schema.
        {" ../Schema/Tiny.xsd", "12", "../Schema/Tiny.xsd", false, "is not a bare file name"},
        {" sub/Tiny.xsd", "12", "sub/Tiny.xsd", false, "is not a bare file name"},
        {" ..", "12", "..", false, "is not a bare file name"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Xml2Document doc;
        EXPECT_EQ(doc.LoadFromString(Document(Location(c.separatorAndName), c.value), true), c.valid)
            << "'" << c.separatorAndName << "'";
        EXPECT_EQ(Xml2Schema(&doc).GetSchemaFileName().utf8_string(), c.fileName);
        if (c.message) {
            EXPECT_TRUE(log.Contains(wxLOG_Error, c.message)) << c.separatorAndName;
        }
    }

    LogCapture log;
    Xml2Document doc;
    EXPECT_TRUE(doc.LoadFromString(Document("", "twelve"), true));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Xml2Schema::HasSchema attribute schemaLocation in results is empty"));
}

TEST(Xml2Schema, DocumentsWithoutSchemaAndCleanup)
{
    Xml2Document empty;
    Xml2Schema schema(&empty);
    LogCapture log;
    EXPECT_TRUE(schema.GetSchemaLocation().empty());
    EXPECT_TRUE(schema.Validate());
    EXPECT_TRUE(schema.IsValid());
    EXPECT_TRUE(log.Records().empty());

    EXPECT_TRUE(Xml2Schema::Cleanup());
    EXPECT_TRUE(Xml2Schema::Cleanup());
    InstallTinySchema();
    Xml2Document doc;  // the folder list is built again
    EXPECT_FALSE(doc.LoadFromString(Document(Location(" Tiny.xsd"), "twelve"), true));
}

TEST(Xml2Schema, SetSchemaOnADocumentThatIsNotOk)
{
    Xml2Document doc;
    doc.LoadFromString("<results><a/>");
    EXPECT_FALSE(doc.SetSchema("Results.xsd"));
    EXPECT_TRUE(doc.ToString(false).empty());
    Xml2Document rootless;
    EXPECT_FALSE(rootless.SetSchema("Results.xsd"));
}
