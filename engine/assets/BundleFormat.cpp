/*
 * Reads and writes bundle files: a table at the front, then the stored bytes of the assets.
 * ReadTable checks the header, loads the table and hands it to ParseTable; ReadEntry later opens
 * the file again and fetches one asset by the offset and sizes in its entry. ReadEntry does not
 * repeat the range and size checks, so its entry has to come from a table that ParseTable
 * accepted. For writing, a Writer compresses and checksums assets as they are added, and Build
 * lays out the file from them.
 */
#include "engine/assets/BundleFormat.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "engine/assets/AssetName.h"

namespace Engine {
namespace {

// Largest decompressed asset accepted (guards against a corrupt size field).
constexpr uint64_t MAX_ASSET_SIZE = 1ull << 30;
// zlib never expands more than about 1032 to 1: a larger claimed size is a damaged table.
constexpr uint64_t MAX_INFLATE_RATIO = 1100;
// Magic (8) + version (4) + table size (4) = 16 bytes; the bundle's own name starts right after.
constexpr size_t FIXED_HEADER = 16;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Little-endian reader over bytes it does not own. p_ never passes n_, so n_ - p_ is the number of
// bytes left and cannot wrap. A number read that fails moves nothing and leaves its argument
// untouched.
class Cursor {
public:
    Cursor(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool U8(uint8_t& v) {
        if (n_ - p_ < 1) return false;
        v = d_[p_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (n_ - p_ < 2) return false;
        v = uint16_t(d_[p_] | (d_[p_ + 1] << 8));
        p_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (n_ - p_ < 4) return false;
        v = 0;
        // From the highest byte down, so the bytes 10 01 00 00 (hex) give 0x0110 = 272 whatever
        // the byte order of the machine.
        for (int i = 3; i >= 0; --i) v = (v << 8) | d_[p_ + size_t(i)];
        p_ += 4;
        return true;
    }
    bool U64(uint64_t& v) {
        if (n_ - p_ < 8) return false;
        v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | d_[p_ + size_t(i)];
        p_ += 8;
        return true;
    }
    // When the text is cut short, the two length bytes are already consumed, so a failed Str
    // cannot be retried; the parser gives up instead.
    bool Str(std::string& s) {
        uint16_t len;
        if (!U16(len) || n_ - p_ < len) return false;
        s.assign(reinterpret_cast<const char*>(d_ + p_), len);
        p_ += len;
        return true;
    }
    // Stops at the end rather than computing p_ + k first, which could wrap for a huge k.
    void Skip(size_t k) { p_ = k > n_ - p_ ? n_ : p_ + k; }
    size_t Pos() const { return p_; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t p_ = 0;
};

void PutU16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& o, uint64_t v) {
    for (int i = 0; i < 8; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
// The length field has 16 bits, so s may hold at most 65535 bytes.
void PutStr(std::vector<uint8_t>& o, std::string_view s) {
    PutU16(o, uint16_t(s.size()));
    o.insert(o.end(), s.begin(), s.end());
}
// Overwrites four bytes that are already in o; Build uses it for a value it learns only after
// writing what follows.
void SetU32(std::vector<uint8_t>& o, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) o[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void SetU64(std::vector<uint8_t>& o, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) o[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A short read counts as a failure, so on true the whole of out is filled. The seek is from the
// start of the file, so a call does not depend on where the last one stopped.
bool ReadAt(FILE* f, uint64_t offset, void* out, size_t size) {
    if (std::fseek(f, long(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, f) == size;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Bytes:
            return "bytes";
        case AssetKind::Template:
            return "template";
        case AssetKind::SpriteAtlas:
            return "sprite atlas";
        case AssetKind::Font:
            return "font";
        case AssetKind::Manifest:
            return "manifest";
    }
    return "unknown";
}

// Two passes, so that an exact name wins over an earlier loose match: with "cup" stored before
// "cup.prefab", the query "Cup.Prefab" gives the second entry. The pointer leads into entries and
// is valid only while that vector stays unchanged.
const BundleEntry* BundleTable::Find(std::string_view query) const {
    std::string lower = AssetName::ToLower(query);
    for (const BundleEntry& e : entries)
        if (e.name == lower) return &e;
    for (const BundleEntry& e : entries)
        if (AssetName::Matches(e.name, lower)) return &e;
    return nullptr;
}

namespace BundleFormat {

// zlib takes the length as a uInt, so large input goes in pieces of at most 1 GiB with the running
// value carried over: 2.5 GiB takes three calls. Empty input gives 0.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        uInt chunk = size > (1u << 30) ? (1u << 30) : uInt(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return uint32_t(crc);
}

// The table is cleared first and filled as parsing goes on, so after a failure it may hold the
// entries read so far. Use it only when this returns true.
bool ParseTable(const uint8_t* data, size_t size, uint64_t fileSize, BundleTable& table, std::string& error) {
    table = BundleTable{};
    table.fileSize = fileSize;
    if (size < FIXED_HEADER || std::memcmp(data, BUNDLE_MAGIC, 8) != 0) {
        error = "not a bundle file";
        return false;
    }
    // These two reads cannot fail, because size was checked against the 16 header bytes above.
    Cursor c(data, size);
    c.Skip(8);
    uint32_t version = 0, tableSize = 0;
    c.U32(version);
    c.U32(tableSize);
    if (version != BUNDLE_FORMAT_VERSION) {
        error = "unsupported bundle format version " + std::to_string(version);
        return false;
    }
    if (tableSize < FIXED_HEADER || tableSize > size || tableSize > fileSize) {
        error = "truncated table";
        return false;
    }
    // This cursor ends at tableSize, not at size, so a damaged string length cannot run on into
    // asset bytes that follow the table in data.
    Cursor t(data, tableSize);
    t.Skip(FIXED_HEADER);
    uint16_t depCount = 0;
    uint32_t assetCount = 0;
    if (!t.Str(table.name) || !t.U16(depCount)) {
        error = "truncated table";
        return false;
    }
    for (uint16_t i = 0; i < depCount; ++i) {
        std::string dep;
        if (!t.Str(dep)) {
            error = "truncated table";
            return false;
        }
        table.dependencies.push_back(std::move(dep));
    }
    if (!t.U32(assetCount)) {
        error = "truncated table";
        return false;
    }
    // assetCount is not used to reserve memory: a damaged, huge count just runs out of table and
    // fails at the first entry that is not there.
    std::unordered_set<std::string> names;
    for (uint32_t i = 0; i < assetCount; ++i) {
        BundleEntry e;
        uint8_t kind = 0, flags = 0;
        uint16_t reserved = 0;
        if (!t.Str(e.name) || !t.U8(kind) || !t.U8(flags) || !t.U16(reserved) || !t.U64(e.offset) ||
            !t.U64(e.storedSize) || !t.U64(e.rawSize) || !t.U32(e.crc)) {
            error = "truncated table";
            return false;
        }
        if (kind < uint8_t(AssetKind::Bytes) || kind > uint8_t(AssetKind::Manifest)) {
            error = "asset '" + e.name + "' has an unknown kind " + std::to_string(kind);
            return false;
        }
        e.kind = AssetKind(kind);
        // Only bit 0 is looked at; other flag bits and the reserved field are accepted with any
        // value.
        e.compressed = (flags & 1) != 0;
        if (e.name.empty() || !names.insert(e.name).second) {
            error = "asset names are empty or repeated ('" + e.name + "')";
            return false;
        }
        // The offset is compared with fileSize first, so the subtraction cannot wrap. With a file
        // of 1000 bytes and an offset of 900, a stored size up to 100 passes. Adding offset and
        // storedSize instead could overflow 64 bits and let a huge size through.
        if (e.offset < tableSize || e.offset > fileSize || e.storedSize > fileSize - e.offset) {
            error = "truncated data of asset '" + e.name + "'";
            return false;
        }
        // ReadEntry allocates its buffers from these sizes, so they are bounded here. Uncompressed
        // bytes are handed out as stored, hence the equality. For compressed ones the division
        // rounds down: 10 stored bytes may claim up to 12099 raw bytes (12099 / 1100 = 10), while
        // 12100 gives 11 and is refused.
        if (e.rawSize > MAX_ASSET_SIZE || (!e.compressed && e.rawSize != e.storedSize) ||
            (e.compressed && e.rawSize / MAX_INFLATE_RATIO > e.storedSize)) {
            error = "asset '" + e.name + "' has inconsistent sizes";
            return false;
        }
        table.entries.push_back(std::move(e));
    }
    return true;
}

bool ReadTable(const std::string& path, BundleTable& table, std::string& error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open file";
        return false;
    }
    if (std::fseek(f.get(), 0, SEEK_END) != 0) {
        error = "cannot read file";
        return false;
    }
    long end = std::ftell(f.get());
    if (end < 0) {
        error = "cannot read file";
        return false;
    }
    uint64_t fileSize = uint64_t(end);
    // The header is read alone first, because the table size in it has to be checked before a
    // buffer of that size is allocated.
    uint8_t head[FIXED_HEADER];
    if (fileSize < FIXED_HEADER || !ReadAt(f.get(), 0, head, FIXED_HEADER)) {
        error = fileSize == 0 ? "empty file" : "not a bundle file";
        return false;
    }
    if (std::memcmp(head, BUNDLE_MAGIC, 8) != 0) {
        error = "not a bundle file";
        return false;
    }
    uint32_t tableSize =
        uint32_t(head[12]) | uint32_t(head[13]) << 8 | uint32_t(head[14]) << 16 | uint32_t(head[15]) << 24;
    if (tableSize > BUNDLE_MAX_TABLE_SIZE || tableSize > fileSize || tableSize < FIXED_HEADER) {
        error = "truncated table";
        return false;
    }
    // Reads from offset 0 again, since ParseTable expects the header and the table in one buffer
    // and offsets count from the file's start.
    std::vector<uint8_t> bytes(tableSize);
    if (!ReadAt(f.get(), 0, bytes.data(), bytes.size())) {
        error = "truncated table";
        return false;
    }
    return ParseTable(bytes.data(), bytes.size(), fileSize, table, error);
}

// Opens the file for this one call and keeps no handle. When the file cannot be opened or read,
// out keeps its old content; after a decompression or checksum failure it is empty.
bool ReadEntry(const std::string& path, const BundleEntry& entry, std::vector<uint8_t>& out,
               std::string& error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open file";
        return false;
    }
    std::vector<uint8_t> stored(size_t(entry.storedSize));
    // An asset of zero bytes skips the read, as an empty vector may have a null data pointer.
    if (!stored.empty() && !ReadAt(f.get(), entry.offset, stored.data(), stored.size())) {
        error = "truncated data of asset '" + entry.name + "'";
        return false;
    }
    if (entry.compressed) {
        out.assign(size_t(entry.rawSize), 0);
        uLongf outLen = uLongf(entry.rawSize);
        int rc = uncompress(out.data(), &outLen, stored.data(), uLong(stored.size()));
        // outLen goes in as the room in out and comes back as the bytes written. A stream longer
        // than rawSize makes uncompress fail; a shorter one returns Z_OK with a smaller outLen, so
        // both tests are needed.
        if (rc != Z_OK || outLen != entry.rawSize) {
            error = "corrupt compressed data of asset '" + entry.name + "'";
            out.clear();
            return false;
        }
    } else {
        out = std::move(stored);
    }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // the fuzz build reaches the payload readers past it
    if (Crc32(out.data(), out.size()) != entry.crc) {
        error = "checksum mismatch of asset '" + entry.name + "'";
        out.clear();
        return false;
    }
#endif
    return true;
}

Writer::Writer(std::string bundleName) : name_(std::move(bundleName)) {}

void Writer::AddDependency(std::string name) {
    for (auto& d : dependencies_)
        if (d == name) return;
    dependencies_.push_back(std::move(name));
}

// The name checks come before anything is stored, so a refused asset leaves the writer as it was.
bool Writer::Add(std::string name, AssetKind kind, std::vector<uint8_t> bytes, bool compress,
                 std::string& error) {
    name = AssetName::ToLower(name);
    if (name.empty() || name.size() > 0xFFFF) {
        error = "asset name is empty or too long";
        return false;
    }
    // "cup.prefab" and "cup.bytes" cannot share a bundle: the query "cup" would match both, and
    // Find would return whichever was added first.
    for (auto& p : assets_)
        if (AssetName::Stem(p.entry.name) == AssetName::Stem(name)) {
            error = "asset '" + name + "' clashes with '" + p.entry.name + "' (same name without extension)";
            return false;
        }
    Pending p;
    p.entry.name = std::move(name);
    p.entry.kind = kind;
    p.entry.rawSize = bytes.size();
    // Size and CRC describe the raw bytes, so they are taken before bytes is moved into p.stored
    // below.
    p.entry.crc = Crc32(bytes.data(), bytes.size());
    if (compress && !bytes.empty()) {
        uLongf bound = compressBound(uLong(bytes.size()));
        std::vector<uint8_t> z(bound);
        // compress2 replaces bound with the real compressed size. For 1000 bytes the result has to
        // be below 900: 899 is kept, 900 is not and the raw bytes are stored. Below 10 bytes the
        // tenth rounds to 0, so saving one byte is enough.
        if (compress2(z.data(), &bound, bytes.data(), uLong(bytes.size()), 6) == Z_OK &&
            bound < bytes.size() - bytes.size() / 10) {
            z.resize(bound);
            p.stored = std::move(z);
            p.entry.compressed = true;
        }
    }
    if (!p.entry.compressed) p.stored = std::move(bytes);
    p.entry.storedSize = p.stored.size();
    assets_.push_back(std::move(p));
    return true;
}

// The table size and the data offsets are known only once the table is complete, so they are
// written as zeros and patched afterwards. With a table of 100 bytes and stored sizes 30 and 50,
// the offsets become 100 and 130 and the file has 180 bytes.
std::vector<uint8_t> Writer::Build() const {
    std::vector<uint8_t> out(BUNDLE_MAGIC, BUNDLE_MAGIC + 8);
    PutU32(out, BUNDLE_FORMAT_VERSION);
    PutU32(out, 0);  // table size, set below
    PutStr(out, name_);
    PutU16(out, uint16_t(dependencies_.size()));
    for (auto& d : dependencies_) PutStr(out, d);
    PutU32(out, uint32_t(assets_.size()));
    std::vector<size_t> offsetAt;
    for (auto& p : assets_) {
        PutStr(out, p.entry.name);
        out.push_back(uint8_t(p.entry.kind));
        out.push_back(p.entry.compressed ? 1 : 0);
        PutU16(out, 0);
        // Remembers where this asset's offset field lies; index i here belongs to assets_[i].
        offsetAt.push_back(out.size());
        PutU64(out, 0);
        PutU64(out, p.entry.storedSize);
        PutU64(out, p.entry.rawSize);
        PutU32(out, p.entry.crc);
    }
    SetU32(out, 12, uint32_t(out.size()));
    for (size_t i = 0; i < assets_.size(); ++i) {
        // Must come before the insert: the current end of out is where this asset's bytes will
        // start.
        SetU64(out, offsetAt[i], out.size());
        out.insert(out.end(), assets_[i].stored.begin(), assets_[i].stored.end());
    }
    return out;
}

bool Writer::WriteFile(const std::string& path, std::string& error) const {
    std::vector<uint8_t> bytes = Build();
    std::string tmp = path + ".tmp";
    {
        File f(std::fopen(tmp.c_str(), "wb"));
        if (!f) {
            error = "cannot create " + tmp;
            return false;
        }
        // The flush is part of the test because fwrite may only fill a buffer, and a full disk
        // would show up later. The enclosing block then closes the file before the rename.
        if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
            std::fflush(f.get()) != 0) {
            error = "cannot write " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp + " to " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Only the description carries a length; the picture is whatever follows it.
std::vector<uint8_t> PackAtlas(std::string_view description, const std::vector<uint8_t>& png) {
    std::vector<uint8_t> out;
    out.reserve(4 + description.size() + png.size());
    PutU32(out, uint32_t(description.size()));
    out.insert(out.end(), description.begin(), description.end());
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

// png is not a copy: it points into payload, which has to outlive it and stay unchanged. The
// picture itself is not checked, and pngSize may be 0.
bool UnpackAtlas(const std::vector<uint8_t>& payload, std::string& description, const uint8_t*& png,
                 size_t& pngSize) {
    Cursor c(payload.data(), payload.size());
    uint32_t len = 0;
    // Once U32 succeeds the payload has at least 4 bytes, so the subtraction cannot wrap. A
    // payload of 104 bytes with length 10 puts the picture at byte 14 with 90 bytes.
    if (!c.U32(len) || payload.size() - 4 < len) return false;
    description.assign(reinterpret_cast<const char*>(payload.data() + 4), len);
    png = payload.data() + 4 + len;
    pngSize = payload.size() - 4 - len;
    return true;
}

}  // namespace BundleFormat
}  // namespace Engine
