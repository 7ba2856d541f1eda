// sorvane-reg: reads and writes the benchmark's registry store from scripts, e.g. the workload
// scripts that read the workload phase, or a deployment that prepares a machine's values.
//
//   sorvane-reg query  KEY [NAME]              print a value's data, or list a key
//   sorvane-reg add    KEY [NAME TYPE [DATA...]]  create a key, or set a value (creating its key)
//   sorvane-reg delete KEY [NAME]              delete a value, or a key with everything below it
//
// Exit status: 0 done, 1 key or value not found, 2 bad arguments, 3 the store failed.
#include "platform/RegistryStore.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using platform::RegistryStore;
using Type = RegistryStore::Type;
using Value = RegistryStore::Value;

namespace {

// A store status of NotFound exits with 1, every other store failure with 3, and bad arguments or
// a KEY without a root key with 2; success returns 0 directly.
constexpr int kNotFound = 1;
constexpr int kUsage = 2;
constexpr int kFailed = 3;

const char* kUsageText =
    "usage: sorvane-reg query KEY [NAME]\n"
    "       sorvane-reg add KEY [NAME TYPE [DATA...]]\n"
    "       sorvane-reg delete KEY [NAME]\n"
    "KEY begins with a root key (HKLM, HKEY_LOCAL_MACHINE, HKCU, ...); NAME \"\" is the default value.\n"
    "TYPE is REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ (one DATA per string), REG_DWORD, REG_QWORD\n"
    "(decimal, 0x hex or, for REG_DWORD, a negative number) or REG_BINARY (hex digits).\n"
    "query prints the data of a value (multi-strings one per line), or lists a key's values and\n"
    "subkeys.\n";

// Returns kUsage after printing, so a caller can reject its arguments with a single return
// Usage().
int Usage()
{
    std::fputs(kUsageText, stderr);
    return kUsage;
}

// Maps a store status to the exit status: 0 on success; otherwise it prints the message and
// returns 1 for NotFound or 3 for any other code.
int Report(const RegistryStore::Status& status)
{
    if (status)
        return 0;
    std::fprintf(stderr, "sorvane-reg: %s\n", status.message.c_str());
    return status.code == RegistryStore::Status::NotFound ? kNotFound : kFailed;
}

// Also serves as the table that ParseType matches against; "REG_NONE" is reached only for a value
// outside the six enumerators.
const char* TypeName(Type type)
{
    switch (type) {
    case Type::String: return "REG_SZ";
    case Type::ExpandString: return "REG_EXPAND_SZ";
    case Type::MultiString: return "REG_MULTI_SZ";
    case Type::Dword: return "REG_DWORD";
    case Type::Qword: return "REG_QWORD";
    case Type::Binary: return "REG_BINARY";
    }
    return "REG_NONE";
}

// Matching ignores case and the prefix, so "dword", "Reg_DWord" and "REG_DWORD" all give
// Type::Dword; name is taken by value so it can be upper-cased in place.
bool ParseType(std::string name, Type& type)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.rfind("REG_", 0) != 0)
        name = "REG_" + name;
    for (Type t : {Type::String, Type::ExpandString, Type::MultiString, Type::Dword, Type::Qword,
                   Type::Binary})
        if (name == TypeName(t)) {
            type = t;
            return true;
        }
    return false;
}

bool ParseNumber(const std::string& text, Type type, uint64_t& out)
{
    if (text.empty())
        return false;
    const bool negative = text[0] == '-';
    // The sign is stripped here because strtoull would itself accept "-5" and wrap it; the check
    // below rejects doubled signs such as "--5" or "-+5".
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits[0] == '-' || digits[0] == '+')
        return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 lets "0x10" read as 16, and a leading 0 reads as octal, so "010" is 8.
    const unsigned long long value = std::strtoull(digits.c_str(), &end, 0);
    // errno catches overflow past unsigned long long, *end catches trailing text such as "12abc",
    // and end == start catches text with no digits.
    if (errno || *end || end == digits.c_str())
        return false;
    if (type == Type::Dword) {
        // A DWORD accepts -2147483648 up to 4294967295; "-1" gives value 1, then out = 0xffffffff.
        if (negative ? value > 0x80000000ull : value > 0xffffffffull)
            return false;
        out = negative ? static_cast<uint32_t>(-static_cast<int64_t>(value)) : value;
        return true;
    }
    // A QWORD takes no negative number.
    if (negative)
        return false;
    out = value;
    return true;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    // Spaces and commas are dropped, so "de ad,be ef" becomes "deadbeef", four bytes; an odd digit
    // count is rejected, and empty text gives zero bytes.
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != ',')
            digits += c;
    if (digits.size() % 2)
        return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        const unsigned long b = std::strtoul(pair.c_str(), &end, 16);
        // strtoul would accept a sign, as in "+f", so the first character of each pair must itself
        // be a hex digit.
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0])))
            return false;
        bytes.push_back(static_cast<uint8_t>(b));
    }
    return true;
}

// Query passes "\n" for a single value (one string per line) and a literal backslash-zero in key
// listings, so each value stays on one line.
std::string DataText(const Value& value, const char* separator)
{
    switch (value.type) {
    case Type::String:
    case Type::ExpandString:
        return value.text;
    case Type::MultiString: {
        std::string text;
        for (size_t i = 0; i < value.strings.size(); ++i)
            text += (i ? separator : "") + value.strings[i];
        return text;
    }
    case Type::Dword:
        // The cast prints a DWORD unsigned, so one stored from "-1" prints as 4294967295.
        return std::to_string(static_cast<uint32_t>(value.number));
    case Type::Qword:
        return std::to_string(value.number);
    case Type::Binary: {
        static const char* hex = "0123456789abcdef";
        std::string text;
        for (uint8_t b : value.bytes) {
            // Two lowercase hex digits per byte: bytes 0xde, 0x0a print as "de0a".
            text += hex[b >> 4];
            text += hex[b & 15];
        }
        return text;
    }
    }
    return std::string();
}

int Query(const RegistryStore& store, const std::vector<std::string>& args)
{
    // main calls this only with one or two arguments: two print a single value, one lists the key.
    if (args.size() == 2) {
        Value value;
        const auto status = store.GetValue(args[0], args[1], value);
        if (status)
            std::printf("%s\n", DataText(value, "\n").c_str());
        return Report(status);
    }
    std::vector<std::string> names, subkeys;
    auto status = store.ValueNames(args[0], names);
    if (status)
        status = store.SubKeys(args[0], subkeys);
    if (!status)
        return Report(status);
    // CanonicalKey already succeeded in main, so the fallback to the raw text is not taken there.
    const std::string key = RegistryStore::CanonicalKey(args[0]).value_or(args[0]);
    std::printf("%s\n", key.c_str());
    for (const auto& name : names) {
        Value value;
        // A value that cannot be read is left out of the listing, and the exit status stays 0.
        if (store.GetValue(key, name, value))
            std::printf("    %s\t%s\t%s\n", name.empty() ? "(Default)" : name.c_str(),
                        TypeName(value.type), DataText(value, "\\0").c_str());
    }
    for (const auto& subkey : subkeys)
        std::printf("%s\\%s\n", key.c_str(), subkey.c_str());
    return 0;
}

int Add(const RegistryStore& store, const std::vector<std::string>& args)
{
    if (args.size() == 1)
        return Report(store.CreateKey(args[0]));
    // A NAME without a TYPE is a usage error; only the key alone creates a key.
    if (args.size() < 3)
        return Usage();
    Type type;
    if (!ParseType(args[2], type))
        return Usage();
    const std::vector<std::string> data(args.begin() + 3, args.end());
    Value value;
    switch (type) {
    case Type::String:
    case Type::ExpandString:
        // A string takes at most one DATA; none stores an empty string.
        if (data.size() > 1)
            return Usage();
        value = type == Type::String ? Value::String(data.empty() ? "" : data[0])
                                     : Value::ExpandString(data.empty() ? "" : data[0]);
        break;
    case Type::MultiString:
        value = Value::MultiString(data);
        break;
    case Type::Dword:
    case Type::Qword: {
        uint64_t number = 0;
        // A number needs exactly one DATA; ParseNumber has already bounded a DWORD, so the cast
        // below loses nothing.
        if (data.size() != 1 || !ParseNumber(data[0], type, number))
            return Usage();
        value = type == Type::Dword ? Value::Dword(static_cast<uint32_t>(number)) : Value::Qword(number);
        break;
    }
    case Type::Binary: {
        std::vector<uint8_t> bytes;
        // Zero DATA stores an empty byte vector.
        if (data.size() > 1 || (data.size() == 1 && !ParseHex(data[0], bytes)))
            return Usage();
        value = Value::Binary(bytes);
        break;
    }
    }
    return Report(store.SetValue(args[0], args[1], value, true));
}

int Delete(const RegistryStore& store, const std::vector<std::string>& args)
{
    // Two arguments delete one value, one deletes the key, and three or more are a usage error.
    if (args.size() == 2)
        return Report(store.DeleteValue(args[0], args[1]));
    if (args.size() != 1)
        return Usage();
    return Report(store.DeleteKey(args[0]));
}

}  // namespace

int main(int argc, char** argv)
{
    // Fewer than three arguments means there is no KEY, so args[0] below always exists.
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    // The root key is checked before the store is constructed, so a bad KEY exits with 2 without
    // opening it.
    if (!RegistryStore::CanonicalKey(args[0])) {
        std::fprintf(stderr, "sorvane-reg: '%s' does not begin with a root key\n", args[0].c_str());
        return kUsage;
    }
    const RegistryStore store;
    // A query with more than KEY and NAME falls through to Usage.
    if (command == "query" && args.size() <= 2)
        return Query(store, args);
    if (command == "add")
        return Add(store, args);
    if (command == "delete")
        return Delete(store, args);
    return Usage();
}
