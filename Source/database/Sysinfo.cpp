/*
 * Stores each project's system description as XML text together with its power-configuration text.
 * Insert writes a new row, GetXml loads it back into a new document, and UpdateXml replaces the
 * text. TranslateXml passes the root to TranslateNode, which walks the tree depth-first and runs
 * Language::Translate on element names, "name" attributes and CDATA texts.
 */
#include "database/Sysinfo.h"

#include "common/Xml2Document.h"
#include "database/Language.h"
#include "database/TableQuery.h"

#include <libxml/tree.h>

namespace {

// The recursion stops at the first child that returns non-zero. Because children are visited only
// while IsOk holds, in practice only an invalid root gives -1.
int32_t TranslateNode(const Xml2Node& node, const wxString& source, const wxString& target)
{
    if (!node.IsOk())
        return -1;
    const wxString name = node.GetName();
    if (!name.empty()) {
        // A translated name that is no XML name (a blank in it, say) would make the stored
        // description unreadable; such an element keeps its name.
        const wxString translated = Language::Translate(name, source, target, true);
        // libxml2 expects xmlChar bytes, so the candidate name is checked in its UTF-8 form.
        const std::string bytes = translated.utf8_string();
        // xmlValidateName returns 0 for a valid name; passing 0 as its second argument means
        // blanks are not allowed.
        if (translated != name && xmlValidateName(reinterpret_cast<const xmlChar*>(bytes.c_str()), 0) == 0)
            node.SetName(translated);
    }
    const wxString attribute = node.GetAttribute("name");
    if (!attribute.empty())
        node.SetAttribute("name", Language::Translate(attribute, source, target, true));
    // Only CDATA nodes have their text translated; plain text nodes are not changed.
    if (node.IsCData()) {
        const wxString content = node.GetContent(true);
        if (!content.empty())
            node.SetText(Language::Translate(content, source, target, true));
    }
    for (Xml2Node child = node.GetChildren(); child.IsOk(); child = child.GetNext()) {
        const int32_t rc = TranslateNode(child, source, target);
        if (rc != 0)
            return rc;
    }
    return 0;
}

}  // namespace

int32_t Sysinfo::Insert(int32_t projectId, const Xml2Document& description, const wxString& language,
                        const wxString& powercfg)
{
    // Insert binds the description as text, while UpdateXml binds its UTF-8 bytes as a blob.
    return TableQuery::Write("INSERT INTO sysinfo (project_id, language, xml, powercfg) VALUES (?1, ?2, ?3, ?4)",
                             {projectId, language, description.ToString(false), powercfg});
}

std::unique_ptr<Xml2Document> Sysinfo::GetXml(int32_t projectId)
{
    auto description = std::make_unique<Xml2Document>();
    const wxString text = TableQuery::String("SELECT xml FROM sysinfo WHERE project_id = ?1", {projectId});
    // An empty result, from a missing row or a failed read, leaves the document without a root.
    if (!text.empty())
        description->LoadFromString(text, false);
    return description;
}

int32_t Sysinfo::UpdateXml(int32_t projectId, const Xml2Document& description)
{
    const std::string bytes = description.ToString(false).utf8_string();
    return TableQuery::Write("UPDATE sysinfo SET xml = ?1 WHERE project_id = ?2", {SqlBlob(bytes), projectId});
}

int32_t Sysinfo::TranslateXml(Xml2Document& description, const wxString& source, const wxString& target)
{
    return TranslateNode(description.GetRootNode(), source, target);
}
