#pragma once

#include "common/Xml2Node.h"
#include "common/Xml2NodeArray.h"

#include <libxml/tree.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/string.h>

/// One XML document over libxml2: the XML values of message records, the system description,
/// the results document, the report markup and images carried as XML.
///
/// Paths and queries are written without namespace prefixes. When the root element is in a
/// default namespace, every query is rewritten so that its steps use the prefix "halvren",
/// bound to SystemNamespaceUri (see PrefixQuery). Rule for callers: no numeric predicates and
/// no attribute steps in queries on such a document; they fail to evaluate once rewritten.
///
/// Parsing never reaches the network, and whitespace-only text between elements is dropped.
///
/// SetNodeContent and CreateNode take the program's own markup (references resolve);
/// SetNodeText takes text from outside the program and keeps it literal.
class Xml2Document {
public:
    /// An empty document (no root element, version "1.0") that is ok.
    Xml2Document();
    ~Xml2Document();
    Xml2Document(const Xml2Document&) = delete;
    Xml2Document& operator=(const Xml2Document&) = delete;

    /// Parses the text (always as UTF-8, whatever it declares) in place of the document held;
    /// with validate, the document must also match the schema it names. Returns IsOk().
    bool LoadFromString(const wxString& text, bool validate = false);

    /// Parses the file in place of the document held, with the encoding field as the encoding
    /// override; with validate, the document must also match its schema. Returns IsOk().
    bool LoadFromFile(const wxFileName& file, bool validate = false);

    /// True when a document is held and the last validation (if any) passed.
    bool IsOk() const;

    /// Sets the encoding field: the override of the next file load and the output encoding of
    /// the formatted text.
    void SetEncoding(const wxString& name);

    /// The encoding field; after a load, the encoding that the document declares.
    wxString GetEncoding() const { return encoding_; }

    /// Sets the document's XML version.
    void SetVersion(const wxString& version);

    /// The root element; empty when there is none.
    Xml2Node GetRootNode() const;

    /// Makes the element the root and returns the previous root, which the returned handle
    /// owns (it is freed when dropped). The given handle then refers to the document's root;
    /// if it owned its node, the document owns it now.
    Xml2Node SetRootNode(Xml2Node& node);

    /// The document as text: exclusive canonical form (C14N 1.0 without comments) or the
    /// formatted text with an XML declaration and two blanks of indentation per level.
    wxString ToString(bool canonical = false) const;

    /// The first node that the path selects; empty when none does.
    Xml2Node GetNode(const wxString& path) const;

    /// The first node that the expression selects from the context node (none for an empty
    /// handle); empty when none does or the expression fails.
    Xml2Node XPath(const Xml2Node& context, const wxString& expression) const;

    /// Every node that the expression selects from the context node, in document order.
    Xml2NodeArray SelectNodes(const Xml2Node& context, const wxString& expression) const;

    /// Every node that the expression selects, without context node.
    Xml2NodeArray SelectDocumentNodes(const wxString& expression) const;

    /// Makes sure that the element path exists, creating missing elements below the root (the
    /// last one holding the text as markup); an existing element keeps its content. The root
    /// element is never created.
    bool CreateNode(const wxString& path, const wxString& text);

    /// Creates the element path when needed and replaces the element's content by the markup
    /// text (references resolve: for the program's own markup only).
    bool SetNodeContent(const wxString& path, const wxString& text);

    /// Creates the element path when needed and replaces the element's content by the text,
    /// kept literal: for names, messages, translations and values from outside the program.
    bool SetNodeText(const wxString& path, const wxString& text);

    /// Puts the root element into the system namespace and names the schema file in its
    /// xsi:schemaLocation attribute. Call it before adding children to the root.
    bool SetSchema(const wxString& fileName);

    /// Replaces the document by an image document holding the picture as base64 JPEG; with
    /// validate, the ok flag becomes the validation verdict.
    bool FromImage(const wxImage& image, bool validate);

    /// The picture of an image document; an invalid image on any failure.
    wxImage ToImage() const;

    /// Signs the document in place: the root's last child "signature" holds the SHA-256 digest
    /// of the exclusive canonical form taken while it held the value keyed from the key.
    bool Sign(const wxString& key);

    /// The libxml2 document, for the XML layer's own classes; null when none is held.
    xmlDocPtr GetDocument() const { return document_; }

    /// The expression as it is evaluated on a document whose root element is in a default
    /// namespace: "/" steps and "[" predicates get the prefix "halvren:" unless they begin
    /// with "text()" or "@", and so does the start unless it is "/" or ".".
    static wxString PrefixQuery(const wxString& expression);

private:
    // Replaces the document held (freeing the old one).
    void Replace(xmlDocPtr document);

    // Takes the document's declared encoding and, when asked, the validation verdict.
    void AfterLoad(bool validate);

    // The node set of the expression; reports as the given method.
    Xml2NodeArray Evaluate(const Xml2Node& context, const wxString& expression,
                           const char* method, bool firstOnly) const;

    // SetNodeContent and SetNodeText: the node is found or created, then filled.
    bool FillNode(const wxString& path, const wxString& text, bool literal, const char* method);

    xmlDocPtr document_ = nullptr;
    wxString encoding_;
    bool ok_ = true;
};
