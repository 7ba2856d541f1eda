#include "platform/DconfDatabase.h"

#include "platform/AtomicFile.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The file's layout: every number little-endian whatever the machine, the values serialised
// in the writer's byte order, which the signature tells.
constexpr size_t kHeaderSize = 24;      // signature[8], version, options, root {start, end}
constexpr size_t kHashHeaderSize = 8;   // bloom words (low 27 bits), buckets
constexpr size_t kItemSize = 24;        // hash, parent, key start, key size (16 bits), type, -, value {start, end}
constexpr uint32_t kNoParent = 0xffffffffu;

uint32_t Le32(const std::string& data, size_t at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Le16(const std::string& data, size_t at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The hash the writer files each item under: over the whole name, its characters signed.
uint32_t Hash(const std::string& key)
{
    uint32_t hash = 5381;
    for (const char c : key)
        hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return hash;
}

class Table {
public:
    explicit Table(const std::string& data) : data_(data) {}

    // False when the header is not one of a GVDB file.
    bool Open(std::string& error)
    {
        if (data_.size() < kHeaderSize) {
            error = "too short for a dconf database";
            return false;
        }
        if (data_.compare(0, 8, "GVariant") == 0) {
            swapped_ = G_BYTE_ORDER != G_LITTLE_ENDIAN;
        } else if (data_.compare(0, 8, "raVGtnai") == 0) {
            swapped_ = G_BYTE_ORDER == G_LITTLE_ENDIAN;
        } else {
            error = "not a dconf database (no GVDB signature)";
            return false;
        }
        if (Le32(data_, 8) != 0) {
            error = "a dconf database of an unknown version";
            return false;
        }
        size_t start = 0, size = 0;
        if (!Span(16, 4, start, size) || size < kHashHeaderSize) {
            error = "the dconf database's table lies outside the file";
            return false;
        }
        // A table without its bloom filter, buckets or items is an empty one, as dconf reads it.
        const uint32_t bloomWords = Le32(data_, start) & ((1u << 27) - 1);
        const uint32_t buckets = Le32(data_, start + 4);
        size -= kHashHeaderSize;
        if (static_cast<uint64_t>(bloomWords) * 4 > size)
            return true;
        size -= bloomWords * 4;
        if (static_cast<uint64_t>(buckets) * 4 > size)
            return true;
        size -= buckets * 4;
        if (size % kItemSize != 0)
            return true;
        buckets_ = start + kHashHeaderSize + bloomWords * 4;
        nBuckets_ = buckets;
        items_ = buckets_ + buckets * 4;
        nItems_ = static_cast<uint32_t>(size / kItemSize);
        return true;
    }

    // The item named key, or kNoParent. The bloom filter only saves work, and dconf writes
    // none; the buckets decide.
    uint32_t Find(const std::string& key) const
    {
        if (nBuckets_ == 0 || nItems_ == 0)
            return kNoParent;
        const uint32_t hash = Hash(key);
        const uint32_t bucket = hash % nBuckets_;
        uint32_t item = Le32(data_, buckets_ + bucket * 4);
        uint32_t last = nItems_;
        if (bucket + 1 < nBuckets_ && Le32(data_, buckets_ + (bucket + 1) * 4) <= nItems_)
            last = Le32(data_, buckets_ + (bucket + 1) * 4);
        for (; item < last; ++item)
            if (Le32(data_, Item(item)) == hash && Named(item, key))
                return item;
        return kNoParent;
    }

    // The item's value, if it is one: a variant holding the key's value.
    VariantPtr Value(uint32_t item) const
    {
        size_t start = 0, size = 0;
        if (data_[Item(item) + 14] != 'v' || !Span(Item(item) + 16, 8, start, size))
            return nullptr;
        GBytes* bytes = g_bytes_new(data_.data() + start, size);
        VariantPtr boxed(g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE_VARIANT, bytes, FALSE)));
        g_bytes_unref(bytes);
        VariantPtr value(g_variant_get_variant(boxed.get()));
        if (swapped_)
            value.reset(g_variant_take_ref(g_variant_byteswap(value.get())));
        return value;
    }

private:
    size_t Item(uint32_t index) const { return items_ + static_cast<size_t>(index) * kItemSize; }

    // The bytes a {start, end} pair at offset names, when they lie in the file and start at the
    // alignment.
    bool Span(size_t at, uint32_t alignment, size_t& start, size_t& size) const
    {
        const uint32_t first = Le32(data_, at);
        const uint32_t end = Le32(data_, at + 4);
        if (first > end || end > data_.size() || first % alignment != 0)
            return false;
        start = first;
        size = end - first;
        return true;
    }

    // An item holds the last part of its name; its parents, the parts before it.
    bool Named(uint32_t item, const std::string& key) const
    {
        size_t length = key.size();
        for (;;) {
            const size_t at = Item(item);
            const uint32_t start = Le32(data_, at + 8);
            const uint16_t size = Le16(data_, at + 12);
            if (static_cast<size_t>(start) + size > data_.size() || size > length ||
                data_.compare(start, size, key, length - size, size) != 0)
                return false;
            length -= size;
            const uint32_t parent = Le32(data_, at + 4);
            if (length == 0 && parent == kNoParent)
                return true;
            // Each step takes a part of the name off, so a loop of parents ends too.
            if (parent >= nItems_ || size == 0)
                return false;
            item = parent;
        }
    }

    const std::string& data_;
    bool swapped_ = false;
    size_t buckets_ = 0;
    uint32_t nBuckets_ = 0;
    size_t items_ = 0;
    uint32_t nItems_ = 0;
};

}  // namespace

DconfDatabase::Lookup DconfDatabase::Read(const std::string& path, const std::string& key)
{
    Lookup lookup;
    std::string data;
    bool exists = false;
    if (!AtomicFile::Read(path, data, exists, lookup.error))
        return lookup;
    if (!exists) {
        lookup.found = Found::Unset;
        return lookup;
    }
    Table table(data);
    if (!table.Open(lookup.error)) {
        lookup.error = path + ": " + lookup.error;
        return lookup;
    }
    const uint32_t item = table.Find(key);
    if (item == kNoParent) {
        lookup.found = Found::Unset;
        return lookup;
    }
    lookup.value = table.Value(item);
    if (!lookup.value) {
        lookup.error = path + ": " + key + " holds no value";
        return lookup;
    }
    lookup.found = Found::Value;
    return lookup;
}

}  // namespace platform
