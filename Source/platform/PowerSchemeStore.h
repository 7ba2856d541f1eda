#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// The power source a setting's value applies to: mains (AC) or battery (DC).
enum class PowerSource { AC, DC };

/// The machine's power schemes, kept in the store file "powerschemes" (HostPaths::Store).
///
/// Linux has no power schemes of its own, so the program keeps them here in the form the
/// benchmark works with: schemes named by GUID with a friendly name and a description, and for
/// each setting (subgroup GUID, setting GUID) a value index on AC and one on DC; one scheme is
/// the active one. The first use seeds the store with the three standard schemes (Balanced
/// active). GUIDs are accepted in any case, with or without braces, and given out in lower
/// case without braces.
///
/// Every operation reads the file afresh and every change is written at once and atomically
/// (a complete new file renamed over the old one), so a crash never leaves half a store and
/// two users in one process never overwrite each other's changes. Answers are true on success.
class PowerSchemeStore {
public:
    static constexpr const char* Balanced = "381b4222-f694-41f0-9685-ff5bb260df2e";
    static constexpr const char* HighPerformance = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";
    static constexpr const char* PowerSaver = "a1841308-3541-4fab-bc81-f71556f20b4a";

    static constexpr const char* SleepSubgroup = "238c9fa8-0aad-41ed-83f4-97be242c8f20";
    static constexpr const char* StandbyIdle = "29f6c1db-86da-48c5-9fdb-f2b67b1f44da";    // seconds
    static constexpr const char* HibernateIdle = "9d7815a6-7ee4-497e-8888-515a05f02364";  // seconds
    static constexpr const char* DisplaySubgroup = "7516b95f-f776-4464-8c53-06167f40cc99";
    static constexpr const char* DisplayIdle = "3c0bc021-c8a8-4e07-a973-6b14cbcb2b7e";  // seconds
    static constexpr const char* DiskSubgroup = "0012ee47-9041-4b5d-9b77-535fba8b1442";
    static constexpr const char* DiskIdle = "6738e2c4-e8a5-4a42-b16a-e040e769756e";  // seconds
    static constexpr const char* EnergySaverSubgroup = "de830923-a562-41af-a086-e3a2c6bad2da";
    static constexpr const char* EnergySaverThreshold = "e69653ca-cf7f-4f05-aa73-cb833fa90ad4";  // percent

    /// The store file.
    static std::string Path();

    /// The GUID in lower case without braces; empty when the text is not a GUID.
    static std::string NormalizeGuid(std::string_view text);

    /// Makes sure the store can be read, seeding it when it does not exist yet.
    bool Open();

    /// The active scheme's GUID.
    bool GetActiveScheme(std::string& scheme) const;

    /// Makes an existing scheme the active one.
    bool SetActiveScheme(std::string_view scheme);

    /// Every scheme's GUID, in the order they were made (the seeded ones first).
    std::vector<std::string> Schemes() const;

    /// The value index of one setting of a scheme; false when the scheme lacks it.
    bool ReadValue(std::string_view scheme, std::string_view subgroup, std::string_view setting,
                   PowerSource source, uint32_t& value) const;

    /// Sets the value index of one setting of an existing scheme (adding the setting if new).
    bool WriteValue(std::string_view scheme, std::string_view subgroup, std::string_view setting,
                    PowerSource source, uint32_t value);

    /// The scheme's friendly name.
    bool ReadFriendlyName(std::string_view scheme, std::string& name) const;

    /// Renames the scheme.
    bool WriteFriendlyName(std::string_view scheme, const std::string& name);

    /// The scheme's description.
    bool ReadDescription(std::string_view scheme, std::string& description) const;

    /// Sets the scheme's description.
    bool WriteDescription(std::string_view scheme, const std::string& description);

    /// Copies a scheme (name, description, every value) under a new random GUID.
    bool DuplicateScheme(std::string_view scheme, std::string& copy);

    /// Removes a scheme; the active scheme cannot be removed.
    bool DeleteScheme(std::string_view scheme);

private:
    struct Value {
        std::optional<uint32_t> ac;
        std::optional<uint32_t> dc;
    };
    struct Scheme {
        std::string guid;
        std::string name;
        std::string description;
        std::map<std::pair<std::string, std::string>, Value> values;
    };
    struct Data {
        std::vector<Scheme> schemes;
        std::string active;

        Scheme* Find(std::string_view guid);
        const Scheme* Find(std::string_view guid) const;
    };

    static Data Seed();
    static std::optional<Data> Parse(const std::string& text);
    static std::string Serialize(const Data& data);
    static bool Save(const Data& data);

    /// The store as it is on disk (seeded when missing); empty when it cannot be read.
    static std::optional<Data> Load();

    /// Loads, lets change alter the data (false: nothing to write, the answer is false) and
    /// writes the result.
    template <typename Change>
    static bool Modify(Change change);

    /// Reads or writes the name or the description of a scheme.
    static bool ReadText(std::string_view scheme, std::string Scheme::*field, std::string& text);
    static bool WriteText(std::string_view scheme, std::string Scheme::*field, const std::string& text);
};

}  // namespace platform
