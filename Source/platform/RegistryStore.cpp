/*
 * Implements RegistryStore with one text file per root in the store folder. Every public call
 * first parses the key, then runs Open, which tidies leftovers and applies the seed once per
 * process. Reads go through ReadKey, which loads one root's file without a lock and relies on each
 * file being replaced whole. Changes go through Modify, which loads, edits and saves one root
 * while holding the folder's RegistryLock. Its optional 'after' step then mirrors Run-key values
 * into AutostartEntries while the lock is still held.
 */
#include "platform/RegistryStore.h"

#include "platform/AtomicFile.h"
#include "platform/AutostartEntries.h"
#include "platform/HostPaths.h"
#include "platform/RegistryKeyPath.h"
#include "platform/RegistryLock.h"
#include "platform/RegistryText.h"
#include "platform/RegistryTree.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using Value = RegistryStore::Value;
using Status = RegistryStore::Status;
using Type = RegistryStore::Type;
using Node = RegistryTree;

// For example, root 2 in folder "/s" is "/s/HKEY_LOCAL_MACHINE.reg".
std::string RootFile(const std::string& folder, int root)
{
    return folder + "/" + RegistryKeyPath::RootName(root) + ".reg";
}

// Loads the tree of one root; a missing file is an empty root.
Status LoadRoot(const std::string& folder, int root, Node& tree)
{
    // Resets the tree first, so after a missing file or a file without this root the caller gets
    // an empty root carrying its long name.
    tree = Node();
    tree.name = RegistryKeyPath::RootName(root);
    std::string content, error;
    bool exists = false;
    const std::string path = RootFile(folder, root);
    if (!AtomicFile::Read(path, content, exists, error))
        return Status::Failure(error);
    // A cut file would read as a store without the values it lost, and the next write would
    // make the loss permanent.
    if (exists && !RegistryText::IsWhole(content))
        return Status::Failure("the registry file " + path + " is damaged (empty, or cut short before its last line)");
    RegistryText::Forest forest;
    if (!RegistryText::Parse(content, root, forest, error))
        return Status::Failure("the registry file " + path + " is damaged (" + error + ")");
    // The file is parsed for this root alone, so a file holding nothing for it leaves the empty
    // tree.
    auto it = forest.find(root);
    if (it != forest.end())
        tree = std::move(it->second);
    return Status::Success();
}

Status SaveRoot(const std::string& folder, int root, const Node& tree)
{
    std::string error;
    if (!AtomicFile::Write(RootFile(folder, root), RegistryText::Serialize(root, tree), error))
        return Status::Failure(error);
    return Status::Success();
}

// This is the 64-bit FNV-1a hash: each byte is XORed in and the result is multiplied by the FNV
// prime.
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
    // The key combines folder, seed path, inode, size and nanosecond modification time, so
    // replacing or editing the seed gives a new key and the seed is checked again.
    const std::string version = folder + '\n' + seedFile + '\n' + std::to_string(st.st_ino) + '\n' +
                                std::to_string(st.st_size) + '\n' + std::to_string(st.st_mtim.tv_sec) +
                                '.' + std::to_string(st.st_mtim.tv_nsec);
    static std::mutex mutex;
    static std::set<std::string> checked;
    std::lock_guard<std::mutex> guard(mutex);
    // The key is recorded before the work is done, so a seeding that stops early is not retried in
    // this process. The static mutex stays held for the whole seeding, so threads seed one at a
    // time.
    if (!checked.insert(version).second)
        return;

    std::string seed, error;
    bool exists = false;
    if (!AtomicFile::Read(seedFile, seed, exists, error) || !exists)
        return;
    char mark[32];
    // The marker is the seed's hash as 16 lowercase hex digits and a newline, so it depends only
    // on the seed's content.
    std::snprintf(mark, sizeof mark, "%016llx\n", static_cast<unsigned long long>(Fnv1a(seed)));

    std::string applied;
    bool marked = false;
    const std::string markerPath = folder + "/.seeded";
    // This quick check takes no lock; it is repeated once the lock is held, because another
    // process may seed between the two checks.
    if (AtomicFile::Read(markerPath, applied, marked, error) && applied == mark)
        return;

    RegistryLock lock(folder);
    if (!lock.Held())
        return;
    if (AtomicFile::Read(markerPath, applied, marked, error) && applied == mark)
        return;  // another process seeded it meanwhile
    RegistryText::Forest forest;
    // Parsing with -1 accepts sections for any root, and each root found is merged into its own
    // file.
    if (!RegistryText::Parse(seed, -1, forest, error))
        return;
    for (auto& [root, seedTree] : forest) {
        Node tree;
        if (!LoadRoot(folder, root, tree))
            return;  // a damaged file is never overwritten
        // MergeMissing reports whether anything was added, and only then is the file rewritten.
        if (tree.MergeMissing(seedTree) && !SaveRoot(folder, root, tree))
            return;
    }
    // This is reached only when every root loaded and saved. A failure returns before the marker
    // is written, so another process tries the seed again.
    AtomicFile::Write(markerPath, mark, error);
}

// Once per process and folder, while no writer holds the lock (a writer's temporary file is in
// use until it lets the lock go): removes what writes killed before their rename left behind,
// full-size temporary files beside the roots' files and the seed marker; and rewrites the files
// of the first format, which had no end line, so that from now on a cut is seen in them too.
void TidyStore(const std::string& folder)
{
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    std::lock_guard<std::mutex> guard(mutex);
    // A folder is recorded only at the end, so an early return (folder missing or lock busy) lets
    // a later call try again.
    if (cleaned.count(folder))
        return;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return;  // a store not made yet has nothing left behind
    // With wait false, tidying is skipped rather than delayed when another process holds the lock.
    RegistryLock lock(folder, false);
    if (!lock.Held())
        return;  // a writer is at work; the next opening tries again
    std::vector<std::string> targets{".seeded"};
    for (int root = 0; root < RegistryKeyPath::RootCount(); ++root)
        targets.push_back(std::string(RegistryKeyPath::RootName(root)) + ".reg");
    std::error_code ec;
    // If the folder cannot be listed, ec is set and the loop does not run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        for (const auto& target : targets) {
            if (!AtomicFile::IsTemporaryName(name, target))
                continue;
            // Only plain files: a link of that name is not ours to follow or remove.
            if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
                ::unlink(entry.path().c_str());
            // A name is the temporary file of at most one target, so the search stops at the first
            // match.
            break;
        }
    }
    // Only files that read, exist and are not in the current format are loaded and saved again,
    // which adds the end line.
    for (int root = 0; root < RegistryKeyPath::RootCount(); ++root) {
        std::string content, error;
        bool exists = false;
        if (!AtomicFile::Read(RootFile(folder, root), content, exists, error) || !exists ||
            RegistryText::IsCurrentFormat(content))
            continue;
        Node tree;
        if (LoadRoot(folder, root, tree))  // a damaged file stays as it is
            SaveRoot(folder, root, tree);
    }
    // Marks the folder only after both passes, while the lock is still held.
    cleaned.insert(folder);
}

// What every operation does first: tidies the store and applies the seed.
void Open(const std::string& folder, const std::string& seedFile)
{
    // Tidying comes first, so seeding reads root files without the temporary files that killed
    // writes left behind.
    TidyStore(folder);
    EnsureSeeded(folder, seedFile);
}

// Runs one read-modify-write of a root under the folder's lock. 'change' reports whether it
// changed the tree; the file is written only then. 'after' runs once the change is stored, still
// under the lock, so that what mirrors the store changes in the same order as the store.
Status Modify(const std::string& folder, int root,
              const std::function<Status(Node& tree, bool& changed)>& change,
              const std::function<Status()>& after = nullptr)
{
    // The lock is taken before the load, so no other writer can change the file between this read
    // and the save.
    RegistryLock lock(folder);
    if (!lock.Held())
        return Status::Failure(lock.Error());
    Node tree;
    Status status = LoadRoot(folder, root, tree);
    if (!status)
        return status;
    bool changed = false;
    status = change(tree, changed);
    // A change that leaves the tree as it was writes nothing; a failed change also skips the save.
    if (status && changed)
        status = SaveRoot(folder, root, tree);
    // When 'after' fails, the store already holds the change and only the returned status reports
    // the failure.
    if (status && after)
        status = after();
    return status;
}

Status BadKey(std::string_view key)
{
    return Status::Failure("'" + std::string(key) + "' does not begin with a root key");
}

Status NoKey(const RegistryKeyPath& path)
{
    return Status::Missing("the key " + path.Text() + " does not exist");
}

// Collects the value names of the Run keys inside a subtree.
void CollectRunValues(const Node& node, int root, std::vector<std::string>& parts,
                      std::vector<std::string>& names)
{
    // parts holds the path from the root to node, and IsRunKey folds it, so Run keys are found
    // whatever their case.
    if (RegistryKeyPath::IsRunKey(root, parts))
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
               const std::function<Status(Node& node, const RegistryKeyPath& path)>& use)
{
    // The key is checked before Open, so a malformed key neither tidies nor seeds the store.
    const auto path = RegistryKeyPath::Parse(key);
    if (!path)
        return BadKey(key);
    Open(folder, seedFile);
    Node tree;
    Status status = LoadRoot(folder, path->root, tree);
    if (!status)
        return status;
    // Find returns null for a missing key, which becomes NotFound; a damaged file has already
    // returned Failed above.
    Node* node = tree.Find(path->parts);
    return node ? use(*node, *path) : NoKey(*path);
}

std::string DefaultSeedFile()
{
    // An unset or empty BENCHMARK_DIR gives an empty path, which EnsureSeeded takes as no seed.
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
        // Little-endian: Dword 0x12345678 becomes 78 56 34 12, and only the low 4 bytes of number
        // are used.
        for (int i = 0; i < (type == Type::Dword ? 4 : 8); ++i)
            raw.push_back(static_cast<uint8_t>(number >> (8 * i)));
        break;
    case Type::String:
    case Type::ExpandString:
        // The string's UTF-8 bytes followed by one terminating zero.
        raw.assign(text.begin(), text.end());
        raw.push_back(0);
        break;
    // {"a", "b"} gives 'a' 0 'b' 0 0, and an empty list gives a single 0.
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
    // A Dword compares only its low 32 bits, matching what RawBytes emits.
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

// For example "hklm\\software\\" gives "HKEY_LOCAL_MACHINE\\software": the root takes its long
// spelling and the key names keep their case.
std::optional<std::string> RegistryStore::CanonicalKey(std::string_view key)
{
    const auto path = RegistryKeyPath::Parse(key);
    if (!path)
        return std::nullopt;
    return path->Text();
}

bool RegistryStore::KeyExists(std::string_view key, View) const
{
    // Every status other than Ok gives false, a damaged file included.
    return static_cast<bool>(ReadKey(folder_, seedFile_, key, [](Node&, const RegistryKeyPath&) { return Status::Success(); }));
}

RegistryStore::Status RegistryStore::CreateKey(std::string_view key, View) const
{
    const auto path = RegistryKeyPath::Parse(key);
    if (!path)
        return BadKey(key);
    Open(folder_, seedFile_);
    // The file is rewritten only when FindOrCreate reports that it added a key.
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        tree.FindOrCreate(path->parts, changed);
        return Status::Success();
    });
}

RegistryStore::Status RegistryStore::DeleteKey(std::string_view key, View) const
{
    const auto path = RegistryKeyPath::Parse(key);
    if (!path)
        return BadKey(key);
    // Refused before the store is opened, since removing a root would leave no parent to erase it
    // from.
    if (path->parts.empty())
        return Status::Failure("a root key cannot be deleted");
    Open(folder_, seedFile_);
    // Filled by the change step and read by the after step, so autostart entries are removed only
    // once the deletion is saved.
    std::vector<std::string> runValues;
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        std::vector<std::string> parentParts(path->parts.begin(), path->parts.end() - 1);
        Node* parent = tree.Find(parentParts);
        Node* node = parent ? parent->Child(path->parts.back()) : nullptr;
        if (!node)
            return NoKey(*path);
        std::vector<std::string> parts = path->parts;
        CollectRunValues(*node, path->root, parts, runValues);
        // children is keyed by the folded name, so erasing by the folded last component removes
        // the key in whatever case it was stored.
        parent->children.erase(RegistryKeyPath::Fold(path->parts.back()));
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
    // Cleared first, so a failed call leaves the list empty.
    names.clear();
    return ReadKey(folder_, seedFile_, key, [&](Node& node, const RegistryKeyPath&) {
        for (const auto& child : node.children)
            names.push_back(child.second->name);
        return Status::Success();
    });
}

RegistryStore::Status RegistryStore::ValueNames(std::string_view key,
                                                std::vector<std::string>& names, View) const
{
    names.clear();
    return ReadKey(folder_, seedFile_, key, [&](Node& node, const RegistryKeyPath&) {
        for (const auto& entry : node.values)
            names.push_back(entry.first);
        return Status::Success();
    });
}

// Any failure, including a missing key or a damaged file, gives false.
bool RegistryStore::ValueExists(std::string_view key, std::string_view name, View view) const
{
    Value ignored;
    return static_cast<bool>(GetValue(key, name, ignored, view));
}

RegistryStore::Status RegistryStore::GetValue(std::string_view key, std::string_view name,
                                              Value& value, View) const
{
    return ReadKey(folder_, seedFile_, key, [&](Node& node, const RegistryKeyPath& path) {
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
    const auto path = RegistryKeyPath::Parse(key);
    if (!path)
        return BadKey(key);
    Open(folder_, seedFile_);
    // When a value of the same name exists in another case, the change step replaces storedName
    // with that stored spelling, and the mirror uses it.
    std::string storedName(name);  // a value keeps the case it was created with
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        // With createKey, changed may already be true because a key was created, even if the value
        // is unchanged.
        Node* node = createKey ? tree.FindOrCreate(path->parts, changed) : tree.Find(path->parts);
        if (!node)
            return NoKey(*path);
        for (auto& entry : node->values) {
            if (RegistryKeyPath::SameName(entry.first, name)) {
                storedName = entry.first;
                // The || keeps a true set by key creation; setting an equal value to an existing
                // key writes nothing.
                changed = changed || entry.second != value;
                entry.second = value;
                return Status::Success();
            }
        }
        // New values go at the end, which keeps values in creation order.
        node->values.emplace_back(storedName, value);
        changed = true;
        return Status::Success();
    }, [&] {
        // Only values of a Run key are mirrored into autostart entries.
        if (!RegistryKeyPath::IsRunKey(path->root, path->parts))
            return Status::Success();
        std::string error;
        // Text values become an autostart entry with references expanded; setting a non-text value
        // under the same name removes the entry.
        const bool mirrored = value.IsText() ? AutostartEntries::Write(storedName, value.ExpandedText(), &error)
                                             : AutostartEntries::Remove(storedName, &error);
        return mirrored ? Status::Success() : Status::Failure("the value is stored, but " + error);
    });
}

RegistryStore::Status RegistryStore::DeleteValue(std::string_view key, std::string_view name,
                                                 View) const
{
    const auto path = RegistryKeyPath::Parse(key);
    if (!path)
        return BadKey(key);
    Open(folder_, seedFile_);
    // Set by the change step to the stored spelling; when no value matches, the change returns
    // NotFound and the after step does not run.
    std::string storedName;
    return Modify(folder_, path->root, [&](Node& tree, bool& changed) {
        Node* node = tree.Find(path->parts);
        if (!node)
            return NoKey(*path);
        for (auto it = node->values.begin(); it != node->values.end(); ++it) {
            if (RegistryKeyPath::SameName(it->first, name)) {
                storedName = it->first;
                node->values.erase(it);
                changed = true;
                return Status::Success();
            }
        }
        return Status::Missing("the key " + path->Text() + " has no value '" + std::string(name) + "'");
    }, [&] {
        std::string error;
        if (RegistryKeyPath::IsRunKey(path->root, path->parts) && !AutostartEntries::Remove(storedName, &error))
            return Status::Failure("the value is deleted, but " + error);
        return Status::Success();
    });
}

std::string RegistryStore::ExpandReferences(std::string_view text)
{
    std::string out;
    size_t pos = 0;
    // With X and b unset and HOME=/h, "a%X%b%HOME%" gives "a%X%b/h"; a "%" with no closing "%" is
    // copied as it is.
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
        // An empty name, as in "%%", is never looked up and always stays text.
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            pos = close + 1;
        } else {
            // Not a reference: keep the first "%" and look for one starting at the second.
            out += '%';
            out.append(name);
            // Resuming at the closing "%" lets it open the next reference, as in the trace above.
            pos = close;
        }
    }
    return out;
}

}  // namespace platform
