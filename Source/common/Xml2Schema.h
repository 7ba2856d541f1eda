#pragma once

#include <wx/string.h>

class Xml2Document;

/// Checks a document against the W3C XML Schema that its root element names in its
/// "schemaLocation" attribute ("<namespace> <file name>"). The file is looked up by its bare
/// name in the install's schema folders ("%BENCHMARK_DIR%/Config/Schema", then
/// "../Config/Schema", "../../Config/Schema" and "." from the working directory); nothing is
/// ever fetched. A document that names no schema, or names it in a malformed way, counts as
/// valid; one whose schema is missing or refused does not.
class Xml2Schema {
public:
    /// A checker for the document (not owned); builds the schema folder list when needed.
    explicit Xml2Schema(const Xml2Document* document);
    ~Xml2Schema();
    Xml2Schema(const Xml2Schema&) = delete;
    Xml2Schema& operator=(const Xml2Schema&) = delete;

    /// Validates the document against its schema; the verdict is also kept (IsValid).
    bool Validate();

    /// The verdict of the last validation (false before any).
    bool IsValid() const { return valid_; }

    /// True when the root element carries a well-formed schema-location value.
    bool HasSchema() const;

    /// The root element's "schemaLocation" value; empty when there is none.
    wxString GetSchemaLocation() const;

    /// Splits a schema-location value at its first space or tab into namespace and file name.
    static bool ParseSchemaLocation(const wxString& value, wxString& ns, wxString& fileName);

    /// The file-name part of the document's schema-location value; empty when it is malformed.
    wxString GetSchemaFileName() const;

    /// The full path of the file in the first schema folder that holds it; empty when none
    /// does, or when the name is not a bare file name.
    wxString FindSchemaFile(const wxString& fileName) const;

    /// Frees the schema folder list (the next checker builds it again); returns true.
    static bool Cleanup();

private:
    const Xml2Document* document_;
    bool valid_ = false;
};
