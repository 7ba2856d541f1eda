/*
 * Wraps the platform registry store in wx-string helpers that log failures: text and DWORD reads,
 * a string write, and writes to the power-meter component key. That key's path is built from two
 * product settings fetched through a reader the application installs. The reader is swapped under
 * a mutex but called on a copy, so the call itself runs outside the lock. Component writes are
 * judged by reading the value back.
 */
#include "common/Registry.h"

#include "platform/RegistryStore.h"

#include <wx/log.h>

#include <mutex>

using platform::RegistryStore;

namespace {

std::mutex g_readerMutex;
// Empty until SetProductSettingReader runs, and ProductSetting then gives empty texts.
std::function<wxString(const wxString&)> g_productSetting;

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

wxString ProductSetting(const wxString& key)
{
    std::function<wxString(const wxString&)> reader;
    {
        std::lock_guard<std::mutex> lock(g_readerMutex);
        // Copied under the lock so a concurrent SetProductSettingReader cannot replace the
        // function while it runs.
        reader = g_productSetting;
    }
    return reader ? reader(key) : wxString();
}

// Reads a value that is known to exist or fails loudly; a missing key or value stays silent.
bool ReadValue(const char* origin, const wxString& key, const wxString& valueName,
               RegistryStore::Value& value)
{
    const RegistryStore::Status status = RegistryStore().GetValue(Utf8(key), Utf8(valueName), value);
    // Only a Failed status is logged; any other unsuccessful status, such as a missing key or
    // value, returns false without a log line.
    if (status.code == RegistryStore::Status::Failed)
        wxLogError("%s: can't read value '%s' of key '%s': %s", origin, valueName, key,
                   FromUtf8(status.message));
    return static_cast<bool>(status);
}

}  // namespace

wxString ReadRegistryString(const wxString& key, const wxString& valueName)
{
    RegistryStore::Value value;
    if (!ReadValue("ReadRegistryString", key, valueName, value))
        return wxString();
    if (!value.IsText()) {
        wxLogError("ReadRegistryString: can't read value '%s' of key '%s': it is not a string",
                   valueName, key);
        return wxString();
    }
    return FromUtf8(value.ExpandedText());
}

wxString ReadRegistryNumber(const wxString& key, const wxString& valueName)
{
    RegistryStore::Value value;
    if (!ReadValue("ReadRegistryNumber", key, valueName, value))
        return wxString();
    if (value.type != RegistryStore::Type::Dword) {
        wxLogError("ReadRegistryNumber: can't read value '%s' of key '%s': it is not a DWORD",
                   valueName, key);
        return wxString();
    }
    // The 32 stored bits are read as signed, so 0xFFFFFFFF prints as "-1" and 0x80000000 as
    // "-2147483648".
    return wxString::Format("%d", static_cast<int32_t>(static_cast<uint32_t>(value.number)));
}

bool WriteRegistryString(const wxString& key, const wxString& valueName, const wxString& text)
{
    // The final true lets the store create missing keys; SetComponentValue passes no such flag, so
    // its key must already exist.
    const RegistryStore::Status status = RegistryStore().SetValue(
        Utf8(key), Utf8(valueName), RegistryStore::Value::String(Utf8(text)), true);
    if (!status)
        wxLogError("WriteRegistryString: can't set value '%s' of key '%s': %s", valueName, key,
                   FromUtf8(status.message));
    return static_cast<bool>(status);
}

void SetProductSettingReader(std::function<wxString(const wxString& key)> reader)
{
    std::lock_guard<std::mutex> lock(g_readerMutex);
    g_productSetting = std::move(reader);
}

bool SetComponentValue(const wxString& valueName, const wxString& text)
{
    const wxString company = ProductSetting("company");
    const wxString product = ProductSetting("benchmark_name_ns");
    if (company.empty() || product.empty()) {
        // Empty names would collapse the path onto another key.
        wxLogError("SetComponentValue: the product settings company and benchmark_name_ns are not known");
        return false;
    }
    // For example, company C and product P give "HKEY_LOCAL_MACHINE\SOFTWARE\C\P\Component".
    const wxString key = wxString::Format("HKEY_LOCAL_MACHINE\\SOFTWARE\\%s\\%s\\Component", company, product);
    // The write's own result is not what counts: the value read back is.
    const RegistryStore::Status status =
        RegistryStore().SetValue(Utf8(key), Utf8(valueName), RegistryStore::Value::String(Utf8(text)));
    if (!status)
        wxLogError("SetComponentValue: can't set value '%s' of key '%s': %s", valueName, key,
                   FromUtf8(status.message));
    const wxString readBack = ReadRegistryString(key, valueName);
    // An unreadable value reads back as an empty text, so it counts as written only when the text
    // itself is empty.
    return readBack.length() == text.length() && readBack == text;
}

bool ResetPowerMeterComponent()
{
    const wxString zero = wxString::Format("%i", 0);
    // The && chain stops at the first failure, so the values after it keep their previous
    // contents.
    return SetComponentValue("POWER_COMPORT", zero) && SetComponentValue("POWER_METER_TYPE", zero) &&
           SetComponentValue("POWER_MINMEM", zero) && SetComponentValue("POWER_DUMPFILE", wxString());
}
