/*
 * Converts between wxString and libxml2's UTF-8, replacing characters XML 1.0 cannot hold before
 * text enters a document. XmlCarriableText is the base that both UTF-8 variants build on, and
 * Utf8ToStringLenient recovers text from truncated or malformed bytes instead of giving up.
 */
#include "common/XmlText.h"

#include <libxml/globals.h>
#include <wx/strconv.h>

#include <cstring>

void XmlFreeDeleter::operator()(void* p) const
{
    if (p)
        xmlFree(p);
}

namespace {

// The Char production of XML 1.0.
bool IsXmlChar(wxUint32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

wxString XmlCarriableText(const wxString& text)
{
    wxString carriable;
    carriable.reserve(text.length());
    // Each wxUniChar is a whole code point, so the output has as many characters as the input.
    for (const wxUniChar c : text)
        carriable += IsXmlChar(c.GetValue()) ? c : wxUniChar(0xFFFD);
    return carriable;
}

std::string XmlCarriableUtf8(const wxString& text)
{
    return XmlCarriableText(text).utf8_string();
}

std::string XmlCarriableCDataUtf8(const wxString& text)
{
    wxString lines = XmlCarriableText(text);
    // CR LF must be folded before a lone CR; the other order would turn "a\r\nb" into two line
    // feeds.
    lines.Replace("\r\n", "\n");
    lines.Replace("\r", "\n");
    return lines.utf8_string();
}

wxString Utf8ToString(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

wxString Utf8ToString(const xmlChar* text)
{
    return Utf8ToString(reinterpret_cast<const char*>(text));
}

XmlString StringToXmlChar(const wxString& text)
{
    return XmlString(xmlCharStrdup(text.utf8_str().data()));
}

std::unique_ptr<char[]> StringToUtf8(const wxString& text)
{
    if (text.empty())
        return nullptr;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::unique_ptr<char[]> copy(new char[utf8.length() + 1]);
    // Copies length + 1 bytes so that the buffer's NUL terminator comes along.
    std::memcpy(copy.get(), utf8.data(), utf8.length() + 1);
    return copy;
}

namespace {

// Length of the UTF-8 sequence that begins with this lead byte (1 for bytes that cannot lead).
size_t SequenceLength(unsigned char lead)
{
    // Bytes from 0xF8 up cannot lead a sequence and give 1.
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

wxString Utf8ToStringLenient(const char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return wxString();
    // Drop a multi-byte sequence that a cut left incomplete at the end.
    size_t lead = length;
    size_t continuation = 0;
    // Walks back over at most three continuation bytes to reach the lead byte. Example: "ab" E2 82
    // stops with lead 3 and continuation 1; E2 needs 3 bytes but only 2 are there, so length
    // becomes 2 and only "ab" is converted. A complete E2 82 AC gives 3 > 3, false, and is kept.
    while (lead > 0 && continuation < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++continuation;
    }
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(bytes[lead - 1]);
        if (first >= 0xC0 && SequenceLength(first) > continuation + 1)
            length = lead - 1;
    }

    wxString text = wxString::FromUTF8(bytes, length);
    // FromUTF8 yields an empty string for invalid input, so a nonempty run that fails is converted
    // again with invalid bytes mapped to octal escapes.
    if (text.empty() && length > 0)
        text = wxString(bytes, wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL), length);
    return text;
}
