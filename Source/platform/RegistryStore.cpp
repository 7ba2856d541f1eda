#include "platform/RegistryStore.h"

#include "platform/AtomicFile.h"
#include "platform/AutostartEntries.h"
#include "platform/HostPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using Value = RegistryStore::Value;
using Status = RegistryStore::Status;
using Type = RegistryStore::Type;

// ---------------------------------------------------------------------------------------------
// Roots and key paths

struct RootName {
    const char* longName;
    const char* shortName;
};

const RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR"},       {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_LOCAL_MACHINE", "HKLM"},      {"HKEY_USERS", "HKU"},
    {"HKEY_PERFORMANCE_DATA", "HKPD"},   {"HKEY_CURRENT_CONFIG", "HKCC"},
    {"HKEY_DYN_DATA", "HKDD"},
};
constexpr int kRootCount = sizeof(kRoots) / sizeof(kRoots[0]);
constexpr int kCurrentUser = 1;
constexpr int kLocalMachine = 2;

std::string Fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && Fold(a) == Fold(b);
}

struct KeyPath {
    int root = -1;
    std::vector<std::string> parts;

    std::string Text() const
    {
        std::string text = kRoots[root].longName;
        for (const auto& part : parts)
            text += '\\' + part;
        return text;
    }
};

std::optional<KeyPath> ParseKeyPath(std::string_view full)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('\\', start);
        if (end == std::string_view::npos)
            end = full.size();
        if (end > start)
            components.emplace_back(full.substr(start, end - start));
        start = end + 1;
    }
    if (components.empty())
        return std::nullopt;
    KeyPath path;
    for (int i = 0; i < kRootCount; ++i)
        if (SameName(components[0], kRoots[i].longName) || SameName(components[0], kRoots[i].shortName))
            path.root = i;
    if (path.root < 0)
        return std::nullopt;
    path.parts.assign(components.begin() + 1, components.end());
    return path;
}

// The Run keys whose values start programs at log-in.
bool IsRunKey(int root, const std::vector<std::string>& parts)
{
    static const std::vector<std::vector<std::string>> kRunPaths = {
        {"software", "microsoft", "windows", "currentversion", "run"},
        {"software", "wow6432node", "microsoft", "windows", "currentversion", "run"},
    };
    if (root != kLocalMachine && root != kCurrentUser)
        return false;
    for (const auto& run : kRunPaths) {
        if (run.size() != parts.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < run.size() && same; ++i)
            same = Fold(parts[i]) == run[i];
        if (same)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The in-memory tree of one root

struct Node {
    std::string name;
    std::vector<std::pair<std::string, Value>> values;      // creation order
    std::map<std::string, std::unique_ptr<Node>> children;  // by folded name

    Node* Child(std::string_view childName) const
    {
        const auto it = children.find(Fold(childName));
        return it == children.end() ? nullptr : it->second.get();
    }

    Node* AddChild(const std::string& childName)
    {
        auto& slot = children[Fold(childName)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = childName;
        }
        return slot.get();
    }

    Value* FindValue(std::string_view valueName)
    {
        for (auto& entry : values)
            if (SameName(entry.first, valueName))
                return &entry.second;
        return nullptr;
    }
};

Node* Find(Node& root, const std::vector<std::string>& parts)
{
    Node* node = &root;
    for (const auto& part : parts) {
        node = node->Child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

Node* FindOrCreate(Node& root, const std::vector<std::string>& parts, bool& created)
{
    Node* node = &root;
    for (const auto& part : parts) {
        Node* child = node->Child(part);
        if (!child) {
            child = node->AddChild(part);
            created = true;
        }
        node = child;
    }
    return node;
}

// ---------------------------------------------------------------------------------------------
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
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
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
    return false;
}

void SkipSpaces(std::string_view line, size_t& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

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
        if (digit < 0 || digit >= base)
            return false;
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
        for (size_t i = 0; i < value.strings.size(); ++i)
            line += (i ? "," : "") + Quote(value.strings[i]);
        break;
    case Type::Dword:
        line += std::to_string(static_cast<uint32_t>(value.number));
        break;
    case Type::Qword:
        line += std::to_string(value.number);
        break;
    case Type::Binary:
        for (uint8_t b : value.bytes) {
            line += kHex[b >> 4];
            line += kHex[b & 15];
        }
        break;
    }
    return line;
}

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
    const size_t colon = line.find(':', pos);
    if (colon == std::string_view::npos)
        return false;
    const std::string token = Fold(line.substr(pos, colon - pos));
    pos = colon + 1;
    std::string_view data = line.substr(pos);
    while (!data.empty() && (data.back() == ' ' || data.back() == '\t'))
        data.remove_suffix(1);
    line = line.substr(0, pos + data.size());

    value = Value();
    if (token == "sz" || token == "expand_sz") {
        value.type = token == "sz" ? Type::String : Type::ExpandString;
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
                if (pos == line.size())
                    return false;
            }
        }
        return true;
    }
    if (token == "dword" || token == "qword") {
        value.type = token == "dword" ? Type::Dword : Type::Qword;
        return ParseUnsigned(data, token == "dword" ? 0xffffffffull : ~0ull, value.number);
    }
    if (token == "binary") {
        value.type = Type::Binary;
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
    return false;
}

using Forest = std::map<int, Node>;  // the trees of the roots that a text names

// Parses store text; onlyRoot >= 0 restricts the keys to that root.
bool ParseText(const std::string& text, int onlyRoot, Forest& forest, std::string& error)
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
            const auto path = ParseKeyPath(keyText);
            if (!path)
                return fail("a key must begin with a root key");
            if (onlyRoot >= 0 && path->root != onlyRoot)
                return fail("key of another root");
            Node& root = forest[path->root];
            root.name = kRoots[path->root].longName;
            bool created = false;
            current = FindOrCreate(root, path->parts, created);
            continue;
        }
        if (line[0] == '"') {
            if (!current)
                return fail("a value before the first key line");
            std::string name;
            Value value;
            if (!ParseValueLine(line, name, value))
                return fail("malformed value line");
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

void SerializeNode(const Node& node, const std::string& path, std::string& out)
{
    out += "\n[" + path + "]\n";
    for (const auto& entry : node.values)
        out += FormatValue(entry.first, entry.second) + "\n";
    for (const auto& child : node.children)
        SerializeNode(*child.second, path + "\\" + EncodeKeyName(child.second->name), out);
}

std::string Serialize(int root, const Node& tree)
{
    std::string out = "# Registry store of the benchmark: one root per file. Written by the program;\n"
                      "# edit only while no benchmark process runs.\n";
    SerializeNode(tree, kRoots[root].longName, out);
    return out;
}

// Adds the keys and values of 'from' that 'into' lacks; true when something was added.
bool MergeMissing(Node& into, const Node& from)
{
    bool changed = false;
    for (const auto& entry : from.values) {
        if (!into.FindValue(entry.first)) {
            into.values.push_back(entry);
            changed = true;
        }
    }
    for (const auto& child : from.children) {
        Node* target = into.Child(child.second->name);
        if (!target) {
            target = into.AddChild(child.second->name);
            changed = true;
        }
        changed = MergeMissing(*target, *child.second) || changed;
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Files

std::string ErrnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Holds the store folder's exclusive lock for its lifetime.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        if (!AtomicFile::MakeFolders(folder, error_))
            return;
        const std::string path = folder + "/.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = ErrnoText("cannot open " + path);
            return;
        }
        int rc;
        while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            error_ = ErrnoText("cannot lock " + path);
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

std::string RootFile(const std::string& folder, int root)
{
    return folder + "/" + kRoots[root].longName + ".reg";
}

// Loads the tree of one root; a missing file is an empty root.
Status LoadRoot(const std::string& folder, int root, Node& tree)
{
    tree = Node();
    tree.name = kRoots[root].longName;
    std::string content, error;
    bool exists = false;
    const std::string path = RootFile(folder, root);
    if (!AtomicFile::Read(path, content, exists, error))
        return Status::Failure(error);
    Forest forest;
    if (!ParseText(content, root, forest, error))
        return Status::Failure("the registry file " + path + " is damaged (" + error + ")");
    auto it = forest.find(root);
    if (it != forest.end())
        tree = std::move(it->second);
    return Status::Success();
}

Status SaveRoot(const std::string& folder, int root, const Node& tree)
{
    std::string error;
    if (!AtomicFile::Write(RootFile(folder, root), Serialize(root, tree), error))
        return Status::Failure(error);
    return Status::Success();
}

uint64_t Fnv1a(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Adds the seed's missing keys and values once per store folder and seed content.
void EnsureSeeded(const std::string& folder, const std::string& seedFile)
{
    if (seedFile.empty())
        return;
    // Once per process for each folder and version of the seed file; a stat is all it costs.
    struct stat st {};
    if (::stat(seedFile.c_str(), &st) != 0)
        return;
    const std::string version = folder + '\n' + seedFile + '\n' + std::to_string(st.st_ino) + '\n' +
                                std::to_string(st.st_size) + '\n' + std::to_string(st.st_mtim.tv_sec) +
                                '.' + std::to_string(st.st_mtim.tv_nsec);
    static std::mutex mutex;
    static std::set<std::string> checked;
    std::lock_guard<std::mutex> guard(mutex);
    if (!checked.insert(version).second)
        return;

    std::string seed, error;
    bool exists = false;
    if (!AtomicFile::Read(seedFile, seed, exists, error) || !exists)
        return;
    char mark[32];
    std::snprintf(mark, sizeof mark, "%016llx\n", static_cast<unsigned long long>(Fnv1a(seed)));

    std::string applied;
    bool marked = false;
    const std::string markerPath = folder + "/.seeded";
    if (AtomicFile::Read(markerPath, applied, marked, error) && applied == mark)
        return;

    FolderLock lock(folder);
    if (!lock.Held())
        return;
    if (AtomicFile::Read(markerPath, applied, marked, error) && applied == mark)
        return;  // another process seeded it meanwhile
    Forest forest;
    if (!ParseText(seed, -1, forest, error))
        return;
    for (auto& [root, seedTree] : forest) {
        Node tree;
        if (!LoadRoot(folder, root, tree))
            return;  // a damaged file is never overwritten
        if (MergeMissing(tree, seedTree) && !SaveRoot(folder, root, tree))
            return;
    }
    AtomicFile::Write(markerPath, mark, error);
}

// Runs one read-modify-write of a root under the folder's lock. 'change' reports whether it
// changed the tree; the file is written only then. 'after' runs once the change is stored, still
// under the lock, so that what mirrors the store changes in the same order as the store.
Status Modify(const std::string& folder, int root,
              const std::function<Status(Node& tree, bool& changed)>& change,
              const std::function<Status()>& after = nullptr)
{
    FolderLock lock(folder);
    if (!lock.Held())
        return Status::Failure(lock.Error());
    Node tree;
    Status status = LoadRoot(folder, root, tree);
    if (!status)
        return status;
    bool changed = false;
    status = change(tree, changed);
    if (status && changed)
        status = SaveRoot(folder, root, tree);
    if (status && after)
        status = after();
    return status;
}

Status BadKey(std::string_view key)
{
    return Status::Failure("'" + std::string(key) + "' does not begin with a root key");
}

Status NoKey(const KeyPath& path)
{
    return Status::Missing("the key " + path.Text() + " does not exist");
}

// Collects the value names of the Run keys inside a subtree.
void CollectRunValues(const Node& node, int root, std::vector<std::string>& parts,
                      std::vector<std::string>& names)
{
    if (IsRunKey(root, parts))
        for (const auto& entry : node.values)
            names.push_back(entry.first);
    for (const auto& child : node.children) {
        parts.push_back(child.second->name);
        CollectRunValues(*child.second, root, parts, names);
        parts.pop_back();
    }
}

// Loads the root of a key and hands the key's node to 'use'; a missing key is NotFound.
Status ReadKey(const std::string& folder, const std::string& seedFile, std::string_view key,
               const std::function<Status(Node& node, const KeyPath& path)>& use)
{
    const auto path = ParseKeyPath(key);
    if (!path)
        return BadKey(key);
    EnsureSeeded(folder, seedFile);
    Node tree;
    Status status = LoadRoot(folder, path->root, tree);
    if (!status)
        return status;
    Node* node = Find(tree, path->parts);
    return node ? use(*node, *path) : NoKey(*path);
}

std::string DefaultSeedFile()
{
    const char* dir = std::getenv("BENCHMARK_DIR");
    return dir && *dir ? std::string(dir) + "/Config/registry.seed" : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Value

Value Value::String(std::string text)
{
    Value v;
    v.type = Type::String;
    v.text = std::move(text);
    return v;
}

Value Value::ExpandString(std::string text)
{
    Value v;
    v.type = Type::ExpandString;
    v.text = std::move(text);
    return v;
}

Value Value::MultiString(std::vector<std::string> strings)
{
    Value v;
    v.type = Type::MultiString;
    v.strings = std::move(strings);
    return v;
}

Value Value::Dword(uint32_t number)
{
    Value v;
    v.type = Type::Dword;
    v.number = number;
    return v;
}

Value Value::Qword(uint64_t number)
{
    Value v;
    v.type = Type::Qword;
    v.number = number;
    return v;
}

Value Value::Binary(std::vector<uint8_t> bytes)
{
    Value v;
    v.type = Type::Binary;
    v.bytes = std::move(bytes);
    return v;
}

bool Value::IsText() const
{
    return type == Type::String || type == Type::ExpandString;
}

std::string Value::ExpandedText() const
{
    return type == Type::ExpandString ? ExpandReferences(text) : text;
}

std::vector<uint8_t> Value::RawBytes() const
{
    std::vector<uint8_t> raw;
    switch (type) {
    case Type::Binary:
        raw = bytes;
        break;
    case Type::Dword:
    case Type::Qword:
        for (int i = 0; i < (type == Type::Dword ? 4 : 8); ++i)
            raw.push_back(static_cast<uint8_t>(number >> (8 * i)));
        break;
    case Type::String:
    case Type::ExpandString:
        raw.assign(text.begin(), text.end());
        raw.push_back(0);
        break;
    case Type::MultiString:
        for (const auto& s : strings) {
            raw.insert(raw.end(), s.begin(), s.end());
            raw.push_back(0);
        }
        raw.push_back(0);
        break;
    }
    return raw;
}

bool Value::operator==(const Value& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Type::String:
    case Type::ExpandString: return text == other.text;
    case Type::MultiString: return strings == other.strings;
    case Type::Dword: return static_cast<uint32_t>(number) == static_cast<uint32_t>(other.number);
    case Type::Qword: return number == other.number;
    case Type::Binary: return bytes == other.bytes;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// RegistryStore

RegistryStore::RegistryStore() : RegistryStore(HostPaths::Store("registry"), DefaultSeedFile())
{
}

RegistryStore::RegistryStore(std::string folder, std::string seedFile)
    : folder_(std::move(folder)), seedFile_(std::move(seedFile))
{
}

std::optional<std::string> RegistryStore::CanonicalKey(std::string_view key)
{
    const auto path = ParseKeyPath(key);
    if (!path)
        return std::nullopt;
    return path->Text();
}

bool RegistryStore::KeyExists(std::string_view key, View) const
{
    return static_cast<bool>(ReadKey(folder_, seedFile_, key, [](Node&, const KeyPath&) { return Status::Success(); }));
}

RegistryStore::Status RegistryStore::CreateKey(std::string_view key, View) const
{
    const auto path = ParseKeyPath(key);
    if (!path)
        return BadKey(key);
    EnsureSeeded(folder_, seedFile_);
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        FindOrCreate(tree, path->parts, changed);
        return Status::Success();
    });
}

RegistryStore::Status RegistryStore::DeleteKey(std::string_view key, View) const
{
    const auto path = ParseKeyPath(key);
    if (!path)
        return BadKey(key);
    if (path->parts.empty())
        return Status::Failure("a root key cannot be deleted");
    EnsureSeeded(folder_, seedFile_);
    std::vector<std::string> runValues;
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        std::vector<std::string> parentParts(path->parts.begin(), path->parts.end() - 1);
        Node* parent = Find(tree, parentParts);
        Node* node = parent ? parent->Child(path->parts.back()) : nullptr;
        if (!node)
            return NoKey(*path);
        std::vector<std::string> parts = path->parts;
        CollectRunValues(*node, path->root, parts, runValues);
        parent->children.erase(Fold(path->parts.back()));
        changed = true;
        return Status::Success();
    }, [&] {
        std::string error;
        for (const auto& name : runValues)
            if (!AutostartEntries::Remove(name, &error))
                return Status::Failure("the key is deleted, but " + error);
        return Status::Success();
    });
}

RegistryStore::Status RegistryStore::SubKeys(std::string_view key, std::vector<std::string>& names,
                                             View) const
{
    names.clear();
    return ReadKey(folder_, seedFile_, key, [&](Node& node, const KeyPath&) {
        for (const auto& child : node.children)
            names.push_back(child.second->name);
        return Status::Success();
    });
}

RegistryStore::Status RegistryStore::ValueNames(std::string_view key,
                                                std::vector<std::string>& names, View) const
{
    names.clear();
    return ReadKey(folder_, seedFile_, key, [&](Node& node, const KeyPath&) {
        for (const auto& entry : node.values)
            names.push_back(entry.first);
        return Status::Success();
    });
}

bool RegistryStore::ValueExists(std::string_view key, std::string_view name, View view) const
{
    Value ignored;
    return static_cast<bool>(GetValue(key, name, ignored, view));
}

RegistryStore::Status RegistryStore::GetValue(std::string_view key, std::string_view name,
                                              Value& value, View) const
{
    return ReadKey(folder_, seedFile_, key, [&](Node& node, const KeyPath& path) {
        const Value* found = node.FindValue(name);
        if (!found)
            return Status::Missing("the key " + path.Text() + " has no value '" + std::string(name) + "'");
        value = *found;
        return Status::Success();
    });
}

RegistryStore::Status RegistryStore::SetValue(std::string_view key, std::string_view name,
                                              const Value& value, bool createKey, View) const
{
    const auto path = ParseKeyPath(key);
    if (!path)
        return BadKey(key);
    EnsureSeeded(folder_, seedFile_);
    std::string storedName(name);  // a value keeps the case it was created with
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        Node* node = createKey ? FindOrCreate(tree, path->parts, changed) : Find(tree, path->parts);
        if (!node)
            return NoKey(*path);
        for (auto& entry : node->values) {
            if (SameName(entry.first, name)) {
                storedName = entry.first;
                changed = changed || entry.second != value;
                entry.second = value;
                return Status::Success();
            }
        }
        node->values.emplace_back(storedName, value);
        changed = true;
        return Status::Success();
    }, [&] {
        if (!IsRunKey(path->root, path->parts))
            return Status::Success();
        std::string error;
        const bool mirrored = value.IsText() ? AutostartEntries::Write(storedName, value.ExpandedText(), &error)
                                             : AutostartEntries::Remove(storedName, &error);
        return mirrored ? Status::Success() : Status::Failure("the value is stored, but " + error);
    });
}

RegistryStore::Status RegistryStore::DeleteValue(std::string_view key, std::string_view name,
                                                 View) const
{
    const auto path = ParseKeyPath(key);
    if (!path)
        return BadKey(key);
    EnsureSeeded(folder_, seedFile_);
    std::string storedName;
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        Node* node = Find(tree, path->parts);
        if (!node)
            return NoKey(*path);
        for (auto it = node->values.begin(); it != node->values.end(); ++it) {
            if (SameName(it->first, name)) {
                storedName = it->first;
                node->values.erase(it);
                changed = true;
                return Status::Success();
            }
        }
        return Status::Missing("the key " + path->Text() + " has no value '" + std::string(name) + "'");
    }, [&] {
        std::string error;
        if (IsRunKey(path->root, path->parts) && !AutostartEntries::Remove(storedName, &error))
            return Status::Failure("the value is deleted, but " + error);
        return Status::Success();
    });
}

std::string RegistryStore::ExpandReferences(std::string_view text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('%', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(open));
            break;
        }
        const std::string name(text.substr(open + 1, close - open - 1));
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            pos = close + 1;
        } else {
            // Not a reference: keep the first "%" and look for one starting at the second.
            out += '%';
            out.append(name);
            pos = close;
        }
    }
    return out;
}

}  // namespace platform
