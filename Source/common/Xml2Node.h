#pragma once

#include <libxml/tree.h>
#include <wx/string.h>

#include <cstdint>

class Xml2Document;

/// A handle on one node of an XML document, or the owner of a free-standing node.
///
/// A handle behaves like a pointer: copying it shares the node, and the node operations are
/// const because they change the node, not the handle. A handle owns its node only when the
/// node belongs to no document and no tree: a copy made by CopyFrom, the previous root handed
/// back by Xml2Document::SetRootNode, or a node taken out with RemoveChild. The owner frees the
/// node when it goes; moving an owner moves the ownership, copying it never does. Every other
/// handle (navigation, creation under a parent, selections) only refers to its node, so it
/// must not outlive the document.
///
/// Text that comes from outside the program (names, messages, translations, values read from
/// the machine) goes in with SetText, AddTextChild, AddText or AddCData, which keep it literal.
/// SetContent and AddChild with a text take the program's own markup: character and entity
/// references in it are resolved, so "&nbsp;" stays a reference and "a &amp; b" becomes a & b.
/// Whichever way text goes in, a character XML 1.0 cannot carry becomes U+FFFD on the way
/// (XmlCarriableText), so the tree, its signed canonical form and the saved text agree.
class Xml2Node {
public:
    /// An empty handle.
    Xml2Node();

    /// A handle that refers to the node without owning it.
    explicit Xml2Node(xmlNodePtr node);

    /// A new element of that name belonging to the document, not yet linked into its tree
    /// (make it the root with Xml2Document::SetRootNode); empty when the document holds none.
    Xml2Node(const Xml2Document& document, const wxString& name);

    Xml2Node(const Xml2Node& other);
    Xml2Node(Xml2Node&& other) noexcept;
    Xml2Node& operator=(const Xml2Node& other);
    Xml2Node& operator=(Xml2Node&& other) noexcept;
    ~Xml2Node();

    /// True when the handle holds a node.
    bool IsOk() const { return node_ != nullptr; }

    /// The libxml2 node, for the XML layer's own classes.
    xmlNodePtr GetXmlNode() const { return node_; }

    /// True when this handle frees its node when it goes.
    bool OwnsNode() const { return owns_; }

    /// The node's name (without prefix).
    wxString GetName() const;

    /// Renames the node.
    void SetName(const wxString& name) const;

    /// The text of the node and all its descendants. Both flag values read UTF-8 here.
    wxString GetContent(bool utf8 = true) const;

    /// Replaces the node's content by the program's markup (references are resolved); an
    /// empty text removes the content.
    void SetContent(const wxString& text) const;

    /// Replaces the node's content by one literal text node (nothing for an empty text).
    void SetText(const wxString& text) const;

    /// The value of the attribute with that name in whatever namespace, or the default.
    wxString GetAttribute(const wxString& name, const wxString& defaultValue = wxString()) const;

    /// True when the node has an attribute with that name in whatever namespace.
    bool HasAttribute(const wxString& name) const;

    /// Adds an attribute (literal value) without looking for an existing one, in the namespace
    /// that the prefix is bound to here (none for an empty or unbound prefix); returns this node.
    Xml2Node AddAttribute(const wxString& name, const wxString& value,
                          const wxString& prefix = wxString()) const;

    /// Sets the attribute of that name (literal value), adding it without namespace when it
    /// does not exist; returns this node.
    Xml2Node SetAttribute(const wxString& name, const wxString& value) const;

    /// Appends a new element in this node's namespace, holding the text as markup; returns it.
    Xml2Node AddChild(const wxString& name, const wxString& text = wxString()) const;

    /// Appends a new element in this node's namespace, holding the text literally; returns it.
    Xml2Node AddTextChild(const wxString& name, const wxString& text) const;

    /// Appends a literal text node (merged into a text node just before it); returns it.
    Xml2Node AddText(const wxString& text) const;

    /// Appends a CDATA section holding the text in UTF-8 (both flag values), its line ends as
    /// a reader gets them back (CR LF and CR become LF); returns it.
    Xml2Node AddCData(const wxString& text, bool utf8 = true) const;

    /// Appends a deep copy of the node and then puts every element below this node, old and
    /// new, into this node's namespace; returns the copy.
    Xml2Node AddChildCopy(const Xml2Node& node) const;

    /// Declares a namespace on this node (an empty prefix declares the default namespace).
    bool AddNamespace(const wxString& uri, const wxString& prefix) const;

    /// Puts this node into the namespace with that URI in scope here; nothing when none is.
    void SetNamespaceByHref(const wxString& uri) const;

    /// Puts every element below this node, depth first, into the namespace (none for null).
    void SetNamespaceRecursive(xmlNsPtr ns) const;

    /// Makes this handle the owner of a deep, free-standing copy of the node (the copy it
    /// owned before is freed); empty when the node is empty.
    void CopyFrom(const Xml2Node& node);

    /// The first child node, of any type.
    Xml2Node GetChildren() const;

    /// The next sibling node.
    Xml2Node GetNext() const;

    /// The parent node; empty for the root element and for nodes outside a tree.
    Xml2Node GetParent() const;

    /// The number of child nodes of any type.
    int32_t GetChildCount() const;

    /// True when the node is a CDATA section.
    bool IsCData() const;

    /// Unlinks the child from its tree; the child's handle then owns it and frees it when it
    /// goes (or hands it to Xml2Document::SetRootNode).
    void RemoveChild(Xml2Node& child) const;

    /// Unlinks the child from its tree and frees it.
    void RemoveChild(Xml2Node&& child) const;

private:
    friend class Xml2Document;

    // A handle that owns a node outside any document and tree.
    static Xml2Node Owning(xmlNodePtr node);

    // Frees the node when this handle owns it (unless the handle is about to point at a node
    // inside it), and empties the handle.
    void Release(const xmlNode* next = nullptr);

    xmlNodePtr node_ = nullptr;
    bool owns_ = false;
};
