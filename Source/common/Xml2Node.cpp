#include "common/Xml2Node.h"

#include "common/Xml2Document.h"
#include "common/XmlText.h"

#include <string>

namespace {

const xmlChar* Bytes(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Nodes that a handle may stand for. Document and namespace nodes are libxml2 structures of
// another shape; treating them as nodes (freeing, copying, unlinking) would corrupt memory.
bool IsTreeNode(const xmlNode* node)
{
    if (!node)
        return false;
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
    case XML_NAMESPACE_DECL:
    case XML_DTD_NODE:
        return false;
    default:
        return true;
    }
}

// Appends the new node as the parent's last child and returns the node that now holds it
// (libxml2 merges a text node into a text node before it and frees it); frees the new node
// and gives null when it cannot be added.
xmlNodePtr Append(xmlNodePtr parent, xmlNodePtr node)
{
    if (!node)
        return nullptr;
    xmlNodePtr added = xmlAddChild(parent, node);
    if (!added)
        xmlFreeNode(node);
    return added;
}

// Markup may spell a character that XML cannot carry as a reference ("&#1;"), which libxml2
// resolves into the tree as it is; the resolved text nodes get the same replacement as text.
void CleanResolvedText(xmlNodePtr node)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_TEXT_NODE || !child->content)
            continue;
        const wxString text = Utf8ToString(child->content);
        const wxString carriable = XmlCarriableText(text);
        if (carriable != text)
            xmlNodeSetContent(child, Bytes(carriable.utf8_string()));
    }
}

bool IsWithin(const xmlNode* node, const xmlNode* ancestor)
{
    for (; node; node = node->parent)
        if (node == ancestor)
            return true;
    return false;
}

}  // namespace

Xml2Node::Xml2Node() = default;

Xml2Node::Xml2Node(xmlNodePtr node) : node_(node) {}

Xml2Node::Xml2Node(const Xml2Document& document, const wxString& name)
{
    // Without a document the new element would belong to nothing and never be freed.
    if (document.GetDocument() && !name.empty())
        node_ = xmlNewDocNode(document.GetDocument(), nullptr, Bytes(name.utf8_string()), nullptr);
}

Xml2Node::Xml2Node(const Xml2Node& other) : node_(other.node_) {}

Xml2Node::Xml2Node(Xml2Node&& other) noexcept : node_(other.node_), owns_(other.owns_)
{
    other.node_ = nullptr;
    other.owns_ = false;
}

Xml2Node& Xml2Node::operator=(const Xml2Node& other)
{
    if (other.node_ != node_) {
        Release(other.node_);
        node_ = other.node_;
    }
    return *this;
}

Xml2Node& Xml2Node::operator=(Xml2Node&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.node_ == node_) {
        owns_ = owns_ || other.owns_;
    } else {
        Release(other.node_);
        node_ = other.node_;
        owns_ = other.owns_;
    }
    other.node_ = nullptr;
    other.owns_ = false;
    return *this;
}

Xml2Node::~Xml2Node()
{
    Release();
}

Xml2Node Xml2Node::Owning(xmlNodePtr node)
{
    Xml2Node handle(node);
    handle.owns_ = node != nullptr;
    return handle;
}

void Xml2Node::Release(const xmlNode* next)
{
    // A handle that owns a copy and is pointed at a node inside that copy leaves the copy
    // alive: freeing it would leave the handle dangling.
    if (owns_ && node_ && !IsWithin(next, node_))
        xmlFreeNode(node_);
    node_ = nullptr;
    owns_ = false;
}

wxString Xml2Node::GetName() const
{
    return node_ ? Utf8ToString(node_->name) : wxString();
}

void Xml2Node::SetName(const wxString& name) const
{
    if (node_ && !name.empty())
        xmlNodeSetName(node_, Bytes(name.utf8_string()));
}

wxString Xml2Node::GetContent(bool) const
{
    if (!node_)
        return wxString();
    XmlString content(xmlNodeGetContent(node_));
    return Utf8ToString(content.get());
}

void Xml2Node::SetContent(const wxString& text) const
{
    if (!node_)
        return;
    if (text.empty()) {
        xmlNodeSetContent(node_, nullptr);
        return;
    }
    xmlNodeSetContent(node_, Bytes(XmlCarriableUtf8(text)));
    CleanResolvedText(node_);
}

void Xml2Node::SetText(const wxString& text) const
{
    if (!node_)
        return;
    const std::string utf8 = XmlCarriableUtf8(text);
    if (node_->type != XML_ELEMENT_NODE && node_->type != XML_ATTRIBUTE_NODE) {
        // Text, CDATA, comments and processing instructions keep their content literally.
        xmlNodeSetContent(node_, text.empty() ? nullptr : Bytes(utf8));
        return;
    }
    xmlNodeSetContent(node_, nullptr);
    if (!text.empty())
        xmlAddChild(node_, xmlNewDocText(node_->doc, Bytes(utf8)));
}

wxString Xml2Node::GetAttribute(const wxString& name, const wxString& defaultValue) const
{
    if (!node_)
        return wxString();
    XmlString value(xmlGetProp(node_, Bytes(name.utf8_string())));
    return value ? Utf8ToString(value.get()) : defaultValue;
}

bool Xml2Node::HasAttribute(const wxString& name) const
{
    if (!node_)
        return false;
    XmlString value(xmlGetProp(node_, Bytes(name.utf8_string())));
    return value != nullptr;
}

Xml2Node Xml2Node::AddAttribute(const wxString& name, const wxString& value,
                                const wxString& prefix) const
{
    if (!node_ || node_->type != XML_ELEMENT_NODE || name.empty())
        return Xml2Node();
    const std::string utf8Name = name.utf8_string();
    const std::string utf8Value = XmlCarriableUtf8(value);
    if (prefix.empty()) {
        xmlNewProp(node_, Bytes(utf8Name), Bytes(utf8Value));
    } else {
        xmlNsPtr ns = xmlSearchNs(node_->doc, node_, Bytes(prefix.utf8_string()));
        xmlNewNsProp(node_, ns, Bytes(utf8Name), Bytes(utf8Value));
    }
    return Xml2Node(node_);
}

Xml2Node Xml2Node::SetAttribute(const wxString& name, const wxString& value) const
{
    if (!node_ || node_->type != XML_ELEMENT_NODE || name.empty())
        return Xml2Node();
    const std::string utf8Name = name.utf8_string();
    const std::string utf8Value = XmlCarriableUtf8(value);
    if (xmlHasProp(node_, Bytes(utf8Name)))
        xmlSetProp(node_, Bytes(utf8Name), Bytes(utf8Value));
    else
        xmlNewProp(node_, Bytes(utf8Name), Bytes(utf8Value));
    return Xml2Node(node_);
}

Xml2Node Xml2Node::AddChild(const wxString& name, const wxString& text) const
{
    if (!node_ || name.empty())
        return Xml2Node();
    xmlNodePtr child =
        Append(node_, xmlNewDocNode(node_->doc, node_->ns, Bytes(name.utf8_string()), nullptr));
    if (!child)
        return Xml2Node();
    // Set once linked, so that references resolve against this document's entities.
    if (!text.empty()) {
        xmlNodeSetContent(child, Bytes(XmlCarriableUtf8(text)));
        CleanResolvedText(child);
    }
    return Xml2Node(child);
}

Xml2Node Xml2Node::AddTextChild(const wxString& name, const wxString& text) const
{
    if (!node_ || name.empty())
        return Xml2Node();
    const std::string utf8 = XmlCarriableUtf8(text);
    return Xml2Node(xmlNewTextChild(node_, node_->ns, Bytes(name.utf8_string()),
                                    text.empty() ? nullptr : Bytes(utf8)));
}

Xml2Node Xml2Node::AddText(const wxString& text) const
{
    if (!node_)
        return Xml2Node();
    return Xml2Node(Append(node_, xmlNewDocText(node_->doc, Bytes(XmlCarriableUtf8(text)))));
}

Xml2Node Xml2Node::AddCData(const wxString& text, bool) const
{
    if (!node_)
        return Xml2Node();
    const std::string utf8 = XmlCarriableCDataUtf8(text);
    // The length is in bytes: a count of characters would cut text outside ASCII.
    return Xml2Node(
        Append(node_, xmlNewCDataBlock(node_->doc, Bytes(utf8), static_cast<int>(utf8.size()))));
}

Xml2Node Xml2Node::AddChildCopy(const Xml2Node& node) const
{
    if (!node_ || !IsTreeNode(node.node_))
        return Xml2Node();
    xmlNodePtr added = Append(node_, xmlCopyNode(node.node_, 1));
    if (!added)
        return Xml2Node();
    SetNamespaceRecursive(node_->ns);
    return Xml2Node(added);
}

bool Xml2Node::AddNamespace(const wxString& uri, const wxString& prefix) const
{
    if (!node_ || node_->type != XML_ELEMENT_NODE)
        return false;
    const std::string utf8Prefix = prefix.utf8_string();
    return xmlNewNs(node_, Bytes(uri.utf8_string()), prefix.empty() ? nullptr : Bytes(utf8Prefix)) !=
           nullptr;
}

void Xml2Node::SetNamespaceByHref(const wxString& uri) const
{
    if (!node_)
        return;
    xmlNsPtr ns = xmlSearchNsByHref(node_->doc, node_, Bytes(uri.utf8_string()));
    if (ns)
        xmlSetNs(node_, ns);
}

void Xml2Node::SetNamespaceRecursive(xmlNsPtr ns) const
{
    if (!node_)
        return;
    for (xmlNodePtr child = node_->children; child; child = child->next) {
        xmlSetNs(child, ns);  // changes elements only
        Xml2Node(child).SetNamespaceRecursive(ns);
    }
}

void Xml2Node::CopyFrom(const Xml2Node& node)
{
    // Copy first: the source may lie inside the copy this handle owns now.
    xmlNodePtr copy = IsTreeNode(node.node_) ? xmlCopyNode(node.node_, 1) : nullptr;
    Release();
    node_ = copy;
    owns_ = copy != nullptr;
}

Xml2Node Xml2Node::GetChildren() const
{
    return node_ ? Xml2Node(node_->children) : Xml2Node();
}

Xml2Node Xml2Node::GetNext() const
{
    return node_ ? Xml2Node(node_->next) : Xml2Node();
}

Xml2Node Xml2Node::GetParent() const
{
    if (!node_ || !IsTreeNode(node_->parent))
        return Xml2Node();
    return Xml2Node(node_->parent);
}

int32_t Xml2Node::GetChildCount() const
{
    int32_t count = 0;
    if (node_)
        for (xmlNodePtr child = node_->children; child; child = child->next)
            ++count;
    return count;
}

bool Xml2Node::IsCData() const
{
    return node_ && node_->type == XML_CDATA_SECTION_NODE;
}

void Xml2Node::RemoveChild(Xml2Node& child) const
{
    if (!node_ || !IsTreeNode(child.node_) || child.owns_)
        return;
    // Already outside every document and tree: some handle owns it.
    if (!child.node_->parent && !child.node_->doc)
        return;
    xmlUnlinkNode(child.node_);
    // Detached from the document as well, so that freeing it never reaches a document that
    // may be gone by then.
    xmlSetTreeDoc(child.node_, nullptr);
    child.owns_ = true;
}

void Xml2Node::RemoveChild(Xml2Node&& child) const
{
    RemoveChild(child);
}
