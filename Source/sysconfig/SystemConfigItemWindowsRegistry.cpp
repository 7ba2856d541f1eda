/*
 * Applies and undoes one registry row through the platform's registry store. A row targets either
 * a whole key (is_regkey) or one value of a key. Save first records whether the key or value
 * existed, plus the value's data and type; Set performs the row's operation; Restore uses the
 * record to recreate, rewrite or delete what Set changed. Values travel as text in the database,
 * and the helpers in the anonymous namespace convert between that text and the store's typed
 * values. A value's own type is kept as saved state under a key built from its path.
 */
#include "sysconfig/SystemConfigItemWindowsRegistry.h"

#include "database/SqlRowCallback.h"
#include "database/Sysconfig.h"

#include <wx/base64.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cstdlib>

using platform::RegistryStore;

namespace {

// The type names of the registry's value types, as rows and saved state write them.
const char* TypeName(RegistryStore::Type type)
{
    switch (type) {
    case RegistryStore::Type::String: return "REG_SZ";
    case RegistryStore::Type::ExpandString: return "REG_EXPAND_SZ";
    case RegistryStore::Type::Binary: return "REG_BINARY";
    case RegistryStore::Type::Dword: return "REG_DWORD";
    case RegistryStore::Type::MultiString: return "REG_MULTI_SZ";
    case RegistryStore::Type::Qword: return "REG_QWORD";
    }
    // Reached only for a type outside the listed ones.
    return "";
}

// The value that a saved text gives back under a type name; any unknown name writes a string.
RegistryStore::Value ValueFromText(const wxString& typeName, const wxString& text)
{
    // The type name is matched without regard to case, so "reg_dword" is read as a number.
    const wxString type = typeName.Upper();
    if (type == "REG_DWORD")
        return RegistryStore::Value::Dword(static_cast<uint32_t>(SqlTextToInt(text.utf8_str())));
    if (type == "REG_QWORD")
        return RegistryStore::Value::Qword(std::strtoull(text.utf8_str(), nullptr, 10));
    if (type == "REG_BINARY") {
        // Binary data is stored as Base64 text, the same form TextOf writes.
        const wxMemoryBuffer bytes = wxBase64Decode(text);
        const auto* data = static_cast<const uint8_t*>(bytes.GetData());
        return RegistryStore::Value::Binary(std::vector<uint8_t>(data, data + bytes.GetDataLen()));
    }
    if (type == "REG_EXPAND_SZ")
        return RegistryStore::Value::ExpandString(text.utf8_string());
    if (type == "REG_MULTI_SZ") {
        std::vector<std::string> strings;
        // Split on newlines with empty lines kept, matching TextOf's join, so an empty string
        // inside the list survives the round trip.
        for (const wxString& line : wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL))
            strings.push_back(line.utf8_string());
        return RegistryStore::Value::MultiString(strings);
    }
    return RegistryStore::Value::String(text.utf8_string());
}

// The saved text form of a value, in its own type. An expandable string keeps its references,
// since its type is saved with it and it is written back expandable.
wxString TextOf(const RegistryStore::Value& value)
{
    switch (value.type) {
    // Cast to signed so the text reads back through ValueFromText's signed parse: 4294967295 is
    // saved as "-1".
    case RegistryStore::Type::Dword: return wxString::Format("%d", static_cast<int32_t>(value.number));
    case RegistryStore::Type::Qword: return wxString::Format("%llu", static_cast<unsigned long long>(value.number));
    case RegistryStore::Type::Binary: return wxBase64Encode(value.bytes.data(), value.bytes.size());
    case RegistryStore::Type::MultiString: {
        wxString text;
        for (size_t i = 0; i < value.strings.size(); ++i)
            text += (i ? "\n" : "") + wxString::FromUTF8(value.strings[i]);
        return text;
    }
    case RegistryStore::Type::String:
    case RegistryStore::Type::ExpandString: break;
    }
    return wxString::FromUTF8(value.text);
}

}  // namespace

void SystemConfigItemWindowsRegistry::SetColumn(const wxString& column, const wxString& value)
{
    if (column == "sysconfig_id")
        sysconfigId_ = SqlTextToInt(value.utf8_str());
    else if (column == "sysconfig_name")
        sysconfigName_ = value;
    else if (column == "is_regkey")
        isRegkey_ = SqlTextToInt(value.utf8_str()) != 0;
    else if (column == "hkey")
        hkey_ = value;
    else if (column == "key_name")
        keyName_ = value;
    else if (column == "value_name")
        valueName_ = value;
    else if (column == "new_value")
        newValue_ = value;
    else if (column == "value_type")
        valueType_ = value;
    else if (column == "operation")
        operation_ = value;
    else if (column == "orig_value")
        origValue_ = value;
    else if (column == "orig_status")
        origStatus_ = value;
}

wxString SystemConfigItemWindowsRegistry::KeyPath() const
{
    return hkey_ + "\\" + keyName_;
}

wxString SystemConfigItemWindowsRegistry::TypeStateKey() const
{
    // Example: hkey HKEY_CURRENT_USER, key Software\X and value V give
    // "value_type:HKEY_CURRENT_USER\Software\X\V".
    return "value_type:" + KeyPath() + "\\" + valueName_;
}

std::optional<std::vector<uint8_t>> SystemConfigItemWindowsRegistry::BinaryFromTokens(
    const wxString& tokens, const std::vector<uint8_t>* current)
{
    // Empty pieces are kept: in a BYTES list an empty piece has no colon and rejects the list, and
    // in a DWORDS list it adds a zero word.
    const wxArrayString parts = wxStringTokenize(tokens, ",", wxTOKEN_RET_EMPTY_ALL);
    if (parts.empty())
        return std::nullopt;
    std::vector<uint8_t> bytes;
    // Each word is laid out least significant byte first: "DWORDS,1,256" gives 01 00 00 00 00 01
    // 00 00.
    if (parts[0] == "DWORDS") {
        for (size_t i = 1; i < parts.size(); ++i) {
            const uint32_t word = static_cast<uint32_t>(SqlTextToInt(parts[i].utf8_str()));
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
        }
        return bytes;
    }
    if (parts[0] != "BYTES")
        return std::nullopt;
    // With no current value, the patch starts from one zero byte per entry, so "BYTES,0:ff,1:10"
    // gives ff 10. With a current value its length is kept, and an index past its end rejects the
    // list.
    bytes = current ? *current : std::vector<uint8_t>(parts.size() - 1, 0);
    for (size_t i = 1; i < parts.size(); ++i) {
        const wxString index = parts[i].BeforeFirst(':');
        const wxString hex = parts[i].AfterFirst(':');
        unsigned long at = 0, byte = 0;
        // Each entry must be "<decimal index>:<hex byte>"; a missing colon, a part that does not
        // parse, or an index at or past the length rejects the whole list.
        if (!parts[i].Contains(":") || !index.ToCULong(&at) || !hex.ToCULong(&byte, 16) || at >= bytes.size())
            return std::nullopt;
        // Only the low byte of the hex number is kept, so "0:1ff" writes ff.
        bytes[at] = static_cast<uint8_t>(byte & 0xff);
    }
    return bytes;
}

bool SystemConfigItemWindowsRegistry::DeleteKeyTree(const RegistryStore& store) const
{
    const auto key = RegistryStore::CanonicalKey(KeyPath().utf8_string());
    if (!key)
        return false;
    // Depth counts the separators of the canonical path: "HKEY_CURRENT_USER" has depth 0 and
    // "HKEY_CURRENT_USER\Software" has depth 1.
    const size_t depth = static_cast<size_t>(std::count(key->begin(), key->end(), '\\'));
    if (depth == 0 || (depth == 1 && key->rfind("HKEY_CLASSES_ROOT\\", 0) != 0)) {
        wxLogError("SystemConfigItemWindowsRegistry::DeleteKeyTree: %s cannot be deleted", KeyPath());
        return false;
    }
    const RegistryStore::Status status = store.DeleteKey(*key);
    if (!status)
        wxLogError("SystemConfigItemWindowsRegistry::DeleteKeyTree: %s: %s", KeyPath(),
                   wxString::FromUTF8(status.message));
    return bool(status);
}

bool SystemConfigItemWindowsRegistry::WriteValue(const RegistryStore& store, const RegistryStore::Value& value,
                                                 bool createKey) const
{
    const RegistryStore::Status status =
        store.SetValue(KeyPath().utf8_string(), valueName_.utf8_string(), value, createKey);
    if (!status)
        wxLogError("SystemConfigItemWindowsRegistry::WriteValue: %s\\%s: %s", KeyPath(), valueName_,
                   wxString::FromUTF8(status.message));
    return bool(status);
}

int SystemConfigItemWindowsRegistry::Set()
{
    const RegistryStore store;
    const std::string key = KeyPath().utf8_string();
    // A row whose path has no known root fails here, before anything in the store is touched.
    if (!RegistryStore::CanonicalKey(key)) {
        wxLogError("SystemConfigItemWindowsRegistry::Set: %s names no registry root", KeyPath());
        return 1;
    }
    // Key rows ignore the value fields. Deleting a key that is already missing, or creating one
    // that already exists, counts as success, and any other operation does nothing.
    if (IsKeyRow()) {
        if (operation_ == "delete")
            return store.KeyExists(key) && !DeleteKeyTree(store) ? 1 : 0;
        if (operation_ == "add_modify")
            return !store.KeyExists(key) && !store.CreateKey(key) ? 1 : 0;
        return 0;
    }
    if (operation_ == "delete") {
        // A missing key fails a value delete, but a missing value under an existing key is a
        // success.
        if (!store.KeyExists(key))
            return 1;
        if (!store.ValueExists(key, valueName_.utf8_string()))
            return 0;
        return store.DeleteValue(key, valueName_.utf8_string()) ? 0 : 1;
    }
    if (operation_ != "add_modify")
        return 0;
    if (!store.KeyExists(key))
        return 1;  // a key row earlier in the list creates the key when it may be missing
    const wxString type = valueType_.Upper();
    if (type == "REG_BINARY") {
        RegistryStore::Value current;
        // Any read failure is treated as an absent value, so the patch then starts from zeros.
        const bool exists = bool(store.GetValue(key, valueName_.utf8_string(), current));
        const std::vector<uint8_t> currentBytes = exists ? current.RawBytes() : std::vector<uint8_t>();
        const auto bytes = BinaryFromTokens(newValue_, exists ? &currentBytes : nullptr);
        if (!bytes) {
            wxLogError("SystemConfigItemWindowsRegistry::Set: '%s' does not fit %s\\%s", newValue_, KeyPath(),
                       valueName_);
            return 1;
        }
        return WriteValue(store, RegistryStore::Value::Binary(*bytes), false) ? 0 : 1;
    }
    // Only REG_BINARY and REG_DWORD are written with their own type; every other value_type,
    // REG_EXPAND_SZ included, is written as a plain string.
    return WriteValue(store, ValueFromText(type == "REG_DWORD" ? "REG_DWORD" : "REG_SZ", newValue_), false) ? 0 : 1;
}

int SystemConfigItemWindowsRegistry::Save()
{
    if (!origStatus_.empty()) {
        // Saved by a run whose restore has not happened yet: that record holds the machine's
        // own state, this one would hold the benchmark's.
        wxLogVerbose("SystemConfigItemWindowsRegistry::Save: %s\\%s already saved", KeyPath(), valueName_);
        return 0;
    }
    const RegistryStore store;
    const std::string key = KeyPath().utf8_string();
    wxString data, status;
    // A missing key records not_exist for key rows and value rows alike. Restore then deletes the
    // key tree for a key row, or only the value for a value row.
    if (!store.KeyExists(key)) {
        status = "not_exist";
    } else if (IsKeyRow()) {
        status = "exist";
    } else {
        RegistryStore::Value value;
        const RegistryStore::Status read = store.GetValue(key, valueName_.utf8_string(), value);
        // Only NotFound counts as absent; any other read failure stops the save with nothing
        // recorded.
        if (read.code == RegistryStore::Status::NotFound) {
            status = "not_exist";
        } else if (!read) {
            wxLogError("SystemConfigItemWindowsRegistry::Save: %s\\%s: %s", KeyPath(), valueName_,
                       wxString::FromUTF8(read.message));
            return 1;
        } else {
            data = TextOf(value);
            status = "exist";
            // The value's own type is recorded, so Restore can write, for example, a REG_EXPAND_SZ
            // value back as expandable even when the row's value_type is REG_SZ.
            if (Sysconfig::AddState(sysconfigId_, TypeStateKey(), TypeName(value.type), "updated") != 0)
                return 1;
        }
    }
    const int32_t stored =
        IsKeyRow() ? Sysconfig::SaveRegistryKeyOriginal(sysconfigId_, hkey_, keyName_, "", "", status)
                   : Sysconfig::SaveRegistryValueOriginal(sysconfigId_, hkey_, keyName_, valueName_, data, status);
    if (stored != 0)
        return 1;
    // Set only after the database accepted the record; a non-empty origStatus_ is what makes later
    // saves skip and Restore act.
    origStatus_ = status;
    if (!IsKeyRow())
        origValue_ = data;
    return 0;
}

int SystemConfigItemWindowsRegistry::Restore()
{
    if (origStatus_.empty())
        return 0;
    const RegistryStore store;
    const std::string key = KeyPath().utf8_string();
    if (!RegistryStore::CanonicalKey(key))
        return 1;
    if (IsKeyRow()) {
        // A key that did not exist is deleted with its subkeys; a key that did exist is created
        // again if it is missing now.
        if (origStatus_ == "not_exist")
            return store.KeyExists(key) && !DeleteKeyTree(store) ? 1 : 0;
        return !store.KeyExists(key) && !store.CreateKey(key) ? 1 : 0;
    }
    if (origStatus_ == "not_exist") {
        // A value that did not exist is deleted if it is present now; otherwise nothing changes.
        if (!store.ValueExists(key, valueName_.utf8_string()))
            return 0;
        return store.DeleteValue(key, valueName_.utf8_string()) ? 0 : 1;
    }
    // The value existed, so its key did: a key that the run deleted is made again for it.
    wxString type = Sysconfig::GetStateValue(sysconfigId_, TypeStateKey());
    // Without a recorded type, only a REG_DWORD or REG_BINARY value_type from the row is used; any
    // other type falls back to REG_SZ.
    if (type.empty())
        type = valueType_.Upper() == "REG_DWORD" || valueType_.Upper() == "REG_BINARY" ? valueType_ : "REG_SZ";
    return WriteValue(store, ValueFromText(type, origValue_), true) ? 0 : 1;
}
