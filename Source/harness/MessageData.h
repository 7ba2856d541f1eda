#pragma once

#include "harness/MessageType.h"

#include <wx/hashmap.h>
#include <wx/string.h>

#include <cstdint>

class Xml2Document;

/// One record of the channel between controller and harness: a type (MessageType) and named
/// text values. Numbers and booleans travel as text and are parsed back by the typed getters;
/// numbers are always written and read in the C locale, whatever the user's locale says.
///
/// The getters leave their output untouched when the key is missing, so that a caller's default
/// survives; a numeric getter whose key exists always stores what it could convert, and answers
/// true only when the whole, non-empty text was a number that fits.
class MessageData {
public:
    /// An empty record of type 0.
    MessageData();

    /// An empty record of the given type.
    explicit MessageData(int32_t type);

    /// An empty record of the given type (the name other parts of the program call it by).
    static MessageData MessageDataOfType(int32_t type);

    /// Stores the text under the key, replacing an earlier value.
    bool SetString(const wxString& key, const wxString& value);

    /// Stores a wide C string; a null pointer stores an empty text.
    bool SetCString(const wxString& key, const wchar_t* value);

    /// Stores an integer as "%d".
    bool SetInt(const wxString& key, int32_t value);

    /// Stores a long (32 bits) as "%ld".
    bool SetLong(const wxString& key, int32_t value);

    /// Stores a double as "%f" (six digits after the point).
    bool SetDouble(const wxString& key, double value);

    /// Stores "true" or "false".
    bool SetBool(const wxString& key, bool value);

    /// Replaces the type; the values stay.
    bool SetType(int32_t type);

    /// The text under the key.
    bool GetString(const wxString& key, wxString& value) const;

    /// The value under the key as a base-10 integer.
    bool GetInt(const wxString& key, int32_t& value) const;

    /// The value under the key as a base-10 long (32 bits).
    bool GetLong(const wxString& key, int32_t& value) const;

    /// The value under the key as a floating-point number.
    bool GetDouble(const wxString& key, double& value) const;

    /// True with the value for exactly "true" or "false"; any other text is not a boolean.
    bool GetBool(const wxString& key, bool& value) const;

    /// Stores the document's formatted text (an empty text for a document that is not ok).
    bool SetXml(const wxString& key, const Xml2Document& document);

    /// Loads the value under the key into the document, validated against the schema it
    /// names; true when the document is ok afterwards. A missing key leaves it untouched.
    bool GetXml(const wxString& key, Xml2Document& document) const;

    /// True when a value is stored under the key.
    bool HasKey(const wxString& key) const;

    /// The record's type.
    int32_t GetType() const { return m_type; }

    /// Requests carry bit 0x1000.
    bool IsRequest() const { return (m_type & MSG_REQUEST_BIT) != 0; }
    /// Responses carry bit 0x2000.
    bool IsResponse() const { return (m_type & MSG_RESPONSE_BIT) != 0; }
    /// Interrupts (halt, halt and reboot) carry bit 0x4000.
    bool IsInterrupt() const { return (m_type & MSG_INTERRUPT_BIT) != 0; }
    /// Log records (0x8001-0x8005) carry bit 0x8000; not to be confused with status updates.
    bool IsStatusMessage() const { return (m_type & MSG_LOG_BIT) != 0; }
    /// The battery-status request and its answer carry bit 0x20000.
    bool IsBattery() const { return (m_type & MSG_BATTERY_BIT) != 0; }
    /// A status update is exactly 0x10000 (0x10001 is not one).
    bool IsStatusUpdate() const { return m_type == MSG_STATUS_UPDATE; }

    /// True when this record answers the given request type.
    bool MatchesRequest(int32_t requestType) const;

    /// The response type of a request type; 0 for a type that is not a request.
    static int32_t RequestToResponse(int32_t type);

    /// True for reboot, power-off and sleep, after whose response the harness drops its side
    /// of the channel.
    static bool IsPowerAction(int32_t type);

private:
    int32_t m_type;
    wxStringToStringHashMap m_values;
};
