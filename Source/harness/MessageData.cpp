/*
 * A record is a type plus a map from keys to texts. Each typed setter stores text and each typed
 * getter parses it back, numbers always in the C locale so both sides read them alike. The request
 * and response bits of the type pair an answer with its question.
 */
#include "harness/MessageData.h"

#include "common/Xml2Document.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// Numbers cross the channel in the C locale: GTK sets the user's locale, which would turn
// 0.07 into "0,070000" and make the other side misread it.
locale_t CLocale()
{
    // Created once and shared by every conversion; a function-local static is initialized only
    // once, even across threads.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Converts a whole text to a 32-bit integer the way the C library's base-10 conversion does:
// leading white space and a sign are accepted, the rest must be digits. The output receives
// what was converted (clamped to 32 bits) also when the answer is false.
bool ParseInt32(const wxString& text, int32_t& out)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* begin = utf8.data();
    char* end = nullptr;
    // strtoll_l only sets errno on overflow, so a stale ERANGE from earlier would otherwise fail a
    // valid number.
    errno = 0;
    const long long v = strtoll_l(begin, &end, 10, CLocale());
    const bool range = errno != ERANGE && v >= INT32_MIN && v <= INT32_MAX;
    // For "3000000000" out becomes INT32_MAX and the answer is false; for "42x" out is 42 but the
    // answer is false, since end stops at the x.
    out = static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    // An empty text leaves end at begin and fails; trailing spaces also fail, since the whole text
    // must be consumed.
    return range && end != begin && end == begin + utf8.length();
}

}  // namespace

MessageData::MessageData() : m_type(0) {}

MessageData::MessageData(int32_t type) : m_type(type) {}

MessageData MessageData::MessageDataOfType(int32_t type)
{
    return MessageData(type);
}

bool MessageData::SetString(const wxString& key, const wxString& value)
{
    m_values[key] = value;
    return true;
}

bool MessageData::SetCString(const wxString& key, const wchar_t* value)
{
    return SetString(key, value ? wxString(value) : wxString());
}

bool MessageData::SetInt(const wxString& key, int32_t value)
{
    return SetString(key, wxString::Format("%d", value));
}

bool MessageData::SetLong(const wxString& key, int32_t value)
{
    // Same text as SetInt, so GetLong and GetInt read either key alike.
    return SetString(key, wxString::Format("%d", value));
}

bool MessageData::SetDouble(const wxString& key, double value)
{
    char buffer[400];
    // Fixed with six decimals: 0.07 becomes "0.070000". The largest double needs about 317
    // characters in this form, so 400 holds any finite value.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return SetString(key, wxString::FromAscii(buffer, r.ptr - buffer));
}

bool MessageData::SetBool(const wxString& key, bool value)
{
    return SetString(key, value ? "true" : "false");
}

bool MessageData::SetType(int32_t type)
{
    m_type = type;
    return true;
}

bool MessageData::GetString(const wxString& key, wxString& value) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    value = it->second;
    return true;
}

bool MessageData::GetInt(const wxString& key, int32_t& value) const
{
    const auto it = m_values.find(key);
    return it != m_values.end() && ParseInt32(it->second, value);
}

bool MessageData::GetLong(const wxString& key, int32_t& value) const
{
    return GetInt(key, value);
}

bool MessageData::GetDouble(const wxString& key, double& value) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    const wxScopedCharBuffer utf8 = it->second.utf8_str();
    const char* begin = utf8.data();
    char* end = nullptr;
    // "0,07" stops at the comma and fails, as does an empty text.
    value = strtod_l(begin, &end, CLocale());
    return end != begin && end == begin + utf8.length();
}

bool MessageData::GetBool(const wxString& key, bool& value) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    // Only the exact lowercase words count; "1" or "True" fails and leaves value unchanged.
    if (it->second == "true") {
        value = true;
        return true;
    }
    if (it->second == "false") {
        value = false;
        return true;
    }
    return false;
}

bool MessageData::SetXml(const wxString& key, const Xml2Document& document)
{
    // A document that is not OK is stored as empty text, so the key still exists.
    return SetString(key, document.IsOk() ? document.ToString(false) : wxString());
}

bool MessageData::GetXml(const wxString& key, Xml2Document& document) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return false;
    document.LoadFromString(it->second, true);
    return document.IsOk();
}

bool MessageData::HasKey(const wxString& key) const
{
    return m_values.find(key) != m_values.end();
}

bool MessageData::MatchesRequest(int32_t requestType) const
{
    // The request bit is dropped from the asked type and the response bit from this record's type,
    // so a response built by RequestToResponse matches its request.
    return (requestType & ~MSG_REQUEST_BIT) == (m_type & ~MSG_RESPONSE_BIT);
}

int32_t MessageData::RequestToResponse(int32_t type)
{
    // Zero tells the caller that a type without the request bit has no response.
    if ((type & MSG_REQUEST_BIT) == 0)
        return 0;
    return (type & ~MSG_REQUEST_BIT) | MSG_RESPONSE_BIT;
}

bool MessageData::IsPowerAction(int32_t type)
{
    return type == MSG_REBOOT || type == MSG_OFF || type == MSG_SLEEP;
}
