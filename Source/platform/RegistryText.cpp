/*
 * Reads and writes the registry store's text. Parse walks the text line by line: each bracketed
 * key line opens or creates a key in the forest, and each quoted value line adds or replaces a
 * value under the last key opened. Serialize writes one root's tree depth-first, each key line
 * with its values and then its subkeys, between a format line and an end line. Key names and
 * quoted texts go through matching encode and decode helpers, so what Serialize writes reads back
 * to the same bytes. IsWhole and IsCurrentFormat check the last and first lines to tell a complete
 * current-format file from a cut one.
 */
#include "platform/RegistryText.h"

#include "platform/RegistryKeyPath.h"

#include <cstring>
#include <string_view>

namespace platform {

namespace {

using Node = RegistryTree;
using Value = RegistryStore::Value;
using Type = RegistryStore::Type;

// The text format
//
//   # comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Halvren\Sorvane25]
//   "SV_Workload_State"=sz:"Active"
//   "Path"=expand_sz:"%BENCHMARK_DIR%/bin"
//   "Names"=multi_sz:"first","second"
//   "Count"=dword:10
//   "Big"=qword:123456789012
//   "Data"=binary:04000000
//
// Key lines carry the full path; "%" and control characters in key names are written %XX.
// Quoted texts escape \\, \", \n, \r, \t and other control characters as \xHH; all other bytes
// (UTF-8 included) stand as they are.

const char* kHex = "0123456789abcdef";

// Accepts both cases, so escapes, numbers and binary data may use upper- or lower-case hex even
// though the writers emit lower-case only; -1 marks a non-digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// '%' is escaped so that a literal percent cannot be read back as an escape, and control bytes so
// that a name cannot break its key line: '%' becomes %25 and a tab becomes %09.
std::string EncodeKeyName(const std::string& name)
{
    std::string out;
    for (unsigned char c : name) {
        if (c == '%' || IsControl(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Inverse of EncodeKeyName. It fails when a '%' lacks two hex digits after it: for a text ending
// in "%4", i + 2 equals the size.
bool DecodeKeyText(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(c)) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at pos; leaves pos after the closing quote.
bool Unquote(std::string_view line, size_t& pos, std::string& out)
{
    out.clear();
    // On any failure pos may already be past the opening quote, so callers drop the whole line
    // rather than resume.
    if (pos >= line.size() || line[pos] != '"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the line is an unfinished escape.
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Both digits must lie inside the line, so a "\x4" at the end fails instead of reading
            // past it.
            const int hi = pos + 1 < line.size() ? HexDigit(line[pos + 1]) : -1;
            const int lo = pos + 2 < line.size() ? HexDigit(line[pos + 2]) : -1;
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    // Reached when the line ends before a closing quote.
    return false;
}

void SkipSpaces(std::string_view line, size_t& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

// Decimal by default, hexadecimal after a 0x or 0X prefix. A bare "0x" is not longer than two
// characters, so it stays decimal and fails on the 'x'.
bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out)
{
    if (text.empty())
        return false;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        // digit >= base rejects hex letters in decimal text.
        if (digit < 0 || digit >= base)
            return false;
        // Checks that value * base + digit stays within max before computing it. For a dword (max
        // 4294967295) reading "4294967296", the last step has value 429496729 against (4294967295
        // - 6) / 10 = 429496728, so it fails; a final 5 passes and gives 4294967295.
        if (value > (max - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
            return false;
        value = value * base + digit;
    }
    out = value;
    return true;
}

const char* TypeToken(Type type)
{
    switch (type) {
    case Type::String: return "sz";
    case Type::ExpandString: return "expand_sz";
    case Type::MultiString: return "multi_sz";
    case Type::Dword: return "dword";
    case Type::Qword: return "qword";
    case Type::Binary: return "binary";
    }
    // A type that matches no case is written as sz.
    return "sz";
}

std::string FormatValue(const std::string& name, const Value& value)
{
    std::string line = Quote(name) + "=" + TypeToken(value.type) + ":";
    switch (value.type) {
    case Type::String:
    case Type::ExpandString:
        line += Quote(value.text);
        break;
    case Type::MultiString:
        // Items are joined by commas without spaces. An empty list leaves nothing after the colon,
        // which ParseValueLine reads back as an empty list.
        for (size_t i = 0; i < value.strings.size(); ++i)
            line += (i ? "," : "") + Quote(value.strings[i]);
        break;
    case Type::Dword:
        // The cast keeps the low 32 bits, so a written dword never exceeds the 0xffffffff limit
        // that ParseValueLine enforces.
        line += std::to_string(static_cast<uint32_t>(value.number));
        break;
    case Type::Qword:
        line += std::to_string(value.number);
        break;
    case Type::Binary:
        // Two lower-case hex digits per byte with no separators: bytes 4, 0, 0, 0 give 04000000.
        for (uint8_t b : value.bytes) {
            line += kHex[b >> 4];
            line += kHex[b & 15];
        }
        break;
    }
    return line;
}

// Blanks are allowed around '=', but the data must start right after the colon: a dword written as
// " 10" fails on the space.
bool ParseValueLine(std::string_view line, std::string& name, Value& value)
{
    size_t pos = 0;
    if (!Unquote(line, pos, name))
        return false;
    SkipSpaces(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    SkipSpaces(line, pos);
    // The first colon after '=' ends the type token. The token is not trimmed on the right, so "sz
    // :" is not a known token.
    const size_t colon = line.find(':', pos);
    if (colon == std::string_view::npos)
        return false;
    // The token goes through RegistryKeyPath::Fold before it is compared with the lower-case
    // tokens below.
    const std::string token = RegistryKeyPath::Fold(line.substr(pos, colon - pos));
    pos = colon + 1;
    std::string_view data = line.substr(pos);
    while (!data.empty() && (data.back() == ' ' || data.back() == '\t'))
        data.remove_suffix(1);
    // Trailing blanks are cut from line as well as from data, so the pos == line.size() checks
    // below accept a closing quote followed only by blanks.
    line = line.substr(0, pos + data.size());

    // Starts from a default Value, so no field of an earlier value passed in survives.
    value = Value();
    if (token == "sz" || token == "expand_sz") {
        value.type = token == "sz" ? Type::String : Type::ExpandString;
        // Anything other than trailing blanks after the closing quote fails.
        return Unquote(line, pos, value.text) && pos == line.size();
    }
    if (token == "multi_sz") {
        value.type = Type::MultiString;
        while (pos < line.size()) {
            std::string item;
            if (!Unquote(line, pos, item))
                return false;
            value.strings.push_back(std::move(item));
            SkipSpaces(line, pos);
            if (pos < line.size()) {
                if (line[pos] != ',')
                    return false;
                ++pos;
                SkipSpaces(line, pos);
                // A comma must be followed by another item, so a trailing comma fails.
                if (pos == line.size())
                    return false;
            }
        }
        return true;
    }
    if (token == "dword" || token == "qword") {
        value.type = token == "dword" ? Type::Dword : Type::Qword;
        // A dword is capped at 0xffffffff and a qword at the full 64-bit range; empty data fails.
        return ParseUnsigned(data, token == "dword" ? 0xffffffffull : ~0ull, value.number);
    }
    if (token == "binary") {
        value.type = Type::Binary;
        // An odd digit count fails; empty data gives an empty byte list.
        if (data.size() % 2)
            return false;
        for (size_t i = 0; i < data.size(); i += 2) {
            const int hi = HexDigit(data[i]);
            const int lo = HexDigit(data[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            value.bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return true;
    }
    // An unknown token fails the line.
    return false;
}


// A file the program writes begins with this line and ends with kEndLine, so that an emptied
// file, or one cut short at a line boundary, is told from a whole one. Files of the first format
// had neither; they are read as whole and get both at their next write.
const char* const kFormatLine = "# Registry store of the benchmark, format 2: one root per file.";
const char* const kEndLine = "# End of the registry store file.";

// Each key line is preceded by a blank line. Values follow in their stored order and subkeys in
// the map's order of folded names. A child's path is its parent's path plus its encoded name; the
// root's path is written exactly as RootName gives it.
void SerializeNode(const Node& node, const std::string& path, std::string& out)
{
    out += "\n[" + path + "]\n";
    for (const auto& entry : node.values)
        out += FormatValue(entry.first, entry.second) + "\n";
    for (const auto& child : node.children)
        SerializeNode(*child.second, path + "\\" + EncodeKeyName(child.second->name), out);
}

}  // namespace

// Lines end at '\n', with a trailing '\r' cut. Leading blanks are skipped, and blank lines and
// lines starting with '#' or ';' are ignored, which also skips the header and end lines that
// Serialize writes. Parsing stops at the first bad line, and trees already filled stay in forest.
bool RegistryText::Parse(const std::string& text, int onlyRoot, Forest& forest, std::string& error)
{
    Node* current = nullptr;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Every line is counted, blank and comment lines included, so the number in error matches
        // the line in the text.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t pos = 0;
        SkipSpaces(line, pos);
        line.remove_prefix(pos);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;

        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        if (line[0] == '[') {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            if (line.size() < 2 || line.back() != ']')
                return fail("a key line must end with ']'");
            std::string keyText;
            if (!DecodeKeyText(line.substr(1, line.size() - 2), keyText))
                return fail("bad %XX escape in a key name");
            const auto path = RegistryKeyPath::Parse(keyText);
            if (!path)
                return fail("a key must begin with a root key");
            if (onlyRoot >= 0 && path->root != onlyRoot)
                return fail("key of another root");
            // The root's tree is created on first mention; later key lines of the same root add to
            // it.
            Node& root = forest[path->root];
            root.name = RegistryKeyPath::RootName(path->root);
            // FindOrCreate only ever sets created to true, so it must start false.
            bool created = false;
            // current stays on this key for the value lines that follow, until the next key line.
            current = root.FindOrCreate(path->parts, created);
            continue;
        }
        if (line[0] == '"') {
            if (!current)
                return fail("a value before the first key line");
            std::string name;
            Value value;
            if (!ParseValueLine(line, name, value))
                return fail("malformed value line");
            // A repeated value name replaces the earlier value in its place, so the last line wins
            // and the order of first appearance is kept.
            if (Value* existing = current->FindValue(name))
                *existing = std::move(value);
            else
                current->values.emplace_back(std::move(name), std::move(value));
            continue;
        }
        return fail("neither a key line nor a value line");
    }
    return true;
}

std::string RegistryText::Serialize(int root, const RegistryTree& tree)
{
    // The header lines all begin with '#', so Parse skips them.
    std::string out = std::string(kFormatLine) + "\n" +
                      "# Written by the program; edit only while no benchmark process runs, and keep\n"
                      "# the last line: a file without it is taken for one cut short.\n";
    SerializeNode(tree, RegistryKeyPath::RootName(root), out);
    out += "\n";
    out += kEndLine;
    out += "\n";
    return out;
}

bool RegistryText::IsWhole(const std::string& text)
{
    // Trailing blanks and newlines after the end line are ignored.
    const size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string::npos)
        return false;  // the program never writes an empty file
    if (!IsCurrentFormat(text))
        return true;  // the first format: nothing tells where it ended
    // The last non-blank line runs from the newline before last (or from the start of the text) to
    // last, and it must equal kEndLine exactly.
    const size_t lineStart = text.rfind('\n', last);
    const size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
    return text.compare(begin, last + 1 - begin, kEndLine) == 0;
}

bool RegistryText::IsCurrentFormat(const std::string& text)
{
    // Only the first strlen(kFormatLine) characters are compared.
    return text.compare(0, std::strlen(kFormatLine), kFormatLine) == 0;
}

}  // namespace platform
