#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>

class Xml2Document;

/// The machine's description of each project: the system-description document (stored as its
/// XML text) and the power-configuration text collected with it, and the translation of a
/// description's names between two interface languages.
class Sysinfo {
public:
    /// Resets the table class: it keeps no state, so there is nothing to do; 0.
    static int32_t CreateInstance() { return 0; }

    /// Stores the project's description, in the named interface language; 0, or -1 when it
    /// could not be stored.
    static int32_t Insert(int32_t projectId, const Xml2Document& description, const wxString& language,
                          const wxString& powercfg);

    /// A new document holding the project's stored description: empty (no root) when there is
    /// none or it cannot be read, not ok when the stored text does not parse.
    static std::unique_ptr<Xml2Document> GetXml(int32_t projectId);

    /// Replaces the project's stored description; 0 (also when the project has none), or -1
    /// when the statement did not complete.
    static int32_t UpdateXml(int32_t projectId, const Xml2Document& description);

    /// Translates every element name, every non-empty "name" attribute and every non-empty
    /// CDATA text of the document from one interface language into another (case-sensitive);
    /// texts without a translation stay, and so does an element name whose translation is no
    /// valid XML name. 0, or -1 when the document has no root element.
    static int32_t TranslateXml(Xml2Document& description, const wxString& source, const wxString& target);

    Sysinfo() = delete;
};
