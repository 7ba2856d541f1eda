/*
 * Wraps platform::RegistryStore with wxString arguments, converting each key and name to UTF-8 on
 * the way in and each text result back on the way out. Every read builds its own store and checks
 * the key through Open, which logs at verbose level when the key is absent. It then fetches the
 * value and logs again when the fetch or the type check fails. The existence tests skip logging
 * and do no separate open. Outputs are assigned only on success, so a caller's variable keeps its
 * old contents when false comes back.
 */
#include "sysdesc/SysDesRegistry.h"

#include "platform/RegistryStore.h"

#include <wx/log.h>

using platform::RegistryStore;

namespace {

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// Opens the key as the registry layer does, logging when it cannot.
bool Open(const RegistryStore& store, const wxString& key)
{
    if (store.KeyExists(Utf8(key)))
        return true;
    wxLogVerbose("Can't open registry key '%s'", key);
    return false;
}

}  // namespace

bool SysDesRegistry::KeyExists(const wxString& key)
{
    return RegistryStore().KeyExists(Utf8(key));
}

bool SysDesRegistry::ValueExists(const wxString& key, const wxString& name)
{
    return RegistryStore().ValueExists(Utf8(key), Utf8(name));
}

bool SysDesRegistry::ReadString(const wxString& key, const wxString& name, wxString& text)
{
    const RegistryStore store;
    if (!Open(store, key))
        return false;
    RegistryStore::Value value;
    // A number value fails the IsText check, so a DWORD is never turned into text here.
    if (!store.GetValue(Utf8(key), Utf8(name), value) || !value.IsText()) {
        wxLogVerbose("Can't read value of '%s'", key + "\\" + name);
        return false;
    }
    text = wxString::FromUTF8(value.ExpandedText());
    return true;
}

bool SysDesRegistry::ReadDword(const wxString& key, const wxString& name, uint32_t& number)
{
    const RegistryStore store;
    if (!Open(store, key))
        return false;
    RegistryStore::Value value;
    // Only an exact DWORD passes; any other numeric type is refused before the cast.
    if (!store.GetValue(Utf8(key), Utf8(name), value) ||
        value.type != RegistryStore::Type::Dword) {
        wxLogVerbose("Can't read value of key '%s'", key + "\\" + name);
        return false;
    }
    number = static_cast<uint32_t>(value.number);
    return true;
}

bool SysDesRegistry::ReadBinary(const wxString& key, const wxString& name,
                                std::vector<uint8_t>& bytes)
{
    const RegistryStore store;
    if (!Open(store, key))
        return false;
    RegistryStore::Value value;
    // There is no type check, so the bytes of any value are returned, a text value's included.
    if (!store.GetValue(Utf8(key), Utf8(name), value)) {
        wxLogVerbose("Can't read value of '%s'", key + "\\" + name);
        return false;
    }
    bytes = value.RawBytes();
    return true;
}

bool SysDesRegistry::SubKeys(const wxString& key, std::vector<wxString>& names)
{
    const RegistryStore store;
    if (!Open(store, key))
        return false;
    std::vector<std::string> found;
    if (!store.SubKeys(Utf8(key), found))
        return false;
    // Appends to whatever names already holds; a store failure after the key opened returns false
    // without logging.
    for (const std::string& name : found)
        names.push_back(wxString::FromUTF8(name));
    return true;
}
