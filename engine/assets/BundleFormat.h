// The bundle file: one file per bundle, written by the bundle tool and read by the engine.
//
// Layout (every number little-endian):
//
//   offset 0   8 bytes   magic "ZVBUNDLE"
//          8   u32       format version (BUNDLE_FORMAT_VERSION)
//         12   u32       table size: bytes from offset 0 to the end of the table below
//         16   str       the bundle's own name ("prefabs/model/cup")
//              u16       number of direct dependencies, then each name as a str
//              u32       number of assets, then for each asset:
//                          str  name: lower-case file name, unique by stem within the bundle
//                          u8   kind (AssetKind)
//                          u8   flags (bit 0: the bytes are zlib-compressed)
//                          u16  reserved, 0
//                          u64  offset of the stored bytes from the start of the file
//                          u64  stored size in bytes
//                          u64  size once decompressed
//                          u32  CRC-32 of the decompressed bytes
//   then the stored bytes of every asset.
//
//   str = u16 length in bytes, then that many bytes of UTF-8.
//
// Asset payloads once decompressed:
//   Bytes, Font        the file as it is
//   Template           the stored template JSON (Template.h)
//   Manifest           the manifest JSON (AssetBundleManifest.h)
//   SpriteAtlas        u32 description length, the atlas description JSON (engine/render/SpriteAtlas.h),
//                      then the PNG bytes of the picture
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AssetKind : uint8_t {
    Bytes = 1,        ///< a text or binary file ("item.bytes")
    Template = 2,     ///< a node tree ("cup.prefab")
    SpriteAtlas = 3,  ///< a picture and its named sprites
    Font = 4,         ///< a TrueType font file ("myfont.ttf")
    Manifest = 5,     ///< the list of every bundle and its dependencies
};

/// Printable name of a kind ("template"); "unknown" for values outside the enumeration.
const char* AssetKindName(AssetKind kind);

constexpr char BUNDLE_MAGIC[8] = {'Z', 'V', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr uint32_t BUNDLE_FORMAT_VERSION = 1;
/// Largest table accepted when reading (guards against a corrupt size field).
constexpr uint32_t BUNDLE_MAX_TABLE_SIZE = 16u << 20;

/// One asset of the table.
struct BundleEntry {
    std::string name;  ///< lower-case file name
    AssetKind kind = AssetKind::Bytes;
    bool compressed = false;  ///< stored bytes are a zlib stream
    uint64_t offset = 0;      ///< of the stored bytes, from the start of the file
    uint64_t storedSize = 0;  ///< bytes in the file
    uint64_t rawSize = 0;     ///< bytes once decompressed
    uint32_t crc = 0;         ///< CRC-32 of the decompressed bytes
};

/// The bundle's table, read once when the bundle is opened.
struct BundleTable {
    std::string name;                       ///< the bundle's own name
    std::vector<std::string> dependencies;  ///< direct dependencies, in a stable order
    std::vector<BundleEntry> entries;       ///< in the order the tool wrote them
    uint64_t fileSize = 0;                  ///< size of the file it was read from

    /// The entry a query names (AssetName::Matches): an exact name first, then the first entry whose
    /// name matches with or without extension. nullptr when none does.
    const BundleEntry* Find(std::string_view query) const;
};

namespace BundleFormat {

/// Reads the table of a bundle file. False with the reason in error (missing file, not a bundle,
/// unknown version, truncated table or data, inconsistent entries).
bool ReadTable(const std::string& path, BundleTable& table, std::string& error);
/// Parses a table from the first bytes of a file (at least the table size); fileSize is the whole
/// file's size, used to check that every asset's bytes lie inside the file.
bool ParseTable(const uint8_t* data, size_t size, uint64_t fileSize, BundleTable& table, std::string& error);
/// Reads one asset's bytes from the file, decompresses them and checks their CRC.
bool ReadEntry(const std::string& path, const BundleEntry& entry, std::vector<uint8_t>& out,
               std::string& error);

/// Builds a bundle file in memory (the bundle tool, tests).
class Writer {
public:
    explicit Writer(std::string bundleName);
    void AddDependency(std::string name);
    /// Adds an asset; compress: try zlib and keep it only when it saves at least a tenth.
    /// False (with the reason) when the name is empty or its stem is already used in this bundle.
    bool Add(std::string name, AssetKind kind, std::vector<uint8_t> bytes, bool compress, std::string& error);
    /// The whole file.
    std::vector<uint8_t> Build() const;
    /// Writes the file through a temporary file and a rename, so a failed write leaves no half file.
    bool WriteFile(const std::string& path, std::string& error) const;

private:
    struct Pending {
        BundleEntry entry;
        std::vector<uint8_t> stored;
    };
    std::string name_;
    std::vector<std::string> dependencies_;
    std::vector<Pending> assets_;
};

/// Sprite atlas payload: description and picture in one asset.
std::vector<uint8_t> PackAtlas(std::string_view description, const std::vector<uint8_t>& png);
/// Splits an atlas payload; false when it is too short or its length field is inconsistent.
bool UnpackAtlas(const std::vector<uint8_t>& payload, std::string& description, const uint8_t*& png,
                 size_t& pngSize);

/// CRC-32 (zlib's polynomial).
uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace BundleFormat
}  // namespace Engine
