#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The machine's registry: keys under the classic roots, holding typed values, kept in files
/// so that it survives reboots and is shared by every process of the benchmark (the program,
/// its workload scripts through sorvane-reg, the power-meter logging library).
///
/// Where it lives: the folder HostPaths::Store("registry"), one text file per root
/// ("HKEY_LOCAL_MACHINE.reg", ...). Every change is a read-modify-write of one root's file under
/// an exclusive flock on the folder's ".lock" file, written to a temporary file, flushed to disk
/// and renamed into place, so readers (who take no lock) always see a whole file and two writers
/// never lose each other's changes.
///
/// Damage: every file the store writes ends with an end line, so a file found empty or cut short
/// at a line boundary (or malformed) is reported as damaged (Failed, never NotFound) and is never
/// written over, by a change or by the seed. The first time a process opens the store while no
/// writer holds the lock, files of the first format (written before the end line existed) are
/// rewritten with it, and the temporary files of writes killed before their rename are removed.
///
/// Keys are named by full paths: a root in its long or short spelling ("HKEY_LOCAL_MACHINE",
/// "HKLM", any letter case), then "\"-separated key names; empty components and a trailing "\"
/// are ignored. Key and value names compare case-insensitively (ASCII letters) and keep the case
/// they were created with. Subkeys enumerate in case-insensitive name order, values in the order
/// they were created. There is one registry view: the 32/64-bit view argument is accepted and
/// has no effect.
///
/// The seed: the first time a store folder is used, the keys and values of the install's seed
/// file ("$BENCHMARK_DIR/Config/registry.seed", written in the store's own file format) that the
/// store lacks are added; nothing present is changed. The folder's ".seeded" file records which
/// seed was applied, so a deleted seeded value stays deleted; a changed seed (a new install) is
/// applied once more in the same way.
///
/// Values under "...\Software\Microsoft\Windows\CurrentVersion\Run" of HKLM or HKCU also become
/// XDG autostart entries (AutostartEntries), so that the command they name starts at log-in.
///
/// A RegistryStore object holds only its folder and seed path; it is cheap to create, keeps no
/// data between calls (every call sees what other processes wrote) and may be used from any
/// thread.
class RegistryStore {
public:
    /// The value types of the registry (numbers as Windows numbers them).
    enum class Type : uint32_t {
        String = 1,        // REG_SZ
        ExpandString = 2,  // REG_EXPAND_SZ: text with %NAME% references
        Binary = 3,        // REG_BINARY
        Dword = 4,         // REG_DWORD
        MultiString = 7,   // REG_MULTI_SZ
        Qword = 11,        // REG_QWORD
    };

    /// The registry views of a 64-bit Windows; the store has one, so every view is the same.
    enum class View { Default, Registry32, Registry64 };

    /// One typed value.
    struct Value {
        Type type = Type::String;
        std::string text;                  // String, ExpandString (UTF-8)
        std::vector<std::string> strings;  // MultiString
        uint64_t number = 0;               // Dword (32 bits), Qword
        std::vector<uint8_t> bytes;        // Binary

        static Value String(std::string text);
        static Value ExpandString(std::string text);
        static Value MultiString(std::vector<std::string> strings);
        static Value Dword(uint32_t number);
        static Value Qword(uint64_t number);
        static Value Binary(std::vector<uint8_t> bytes);

        /// True for String and ExpandString.
        bool IsText() const;

        /// The text of a String, or of an ExpandString with its %NAME% references expanded.
        std::string ExpandedText() const;

        /// The data as Windows lays it out in memory: binary as is, numbers little-endian,
        /// texts as UTF-8 with a terminating zero (multi-strings with two).
        std::vector<uint8_t> RawBytes() const;

        bool operator==(const Value& other) const;
        bool operator!=(const Value& other) const { return !(*this == other); }
    };

    /// The outcome of an operation; converts to true on success.
    struct Status {
        enum Code { Ok, NotFound, Failed };
        Code code = Ok;
        std::string message;  // why it failed; empty on success

        explicit operator bool() const { return code == Ok; }
        static Status Success() { return {}; }
        static Status Missing(std::string why) { return {NotFound, std::move(why)}; }
        static Status Failure(std::string why) { return {Failed, std::move(why)}; }
    };

    /// The store of the current machine: HostPaths::Store("registry"), seeded from the install
    /// named by BENCHMARK_DIR.
    RegistryStore();

    /// A store in the given folder, seeded from seedFile (none when empty).
    RegistryStore(std::string folder, std::string seedFile);

    /// True when the key exists (a root always does).
    bool KeyExists(std::string_view key, View view = View::Default) const;

    /// Creates the key and its missing parents; success also when it already existed.
    Status CreateKey(std::string_view key, View view = View::Default) const;

    /// Deletes the key with all its subkeys and values. A root cannot be deleted.
    Status DeleteKey(std::string_view key, View view = View::Default) const;

    /// The names of the key's direct subkeys.
    Status SubKeys(std::string_view key, std::vector<std::string>& names,
                   View view = View::Default) const;

    /// The names of the key's values.
    Status ValueNames(std::string_view key, std::vector<std::string>& names,
                      View view = View::Default) const;

    /// True when the key exists and holds the value ("" names the key's default value).
    bool ValueExists(std::string_view key, std::string_view name, View view = View::Default) const;

    /// Reads one value.
    Status GetValue(std::string_view key, std::string_view name, Value& value,
                    View view = View::Default) const;

    /// Writes one value. The key must exist unless createKey is true, in which case it is
    /// created with its parents.
    Status SetValue(std::string_view key, std::string_view name, const Value& value,
                    bool createKey = false, View view = View::Default) const;

    /// Deletes one value.
    Status DeleteValue(std::string_view key, std::string_view name,
                       View view = View::Default) const;

    /// The key's full name with the root's long spelling ("HKEY_LOCAL_MACHINE\SOFTWARE\..."),
    /// or nothing when the text does not begin with a root.
    static std::optional<std::string> CanonicalKey(std::string_view key);

    /// Text with each %NAME% replaced by the environment variable's value; references to
    /// variables that are not set stay as they are, as Windows expands REG_EXPAND_SZ data.
    static std::string ExpandReferences(std::string_view text);

    /// The store's folder.
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::string seedFile_;
};

}  // namespace platform
