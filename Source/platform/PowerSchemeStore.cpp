/*
 * Keeps power schemes in one text file of keyword lines: an optional "active" line, then for each
 * scheme a "scheme" line followed by its "name", "description" and "value" lines. Every public
 * operation goes through Load, which reads and parses the whole file afresh, and which seeds and
 * saves the three standard schemes when the file is missing. Changes go through Modify, which
 * loads, lets a lambda edit the in-memory Data, and saves the whole file again only when the
 * lambda reports success. Lookups normalize the GUID first, so Data::Find accepts any case or
 * braces while the file holds the lower-case form without braces.
 */
#include "platform/PowerSchemeStore.h"

#include "platform/AtomicFile.h"
#include "platform/HostPaths.h"

#include <wx/log.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <sys/random.h>

namespace platform {

namespace {

// Written as the first line of every saved file; Parse skips it like any line starting with '#'.
constexpr const char* kHeader = "# Power schemes of this machine, kept by Sorvane 25.\n";

// A literal backslash is doubled, so a backslash followed by n in a name is written as three
// characters and read back as backslash and n rather than as a newline; escaping newlines keeps
// each name or description on its own line.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reverses Escape; a backslash at the very end, or one followed by anything but a backslash, n or
// r, makes the line invalid, which Parse treats as a damaged store.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// A side that was never set is written as "-", so ParseValue restores it as empty rather than as
// zero.
std::string FormatValue(const std::optional<uint32_t>& value)
{
    return value ? std::to_string(*value) : std::string("-");
}

// from_chars must consume the whole word: "12x", "+5", "-3", an empty word or a number above
// 4294967295 all fail.
bool ParseValue(std::string_view text, std::optional<uint32_t>& value)
{
    if (text == "-") {
        value.reset();
        return true;
    }
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = number;
    return true;
}

// Splits on each single space and keeps empty words: "a b" gives two words, "a  b" gives three
// (one empty), "" gives one empty word. Parse's demand for exactly four words therefore also
// rejects doubled or trailing spaces.
std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Returns an empty string when the kernel's random source fails, which DuplicateScheme treats as
// failure.
std::string RandomGuid()
{
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal; the loop
        // retries after EINTR and adds up partial reads until all 16 bytes are filled.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::string();
        got += static_cast<size_t>(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    // 36 characters of hex digits and dashes plus the terminating NUL.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

PowerSchemeStore::Scheme* PowerSchemeStore::Data::Find(std::string_view guid)
{
    // A malformed argument normalizes to an empty key, which matches no scheme.
    const std::string key = NormalizeGuid(guid);
    for (auto& scheme : schemes)
        if (!key.empty() && scheme.guid == key)
            return &scheme;
    return nullptr;
}

const PowerSchemeStore::Scheme* PowerSchemeStore::Data::Find(std::string_view guid) const
{
    // Shares the lookup with the non-const overload; the pointer handed back is const again.
    return const_cast<Data*>(this)->Find(guid);
}

std::string PowerSchemeStore::Path()
{
    return HostPaths::Store("powerschemes");
}

std::string PowerSchemeStore::NormalizeGuid(std::string_view text)
{
    // With braces the text must be exactly 38 characters; they are stripped and the rest is
    // checked like a bare GUID, so "{ABCDEF01-2345-6789-ABCD-EF0123456789}" yields
    // "abcdef01-2345-6789-abcd-ef0123456789".
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::string();
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        // Dashes must sit at offsets 8, 13, 18 and 23 (the 8-4-4-4-12 grouping); every other
        // position must be a hex digit, and upper-case digits are lowered.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::string();
        } else if (c >= 'A' && c <= 'F') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::string();
        }
    }
    return out;
}

PowerSchemeStore::Data PowerSchemeStore::Seed()
{
    struct Seconds {
        uint32_t ac, dc;
    };
    struct Standard {
        const char* guid;
        const char* name;
        const char* description;
        Seconds sleep, hibernate, display, disk;
    };
    // Time-outs in seconds, 0 meaning never; the battery-saver threshold is 20 % everywhere.
    static const Standard kStandard[] = {
        {Balanced, "Balanced",
         "Balances performance and energy use, saving energy when the machine is idle.",
         {1800, 900}, {10800, 10800}, {600, 300}, {1200, 600}},
        {HighPerformance, "High performance",
         "Favours performance over energy use; the machine does not sleep on mains power.",
         {0, 1800}, {10800, 10800}, {900, 600}, {1200, 600}},
        {PowerSaver, "Power saver",
         "Saves energy by reducing performance and turning the display off early.",
         {900, 600}, {10800, 10800}, {300, 120}, {600, 300}},
    };

    Data data;
    for (const auto& standard : kStandard) {
        // Every standard scheme gets the same five settings with both sides set; Balanced, for
        // example, turns the display off after 600 s on AC and 300 s on battery.
        Scheme scheme{standard.guid, standard.name, standard.description, {}};
        scheme.values[{SleepSubgroup, StandbyIdle}] = {standard.sleep.ac, standard.sleep.dc};
        scheme.values[{SleepSubgroup, HibernateIdle}] = {standard.hibernate.ac, standard.hibernate.dc};
        scheme.values[{DisplaySubgroup, DisplayIdle}] = {standard.display.ac, standard.display.dc};
        scheme.values[{DiskSubgroup, DiskIdle}] = {standard.disk.ac, standard.disk.dc};
        scheme.values[{EnergySaverSubgroup, EnergySaverThreshold}] = {20u, 20u};
        data.schemes.push_back(std::move(scheme));
    }
    // Balanced starts as the active scheme, so GetActiveScheme succeeds on a fresh store.
    data.active = Balanced;
    return data;
}

// Any line it does not understand fails the whole parse, so Load reports the file as damaged
// instead of dropping part of it.
std::optional<PowerSchemeStore::Data> PowerSchemeStore::Parse(const std::string& text)
{
    Data data;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        const std::string_view keyword = std::string_view(line).substr(0, space);
        const std::string_view rest =
            space == std::string::npos ? std::string_view() : std::string_view(line).substr(space + 1);
        // Lines that follow belong to the latest "scheme" line; before the first one current is
        // null, so a "name", "description" or "value" line there falls through to the rejecting
        // else.
        Scheme* current = data.schemes.empty() ? nullptr : &data.schemes.back();

        if (keyword == "active") {
            // The active GUID is not checked against the schemes here; GetActiveScheme fails later
            // if it names none.
            data.active = NormalizeGuid(rest);
            if (data.active.empty())
                return std::nullopt;
        } else if (keyword == "scheme") {
            const std::string guid = NormalizeGuid(rest);
            // A repeated scheme GUID is rejected, which keeps each GUID unique in the list.
            if (guid.empty() || data.Find(guid))
                return std::nullopt;
            data.schemes.push_back(Scheme{guid, {}, {}, {}});
        } else if ((keyword == "name" || keyword == "description") && current) {
            auto value = Unescape(rest);
            if (!value)
                return std::nullopt;
            (keyword == "name" ? current->name : current->description) = *value;
        } else if (keyword == "value" && current) {
            // The words are subgroup, setting, AC value and DC value; "<subgroup> <setting> 600 -"
            // sets AC to 600 and leaves DC unset.
            const auto words = SplitWords(rest);
            if (words.size() != 4)
                return std::nullopt;
            const std::string subgroup = NormalizeGuid(words[0]);
            const std::string setting = NormalizeGuid(words[1]);
            Value value;
            if (subgroup.empty() || setting.empty() || !ParseValue(words[2], value.ac) ||
                !ParseValue(words[3], value.dc))
                return std::nullopt;
            // A repeated setting line replaces the earlier one.
            current->values[{subgroup, setting}] = value;
        } else {
            return std::nullopt;
        }
    }
    return data;
}

std::string PowerSchemeStore::Serialize(const Data& data)
{
    // Parse reads the result back to equal Data: the header and the blank separator lines are
    // skipped, and values come out in map order, sorted by subgroup and then setting GUID.
    std::string text = kHeader;
    // Left out when empty, because Parse rejects an "active" line without a valid GUID.
    if (!data.active.empty())
        text += "active " + data.active + "\n";
    for (const auto& scheme : data.schemes) {
        text += "\nscheme " + scheme.guid + "\n";
        text += "name " + Escape(scheme.name) + "\n";
        text += "description " + Escape(scheme.description) + "\n";
        for (const auto& [key, value] : scheme.values)
            text += "value " + key.first + " " + key.second + " " + FormatValue(value.ac) + " " +
                    FormatValue(value.dc) + "\n";
    }
    return text;
}

bool PowerSchemeStore::Save(const Data& data)
{
    const std::string path = Path();
    std::string error;
    // The store folder is created first, since this may be the first file written there; any
    // failure is logged and answered with false.
    if (AtomicFile::MakeFolders(HostPaths::StoreDir(), error) && AtomicFile::Write(path, Serialize(data), error))
        return true;
    wxLogError("PowerSchemeStore::Save: %s", wxString::FromUTF8(error));
    return false;
}

std::optional<PowerSchemeStore::Data> PowerSchemeStore::Load()
{
    const std::string path = Path();
    std::string text, error;
    bool exists = false;
    // A read error is kept apart from a missing file: only the missing case seeds.
    if (!AtomicFile::Read(path, text, exists, error)) {
        wxLogError("PowerSchemeStore::Load: %s", wxString::FromUTF8(error));
        return std::nullopt;
    }
    if (!exists) {
        Data seeded = Seed();
        // The seed is returned only once it has been saved, so later calls read the same schemes
        // from disk.
        if (Save(seeded))
            return seeded;
        return std::nullopt;
    }
    // A damaged store is reported and left alone for inspection, never replaced by the seed:
    // that would silently undo the changes a run has made to the machine's schemes.
    auto data = Parse(text);
    if (!data)
        wxLogError("PowerSchemeStore::Load: %s is damaged", wxString::FromUTF8(path));
    return data;
}

template <typename Change>
bool PowerSchemeStore::Modify(Change change)
{
    auto data = Load();
    // Short-circuits: a missing store, or a change that answers false, writes nothing and answers
    // false.
    return data && change(*data) && Save(*data);
}

bool PowerSchemeStore::Open()
{
    // On first use Load also creates and seeds the store.
    return Load().has_value();
}

bool PowerSchemeStore::GetActiveScheme(std::string& scheme) const
{
    const auto data = Load();
    // Fails when no active line was stored or the stored GUID names no scheme.
    if (!data || !data->Find(data->active))
        return false;
    scheme = data->active;
    return true;
}

bool PowerSchemeStore::SetActiveScheme(std::string_view scheme)
{
    return Modify([&](Data& data) {
        const Scheme* found = data.Find(scheme);
        if (!found)
            return false;
        // Stores the scheme's normalized GUID, not the caller's spelling.
        data.active = found->guid;
        return true;
    });
}

std::vector<std::string> PowerSchemeStore::Schemes() const
{
    std::vector<std::string> guids;
    if (const auto data = Load())
        for (const auto& scheme : data->schemes)
            guids.push_back(scheme.guid);
    return guids;
}

bool PowerSchemeStore::ReadValue(std::string_view scheme, std::string_view subgroup,
                                 std::string_view setting, PowerSource source, uint32_t& value) const
{
    const auto data = Load();
    const Scheme* found = data ? data->Find(scheme) : nullptr;
    if (!found)
        return false;
    const auto it = found->values.find({NormalizeGuid(subgroup), NormalizeGuid(setting)});
    if (it == found->values.end())
        return false;
    // A side written as "-" reads as false, not as zero.
    const auto& stored = source == PowerSource::AC ? it->second.ac : it->second.dc;
    if (!stored)
        return false;
    value = *stored;
    return true;
}

bool PowerSchemeStore::WriteValue(std::string_view scheme, std::string_view subgroup,
                                  std::string_view setting, PowerSource source, uint32_t value)
{
    const std::string subgroupKey = NormalizeGuid(subgroup);
    const std::string settingKey = NormalizeGuid(setting);
    // Malformed GUIDs are refused before the file is touched; using the normalized keys lets a
    // later ReadValue with another spelling find the same entry.
    if (subgroupKey.empty() || settingKey.empty())
        return false;
    return Modify([&](Data& data) {
        Scheme* found = data.Find(scheme);
        if (!found)
            return false;
        // operator[] adds the setting when it is new, with the other power source left unset.
        Value& stored = found->values[{subgroupKey, settingKey}];
        (source == PowerSource::AC ? stored.ac : stored.dc) = value;
        return true;
    });
}

bool PowerSchemeStore::ReadText(std::string_view scheme, std::string Scheme::*field, std::string& text)
{
    const auto data = Load();
    const Scheme* found = data ? data->Find(scheme) : nullptr;
    // field picks the name or the description through a pointer to member.
    if (found)
        text = found->*field;
    return found != nullptr;
}

bool PowerSchemeStore::WriteText(std::string_view scheme, std::string Scheme::*field, const std::string& text)
{
    return Modify([&](Data& data) {
        Scheme* found = data.Find(scheme);
        if (found)
            found->*field = text;
        return found != nullptr;
    });
}

bool PowerSchemeStore::ReadFriendlyName(std::string_view scheme, std::string& name) const
{
    return ReadText(scheme, &Scheme::name, name);
}

bool PowerSchemeStore::WriteFriendlyName(std::string_view scheme, const std::string& name)
{
    return WriteText(scheme, &Scheme::name, name);
}

bool PowerSchemeStore::ReadDescription(std::string_view scheme, std::string& description) const
{
    return ReadText(scheme, &Scheme::description, description);
}

bool PowerSchemeStore::WriteDescription(std::string_view scheme, const std::string& description)
{
    return WriteText(scheme, &Scheme::description, description);
}

bool PowerSchemeStore::DuplicateScheme(std::string_view scheme, std::string& copy)
{
    std::string guid;
    const bool ok = Modify([&](Data& data) {
        const Scheme* found = data.Find(scheme);
        // The GUID is drawn inside the change; an empty one from a failed random source, or one
        // that collides with an existing scheme, aborts without writing and without another try.
        guid = RandomGuid();
        if (!found || guid.empty() || data.Find(guid))
            return false;
        // Name, description and every value are copied; only the GUID differs, and the copy goes
        // to the end of the list.
        Scheme duplicate = *found;
        duplicate.guid = guid;
        data.schemes.push_back(std::move(duplicate));
        return true;
    });
    // copy is left untouched on failure.
    if (ok)
        copy = guid;
    return ok;
}

bool PowerSchemeStore::DeleteScheme(std::string_view scheme)
{
    return Modify([&](Data& data) {
        const Scheme* found = data.Find(scheme);
        // Refusing the active scheme keeps the active GUID pointing at an existing scheme.
        if (!found || found->guid == data.active)
            return false;
        // found points into schemes, so its distance from data() is the index to erase.
        data.schemes.erase(data.schemes.begin() + (found - data.schemes.data()));
        return true;
    });
}

}  // namespace platform
