/*
 * Validates a loaded document against the XML Schema file named by its root's schemaLocation
 * attribute. The folder list is shared across the file: the first constructor builds it and
 * Cleanup frees it, so FindSchemaFile finds nothing between Cleanup and the next construction.
 * Validate runs GetSchemaLocation, ParseSchemaLocation and FindSchemaFile in turn, then a libxml2
 * parser context, parsed schema and validation context, each freed by its deleter when Validate
 * returns.
 */
#include "common/Xml2Schema.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "common/Xml2ErrorHandler.h"
#include "common/XmlText.h"

#include <libxml/xmlschemas.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <memory>
#include <vector>

namespace {

// Split at ':' before expansion, so that a ':' in an expanded folder cannot split it.
const char kSchemaFolders[] = "%BENCHMARK_DIR%/Config/Schema:../Config/Schema:../../Config/Schema:.";

// Null until the first checker is built and again after Cleanup; holds the expanded folders in
// search order.
std::unique_ptr<std::vector<wxString>> folders;

void BuildFolders()
{
    if (folders)
        return;
    folders = std::make_unique<std::vector<wxString>>();
    wxStringTokenizer tokens(kSchemaFolders, ":", wxTOKEN_DEFAULT);
    while (tokens.HasMoreTokens()) {
        const wxString part = tokens.GetNextToken();
        // Drops empty parts, such as the one between the colons of "a::b".
        if (!part.empty())
            folders->push_back(ExpandEnvVars(part));
    }
}

struct ParserContextDeleter {
    void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
};
struct SchemaDeleter {
    void operator()(xmlSchema* p) const { xmlSchemaFree(p); }
};
struct ValidContextDeleter {
    void operator()(xmlSchemaValidCtxt* p) const { xmlSchemaFreeValidCtxt(p); }
};

}  // namespace

Xml2Schema::Xml2Schema(const Xml2Document* document) : document_(document)
{
    BuildFolders();
}

Xml2Schema::~Xml2Schema()
{
    document_ = nullptr;
    valid_ = false;
}

bool Xml2Schema::Cleanup()
{
    folders.reset();
    return true;
}

wxString Xml2Schema::GetSchemaLocation() const
{
    // Without a document or a parsed tree there is nothing to read, which HasSchema treats as
    // naming no schema.
    if (!document_ || !document_->GetDocument())
        return wxString();
    xmlNodePtr root = xmlDocGetRootElement(document_->GetDocument());
    if (!root)
        return wxString();
    // The result is a libxml2 copy freed by XmlString; null means the attribute is absent.
    XmlString value(xmlGetProp(root, BAD_CAST "schemaLocation"));
    if (!value)
        return wxString();
    const wxString text = Utf8ToString(value.get());
    // A present but empty value is logged, then reported like a missing one.
    if (text.empty()) {
        wxLogError("Xml2Schema::HasSchema attribute %s in %s is empty", "schemaLocation",
                   Utf8ToString(root->name));
        return wxString();
    }
    return text;
}

bool Xml2Schema::ParseSchemaLocation(const wxString& value, wxString& ns, wxString& fileName)
{
    if (value.empty())
        return false;
    // Example: "urn:x results.xsd" has its first space at index 5, giving "urn:x" and
    // "results.xsd"; a value with no space or tab is rejected.
    const size_t separator = value.find_first_of(" \t");
    if (separator == wxString::npos)
        return false;
    if (value.find(" \t", separator) != wxString::npos)
        return false;
    ns = value.substr(0, separator);
    fileName = value.substr(separator + 1);
    return true;
}

bool Xml2Schema::HasSchema() const
{
    const wxString value = GetSchemaLocation();
    if (value.empty())
        return false;
    wxString ns;
    wxString fileName;
    // A value that is present but will not split is logged and counts as no schema, so Validate
    // then reports the document valid.
    if (!ParseSchemaLocation(value, ns, fileName)) {
        xmlNodePtr root = xmlDocGetRootElement(document_->GetDocument());
        wxLogError("Xml2Schema::HasSchema attribute %s in %s has invalid format: '%s'",
                   "schemaLocation", Utf8ToString(root->name), value);
        return false;
    }
    return true;
}

wxString Xml2Schema::GetSchemaFileName() const
{
    wxString ns;
    wxString fileName;
    if (!ParseSchemaLocation(GetSchemaLocation(), ns, fileName))
        return wxString();
    return fileName;
}

wxString Xml2Schema::FindSchemaFile(const wxString& fileName) const
{
    // Nothing is found after Cleanup, with an empty folder list, or for an empty name, which
    // GetSchemaFileName gives for a malformed value.
    if (!folders || folders->empty() || fileName.empty())
        return wxString();
    // The name comes from the document: only a bare name may be joined to the schema folders.
    if (fileName.find_first_of("/\\") != wxString::npos ||
        fileName.Contains("..")) {
        wxLogError("Xml2Schema::FindSchemaFile schema file name '%s' is not a bare file name",
                   fileName);
        return wxString();
    }
    // Relative folders resolve against the working directory at the time of the call.
    for (const wxString& folder : *folders) {
        const wxFileName path(folder, fileName);
        if (path.FileExists())
            return path.GetFullPath();
    }
    return wxString();
}

bool Xml2Schema::Validate()
{
    // The verdict is reset first, so every early failure below leaves IsValid false.
    valid_ = false;
    if (!HasSchema()) {
        valid_ = true;
        return valid_;
    }
    // A schema that is named but not found fails validation rather than being skipped.
    const wxString path = FindSchemaFile(GetSchemaFileName());
    if (path.empty())
        return false;

    std::unique_ptr<xmlSchemaParserCtxt, ParserContextDeleter> parser(
        xmlSchemaNewParserCtxt(path.utf8_str().data()));
    if (!parser)
        return false;
    xmlSchemaSetParserErrors(parser.get(), Xml2SchemaErrorHandler, Xml2SchemaErrorHandler, nullptr);
    std::unique_ptr<xmlSchema, SchemaDeleter> schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return false;

    std::unique_ptr<xmlSchemaValidCtxt, ValidContextDeleter> validator(
        xmlSchemaNewValidCtxt(schema.get()));
    if (!validator)
        return false;
    xmlSchemaSetValidErrors(validator.get(), Xml2SchemaErrorHandler, Xml2SchemaErrorHandler, nullptr);
    // xmlSchemaValidateDoc gives 0 for a valid document, a positive code for an invalid one and -1
    // for an internal error; only 0 counts as valid.
    valid_ = xmlSchemaValidateDoc(validator.get(), document_->GetDocument()) == 0;
    return valid_;
}
