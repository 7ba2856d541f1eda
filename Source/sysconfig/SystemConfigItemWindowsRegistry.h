#pragma once

#include "platform/RegistryStore.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <vector>

/// One registry change of a configuration item (a row of sysconfig_registrykeys): creates or
/// deletes a key, or writes or deletes one value of a key (the empty value name is the key's
/// default value), in the platform's registry store, and puts back what it found.
///
/// Besides the recorded data (orig_value, orig_status) the save records a value's own type in
/// the item's saved state, so that the restore writes it back as it was (an expandable string
/// stays expandable, a number saved from a text value stays text).
class SystemConfigItemWindowsRegistry {
public:
    void SetColumn(const wxString& column, const wxString& value);
    int32_t GetSysconfigId() const { return sysconfigId_; }

    /// Records whether the key or value exists and a value's data, unless an earlier save that
    /// no restore has consumed recorded it already; 0 or 1.
    int Save();

    /// Performs the operation ("add_modify", "delete"; any other does nothing); 0 or 1.
    int Set();

    /// Puts back what the save recorded; 0 without a change when nothing was; 0 or 1.
    int Restore();

    /// The bytes of a "REG_BINARY" new value ("BYTES,<index>:<hex>,..." patching current, which
    /// may be absent, or "DWORDS,<n>,..."); nothing when the list is malformed or a byte index
    /// is not below the length.
    static std::optional<std::vector<uint8_t>> BinaryFromTokens(const wxString& tokens,
                                                                const std::vector<uint8_t>* current);

    const wxString& GetOrigValue() const { return origValue_; }
    const wxString& GetOrigStatus() const { return origStatus_; }

private:
    wxString KeyPath() const;
    wxString TypeStateKey() const;
    bool IsKeyRow() const { return isRegkey_; }
    // Deletes the key with its subkeys, refusing a root or a direct subkey of a root other than
    // HKEY_CLASSES_ROOT, as the registry does.
    bool DeleteKeyTree(const platform::RegistryStore& store) const;
    bool WriteValue(const platform::RegistryStore& store, const platform::RegistryStore::Value& value,
                    bool createKey) const;

    int32_t sysconfigId_ = 0;
    bool isRegkey_ = false;
    wxString sysconfigName_, hkey_, keyName_, valueName_, newValue_, valueType_, operation_, origValue_, origStatus_;
};
