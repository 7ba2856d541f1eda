/*
 * Wraps one libxml2 document whose pointer and ok flag together decide IsOk. Every load replaces
 * the held document through Replace, then AfterLoad takes the declared encoding and, when asked,
 * the validation verdict. All queries run through Evaluate, which rewrites the expression with
 * PrefixQuery when the root element sits in a default namespace. CreateNode and FillNode build
 * missing element paths on top of GetNode. FromImage writes a "bitmap" root whose width, height
 * and datasize children ToImage checks back against the decoded JPEG, and Sign replaces the root's
 * first "signature" child with a digest of the canonical form.
 */
#include "common/Xml2Document.h"

#include "common/Digest.h"
#include "common/ShiftRegister.h"
#include "common/Xml2ErrorHandler.h"
#include "common/Xml2Schema.h"
#include "common/XmlText.h"

#include <libxml/c14n.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <wx/base64.h>
#include <wx/imagjpeg.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace {

// Whitespace-only text between elements is dropped, names are not shared in a dictionary,
// and nothing is ever fetched from the network.
constexpr int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NODICT | XML_PARSE_NONET;

// Deleters for std::unique_ptr, so that every early return in Evaluate frees the XPath context and
// result.
struct XPathContextDeleter {
    void operator()(xmlXPathContext* p) const { xmlXPathFreeContext(p); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* p) const { xmlXPathFreeObject(p); }
};

// The pointer lives only as long as the string, which is why callers keep a named std::string
// rather than passing a temporary's result along.
const xmlChar* Bytes(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// Inserts the namespace prefix after each character c of a run, unless the text after the run
// begins with the exempt text.
void PrefixAfter(wxString& expression, wxUniChar c, const wxString& exempt, const wxString& prefix)
{
    // Trace with c '/' and prefix "halvren:": "/a//b" becomes "/halvren:a//b" and then
    // "/halvren:a//halvren:b". A trailing slash also gets the prefix, because the exempt text
    // cannot match at the end.
    size_t pos = expression.find(c);
    while (pos != wxString::npos) {
        // Skips the whole run, so "//" gets one prefix after its last character instead of one
        // between the two.
        while (pos + 1 < expression.length() && expression[pos + 1] == c)
            ++pos;
        if (expression.compare(pos + 1, exempt.length(), exempt) != 0)
            expression.insert(pos + 1, prefix);
        // The search resumes inside the inserted prefix, which works only while the prefix holds
        // no c.
        pos = expression.find(c, pos + 1);
    }
}

// The formatted text as bytes in the given encoding, decoded into a wide string.
wxString DecodeDump(const char* bytes, size_t size, const wxString& encoding)
{
    // The name compares without regard to case; an empty name means the bytes are taken as UTF-8.
    if (encoding.empty() || encoding.IsSameAs("UTF-8", false) || encoding.IsSameAs("UTF8", false))
        return wxString::FromUTF8(bytes, size);
    // When wx has no converter for the name, the text is decoded as UTF-8 rather than returned
    // empty.
    wxCSConv conv(encoding);
    if (!conv.IsOk())
        return wxString::FromUTF8(bytes, size);
    return wxString(bytes, conv, size);
}

// The number at the start of an element's text, read like atoi: 0 when there is none.
long LeadingNumber(const Xml2Node& node)
{
    // Base 10, with leading blanks skipped: "640px" gives 640, and "abc" or an empty text gives 0.
    return std::strtol(node.GetContent(true).utf8_string().c_str(), nullptr, 10);
}

// Image documents need the JPEG handler even in a program that registered no image handlers.
void EnsureJpegHandler()
{
    // The handler is added only once per process, since FindHandler finds it on every later call.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

}  // namespace

Xml2Document::Xml2Document()
{
    // These settings are process-wide in libxml2, so each constructor applies them again before
    // the document exists.
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, Xml2ErrorHandler);
    // No parse and no schema load may fetch anything from the network.
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    // Fresh document with no root; ok_ starts true, so IsOk holds.
    document_ = xmlNewDoc(BAD_CAST "1.0");
}

Xml2Document::~Xml2Document()
{
    // Frees the document through the same path as every reload.
    Replace(nullptr);
}

void Xml2Document::Replace(xmlDocPtr document)
{
    // The held document is freed first, so the new pointer must not be the one held. Passing null
    // leaves no document, and IsOk turns false.
    if (document_)
        xmlFreeDoc(document_);
    document_ = document;
}

void Xml2Document::AfterLoad(bool validate)
{
    // After a load, encoding_ becomes the declared encoding, so the next ToString writes in it and
    // the next LoadFromFile uses it as its override.
    encoding_ = document_ ? Utf8ToString(document_->encoding) : wxString();
    // Without validate, ok_ keeps whatever value it had before this load.
    if (validate)
        ok_ = document_ && Xml2Schema(this).Validate();
}

bool Xml2Document::LoadFromString(const wxString& text, bool validate)
{
    // An empty text skips the parser and leaves no document, so the load reports false.
    const std::string utf8 = text.utf8_string();
    // The text reaches the parser as UTF-8 bytes, whatever its declaration says.
    Replace(utf8.empty() ? nullptr
                         : xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                         "UTF-8", kParseOptions));
    AfterLoad(validate);
    return IsOk();
}

bool Xml2Document::LoadFromFile(const wxFileName& file, bool validate)
{
    const std::string path = file.GetFullPath().utf8_string();
    // The override is whatever SetEncoding set or the previous load declared; empty lets libxml2
    // read the file's own declaration.
    const std::string encoding = encoding_.utf8_string();
    Replace(xmlReadFile(path.c_str(), encoding.empty() ? nullptr : encoding.c_str(),
                        kParseOptions));
    AfterLoad(validate);
    return IsOk();
}

bool Xml2Document::IsOk() const
{
    return document_ && ok_;
}

void Xml2Document::SetEncoding(const wxString& name)
{
    encoding_ = name;
}

void Xml2Document::SetVersion(const wxString& version)
{
    if (!IsOk())
        return;
    if (document_->version)
        xmlFree(const_cast<xmlChar*>(document_->version));
    // Frees the old version string before storing a libxml2-allocated copy; nothing changes unless
    // IsOk.
    document_->version = xmlCharStrdup(version.utf8_str().data());
}

Xml2Node Xml2Document::GetRootNode() const
{
    return IsOk() ? Xml2Node(xmlDocGetRootElement(document_)) : Xml2Node();
}

Xml2Node Xml2Document::SetRootNode(Xml2Node& node)
{
    // Only an element can become the root; anything else returns an empty handle and leaves the
    // document as it was.
    if (!document_ || !node.node_ || node.node_->type != XML_ELEMENT_NODE)
        return Xml2Node();
    xmlNodePtr previous = xmlDocGetRootElement(document_);
    // Cleared before the same-root check, so a handle to the current root never frees the
    // document's own root.
    node.owns_ = false;
    if (previous == node.node_)
        return Xml2Node();
    // xmlDocSetRootElement returns the old root, or null when there was none, which gives an empty
    // handle.
    previous = xmlDocSetRootElement(document_, node.node_);
    if (!previous)
        return Xml2Node();
    // Out of the tree now; the caller's handle frees it unless it is made a root again.
    xmlSetTreeDoc(previous, nullptr);
    return Xml2Node::Owning(previous);
}

wxString Xml2Document::ToString(bool canonical) const
{
    if (!IsOk())
        return wxString();
    // This is a global libxml2 setting, so it also affects parses done after this call.
    xmlKeepBlanksDefault(0);
    if (canonical) {
        xmlChar* bytes = nullptr;
        // Exclusive C14N over the whole document with no inclusive prefixes; the 0 drops comments.
        // XmlString frees the output on every return.
        const int size = xmlC14NDocDumpMemory(document_, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr,
                                              0, &bytes);
        XmlString owned(bytes);
        if (size < 0 || !bytes)
            return wxString();
        return wxString::FromUTF8(reinterpret_cast<const char*>(bytes), size);
    }
    const std::string encoding = encoding_.utf8_string();
    xmlChar* bytes = nullptr;
    int size = 0;
    // The final 1 turns on indentation; a null encoding writes the document's declared one.
    xmlDocDumpFormatMemoryEnc(document_, &bytes, &size, encoding.empty() ? nullptr : encoding.c_str(),
                              1);
    XmlString owned(bytes);
    if (!bytes)
        return wxString();
    // Without an output encoding libxml2 writes the document's own declared encoding.
    const wxString written = !encoding_.empty() ? encoding_ : Utf8ToString(document_->encoding);
    // Example: with encoding_ "ISO-8859-1", the dumped bytes are decoded through that converter
    // rather than as UTF-8.
    return DecodeDump(reinterpret_cast<const char*>(bytes), size, written);
}

wxString Xml2Document::PrefixQuery(const wxString& expression)
{
    // Traces: "/system/cpu[name]" becomes "/halvren:system/halvren:cpu[halvren:name]",
    // "item/text()" becomes "halvren:item/text()", and "./a" becomes "./halvren:a". "[1]" becomes
    // "[halvren:1]", which does not evaluate.
    const wxString prefix = wxString(SystemNamespacePrefix) + ":";
    wxString rewritten = expression;
    PrefixAfter(rewritten, '/', "text()", prefix);
    PrefixAfter(rewritten, '[', "@", prefix);
    if (!rewritten.StartsWith("/") && !rewritten.StartsWith("."))
        rewritten.insert(0, prefix);
    return rewritten;
}

Xml2NodeArray Xml2Document::Evaluate(const Xml2Node& context, const wxString& expression,
                                     const char* method, bool firstOnly) const
{
    Xml2NodeArray nodes;
    if (!IsOk())
        return nodes;
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> xpath(xmlXPathNewContext(document_));
    if (!xpath) {
        wxLogWarning("%s: unable to create XPath context", method);
        return nodes;
    }
    // The context node comes from the handle; an empty handle gives none.
    xpath->node = context.GetXmlNode();

    xmlNodePtr root = xmlDocGetRootElement(document_);
    if (!root) {
        wxLogWarning("%s: invalid root element", method);
        return nodes;
    }
    wxString query = expression;
    // Only a default, unprefixed namespace on the root triggers the rewrite; a prefixed namespace
    // or none leaves the expression as written.
    if (root->ns && !root->ns->prefix) {
        xmlXPathRegisterNs(xpath.get(), BAD_CAST SystemNamespacePrefix, BAD_CAST SystemNamespaceUri);
        query = PrefixQuery(expression);
    }

    const std::string utf8 = query.utf8_string();
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
        xmlXPathEvalExpression(Bytes(utf8), xpath.get()));
    if (!result) {
        wxLogWarning("%s: unable to evaluate expression '%s'", method, query);
        return nodes;
    }
    // Number, string and boolean results give an empty array, as a failed evaluation does.
    if (result->type != XPATH_NODESET || !result->nodesetval)
        return nodes;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        xmlNodePtr node = result->nodesetval->nodeTab[i];
        // Namespace nodes of a node set are copies that die with the result, and the document
        // node is no node of the tree: neither may become a handle.
        if (!node || node->type == XML_NAMESPACE_DECL || node->type == XML_DOCUMENT_NODE ||
            node->type == XML_HTML_DOCUMENT_NODE)
            continue;
        nodes.Add(node);
        // Only accepted nodes count, so skipped namespace or document nodes never end a first-only
        // search.
        if (firstOnly)
            break;
    }
    return nodes;
}

Xml2Node Xml2Document::GetNode(const wxString& path) const
{
    // No context node is given, so the path should be absolute.
    return XPath(Xml2Node(), path);
}

Xml2Node Xml2Document::XPath(const Xml2Node& context, const wxString& expression) const
{
    Xml2NodeArray nodes = Evaluate(context, expression, "Xml2Document::XPath", true);
    return nodes.IsEmpty() ? Xml2Node() : nodes[0];
}

Xml2NodeArray Xml2Document::SelectNodes(const Xml2Node& context, const wxString& expression) const
{
    return Evaluate(context, expression, "Xml2Document::SelectNodes", false);
}

Xml2NodeArray Xml2Document::SelectDocumentNodes(const wxString& expression) const
{
    return SelectNodes(Xml2Node(), expression);
}

bool Xml2Document::CreateNode(const wxString& path, const wxString& text)
{
    static const char* const method = "Xml2Document::CreateNode";
    if (!IsOk()) {
        wxLogVerbose("%s: invalid XML document", method);
        return false;
    }
    wxString trimmed = path;
    if (trimmed.EndsWith("/"))
        trimmed.RemoveLast();
    // An existing element returns true with its content untouched, so the text applies only to a
    // newly created element.
    if (GetNode(trimmed).IsOk())
        return true;

    const size_t slash = trimmed.rfind('/');
    // Example: "/root" has its last slash at 0, so a missing root fails; "root" has none and fails
    // too. "/root/a/b" splits into parent "/root/a" and name "b".
    if (slash == wxString::npos || slash == 0) {
        wxLogVerbose("%s: failed to parse path %s", method, path);
        return false;
    }
    const wxString parentPath = trimmed.substr(0, slash);
    const wxString name = trimmed.substr(slash + 1);
    Xml2Node parent = GetNode(parentPath);
    if (!parent.IsOk()) {
        // Recurses with empty text, so intermediate elements are created empty, one level per call
        // up to the existing ancestor.
        if (!CreateNode(parentPath, wxString())) {
            wxLogVerbose("%s: failed to create node %s", method, path);
            return false;
        }
        // Looked up again because the recursive call returns only success.
        parent = GetNode(parentPath);
        if (!parent.IsOk())
            return false;
    }
    // AddChild sets the text as markup once the element is linked.
    return parent.AddChild(name, text).IsOk();
}

bool Xml2Document::FillNode(const wxString& path, const wxString& text, bool literal,
                            const char* method)
{
    if (!IsOk()) {
        wxLogVerbose("%s: invalid XML document", method);
        return false;
    }
    // An existing element is found as it is; the content is then replaced below.
    if (!CreateNode(path, wxString())) {
        wxLogVerbose("%s: failed to create node %s", method, path);
        return false;
    }
    Xml2Node node = GetNode(path);
    if (!node.IsOk()) {
        wxLogVerbose("%s: failed to find node %s", method, path);
        return false;
    }
    if (literal)
        node.SetText(text);
    else
        node.SetContent(text);
    return true;
}

bool Xml2Document::SetNodeContent(const wxString& path, const wxString& text)
{
    return FillNode(path, text, false, "Xml2Document::SetNodeContent");
}

bool Xml2Document::SetNodeText(const wxString& path, const wxString& text)
{
    return FillNode(path, text, true, "Xml2Document::SetNodeText");
}

bool Xml2Document::SetSchema(const wxString& fileName)
{
    if (!IsOk())
        return false;
    Xml2Node root = GetRootNode();
    if (!root.IsOk())
        return false;
    // Elements added later through AddChild inherit the root's namespace. Children that exist
    // already keep theirs, which is why this must come before adding them.
    root.AddNamespace(SystemNamespaceUri, wxString());
    root.SetNamespaceByHref(SystemNamespaceUri);

    static const char* const kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
    xmlNodePtr node = root.GetXmlNode();
    xmlNsPtr xsi = xmlSearchNs(document_, node, BAD_CAST "xsi");
    // An existing "xsi" prefix is reused only when it is bound to the schema-instance URI;
    // otherwise it is declared on the root, and a null result ends with false.
    if (!xsi || !xmlStrEqual(xsi->href, BAD_CAST kSchemaInstance))
        xsi = xmlNewNs(node, BAD_CAST kSchemaInstance, BAD_CAST "xsi");
    if (!xsi)
        return false;
    // Set rather than added, so that naming the schema again cannot duplicate the attribute.
    const std::string value = (wxString(SystemNamespaceUri) + " " + fileName).utf8_string();
    return xmlSetNsProp(node, xsi, BAD_CAST "schemaLocation", Bytes(value)) != nullptr;
}

bool Xml2Document::FromImage(const wxImage& image, bool validate)
{
    Replace(xmlNewDoc(BAD_CAST "1.0"));
    Xml2Node root(*this, "bitmap");
    // SetRootNode hands the element to the new document.
    SetRootNode(root);

    EnsureJpegHandler();
    wxMemoryOutputStream jpeg;
    wxString base64;
    size_t size = 0;
    // An invalid image or a failed save leaves the base64 text empty and the size 0, but all four
    // elements are still written.
    if (image.IsOk() && image.SaveFile(jpeg, wxBITMAP_TYPE_JPEG)) {
        size = jpeg.GetLength();
        const wxStreamBuffer* buffer = jpeg.GetOutputStreamBuffer();
        base64 = wxBase64Encode(buffer->GetBufferStart(), size);
    }
    root.AddChild("data").AddCData(base64, false);
    root.AddTextChild("width", wxString::Format("%d", image.IsOk() ? image.GetWidth() : 0));
    root.AddTextChild("height", wxString::Format("%d", image.IsOk() ? image.GetHeight() : 0));
    // datasize counts the decoded JPEG bytes, not the base64 characters.
    root.AddTextChild("datasize", wxString::Format("%d", static_cast<int>(size)));

    AfterLoad(validate);
    return IsOk();
}

wxImage Xml2Document::ToImage() const
{
    // Looked up in this order; the first one missing is reported.
    const char* const names[] = {"width", "height", "datasize", "data"};
    Xml2Node elements[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) {
        elements[i] = GetNode(wxString("/bitmap/") + names[i]);
        if (!elements[i].IsOk()) {
            wxLogWarning("XmlDocument::ToImage() %s element missing", names[i]);
            return wxImage();
        }
    }
    const Xml2Node& width = elements[0];
    const Xml2Node& height = elements[1];
    const Xml2Node& datasize = elements[2];
    const Xml2Node& data = elements[3];
    const long expectedWidth = LeadingNumber(width);
    const long expectedHeight = LeadingNumber(height);
    const long size = LeadingNumber(datasize);

    // The data text is trimmed on the right only, before decoding.
    wxString text = data.GetContent(false);
    text.Trim(true);
    const std::string base64 = text.utf8_string();
    // The size comes from the document: never trust it beyond what the text can hold.
    if (size < 0 || static_cast<size_t>(size) > base64.size() / 4 * 3) {
        wxLogWarning("XmlDocument::ToImage() error decoding image data");
        return wxImage();
    }
    size_t errorAt = 0;
    const wxMemoryBuffer bytes =
        wxBase64Decode(base64.data(), base64.size(), wxBase64DecodeMode_Strict, &errorAt);
    // The decoded length must match datasize exactly. An empty data text with datasize 0 passes
    // here but fails at the load below.
    if (bytes.GetDataLen() != static_cast<size_t>(size)) {
        wxLogWarning("XmlDocument::ToImage() error decoding image data");
        return wxImage();
    }

    EnsureJpegHandler();
    wxImage image;
    {
        wxLogNull quiet;  // the handler's own complaint would reach the user as an error
        wxMemoryInputStream stream(bytes.GetData(), bytes.GetDataLen());
        if (!image.LoadFile(stream, wxBITMAP_TYPE_JPEG))
            image = wxImage();
    }
    // The picture must match the stated width and height; a text with no leading number counts as
    // 0.
    if (!image.IsOk() || image.GetWidth() != expectedWidth || image.GetHeight() != expectedHeight) {
        wxLogWarning("XmlDocument::ToImage() error decoding image data");
        return wxImage();
    }
    return image;
}

bool Xml2Document::Sign(const wxString& key)
{
    if (!IsOk())
        return false;
    const Xml2Node root = GetRootNode();
    if (!root.IsOk())
        return false;
    wxString keyed;
    // When the keyed value cannot be produced, the document stays unsigned and unchanged.
    if (!ShiftRegisterSign(keyed, key, "SHA256"))
        return false;

    // Only the first signature among the root's children is the document's own.
    for (xmlNodePtr child = root.GetXmlNode()->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "signature")) {
            // The temporary handle takes ownership on removal and frees the old signature at the
            // end of the statement.
            root.RemoveChild(Xml2Node(child));
            break;
        }
    }

    // The digest is set on this very element, so that the keyed value can never remain in a
    // document reported as signed; on any failure the element goes again.
    Xml2Node signature = root.AddChild("signature", keyed);
    if (!signature.IsOk())
        return false;
    xmlChar* bytes = nullptr;
    // The digest covers the whole document with the keyed value still inside the signature
    // element.
    const int size =
        xmlC14NDocDumpMemory(document_, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &bytes);
    const XmlString canonical(bytes);
    // 64 hex characters plus the terminator.
    char digest[65];
    if (size < 0 || !bytes || !Sha256StringHex(digest, reinterpret_cast<const char*>(bytes))) {
        // The moved handle owns the element once it is removed and frees it when dropped.
        root.RemoveChild(std::move(signature));
        return false;
    }
    // Replaced literally, so the keyed value is gone once Sign returns true.
    signature.SetText(digest);
    return true;
}
