#pragma once

// Text helpers of the XML layer: conversions between the toolkit's wide strings and libxml2's
// UTF-8 strings, owning pointers for libxml2 allocations, and the system namespace.

#include <libxml/xmlstring.h>
#include <wx/string.h>

#include <memory>
#include <string>

/// The default namespace of the results document and of its schema. Queries on a document
/// whose root element is in a default namespace bind the prefix "halvren" to this URI, so it
/// must be the same in the results writer, its schema and the query layer.
inline constexpr const char SystemNamespaceUri[] = "https://sorvane.org/sorvane25/results";

/// The prefix that rewritten queries use for the system namespace.
inline constexpr const char SystemNamespacePrefix[] = "halvren";

/// Frees a libxml2 allocation (xmlFree).
struct XmlFreeDeleter {
    void operator()(void* p) const;
};

/// A string that libxml2 allocated, freed with xmlFree.
using XmlString = std::unique_ptr<xmlChar, XmlFreeDeleter>;

/// The text with every character that XML 1.0 cannot carry (control characters other than tab,
/// line feed and carriage return, U+FFFE, U+FFFF, lone surrogates) replaced by U+FFFD. Every
/// text and attribute value the layer puts into a document passes here first: libxml2 keeps
/// such a character in the tree, so the signed canonical form holds it, but drops it when the
/// document is saved, and the saved document would never verify.
wxString XmlCarriableText(const wxString& text);

/// XmlCarriableText in UTF-8, as libxml2 takes it.
std::string XmlCarriableUtf8(const wxString& text);

/// XmlCarriableUtf8 for a CDATA section, with its line ends as a parser reads them back
/// (CR LF and a lone CR become LF): a section cannot escape a carriage return.
std::string XmlCarriableCDataUtf8(const wxString& text);

/// A UTF-8 C string as a wide string; null gives an empty string.
wxString Utf8ToString(const char* text);

/// A libxml2 UTF-8 string as a wide string; null gives an empty string.
wxString Utf8ToString(const xmlChar* text);

/// A new libxml2 copy of the text in UTF-8 (xmlCharStrdup); freed when the result goes.
XmlString StringToXmlChar(const wxString& text);

/// A new NUL-terminated UTF-8 copy of the text; null for an empty text.
std::unique_ptr<char[]> StringToUtf8(const wxString& text);

/// Bytes that should be UTF-8 (libxml2's messages, possibly cut short) as a wide string: an
/// incomplete sequence at the end is dropped and any other invalid byte is kept as an escape
/// instead of losing the whole text.
wxString Utf8ToStringLenient(const char* bytes, size_t length);
