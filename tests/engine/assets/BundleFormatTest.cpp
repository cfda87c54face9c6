/*
 * Checks the bundle file format from the naming rules up to damaged files. A writer collects
 * dependencies and entries and produces the bytes; ReadTable then reads the names, sizes and
 * offsets, and ReadEntry uses one table entry to fetch its data. The table must therefore be read
 * before any entry. Failure tests cut or alter the bytes of one sample bundle and check at which
 * of the two stages, and with which reason, reading stops.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetName.h"
#include "engine/assets/BundleFormat.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// The directory is per process but shared by the tests in it, so each test uses file names of its
// own.
std::string TempFile(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("zorvo_bundle_format_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return (dir / name).string();
}

void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The sample covers three storage cases: an entry stored as it is, one that compresses well, and
// an empty one for which compression is asked. Tests rely on this order, as they address entries
// by index.
BundleFormat::Writer SampleWriter() {
    BundleFormat::Writer w("prefabs/model/cup");
    w.AddDependency("assets/sprite/kitchen");
    w.AddDependency("assets/sprite/common");
    std::string err;
    std::string big(4000, 'a');
    EXPECT_TRUE(w.Add("Cup.prefab", AssetKind::Template, Bytes("{\"root\":{\"name\":\"Cup\"}}"), false, err));
    EXPECT_TRUE(w.Add("item.bytes", AssetKind::Bytes, Bytes(big), true, err));
    EXPECT_TRUE(w.Add("empty.bytes", AssetKind::Bytes, {}, true, err));
    return w;
}
}  // namespace

TEST(AssetName, LookupIgnoresCaseAndAcceptsTheNameWithOrWithoutExtension) {
    struct Case {
        const char* stored;
        const char* query;
        bool match;
    };
    // Extensions are compared only when both sides have one, so "item" matches "item.bytes" but
    // "item.json" does not. Just the last extension may be left off ("a.b" finds "a.b.c"), and
    // neither a prefix, a suffix nor an empty query matches.
    const Case cases[] = {
        {"map1.prefab", "Map1.prefab", true},
        {"mainview.prefab", "MainView", true},
        {"myfont.ttf", "myfont.ttf", true},
        {"item.bytes", "item", true},
        {"item", "item.bytes", true},
        {"item.bytes", "item.json", false},
        {"item.bytes", "ite", false},
        {"compose.bytes", "item.bytes", false},
        {"a.b.c", "a.b", true},
        {"cup.prefab", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetName::Matches(c.stored, c.query), c.match) << c.stored << " ? " << c.query;
}

TEST(AssetName, BundleNamesAreLowerCaseRelativePaths) {
    for (const char* good : {"prefabs/ui/scene/mainview", "assets/font/myfont", "manifest"})
        EXPECT_TRUE(AssetName::IsValidBundleName(good)) << good;
    // Besides upper case and backslashes, these cover every way a name could leave or restate its
    // directory: absolute paths, "." and ".." parts, and empty parts from doubled or trailing
    // slashes.
    for (const char* bad : {"", "/abs/path", "Prefabs/x", "a//b", "a/../b", "./a", "a/", "a\\b"})
        EXPECT_FALSE(AssetName::IsValidBundleName(bad)) << bad;
}

TEST(BundleFormat, RoundTripKeepsNamesKindsDependenciesAndBytes) {
    std::string path = TempFile("roundtrip");
    std::string err;
    ASSERT_TRUE(SampleWriter().WriteFile(path, err)) << err;

    BundleTable t;
    ASSERT_TRUE(BundleFormat::ReadTable(path, t, err)) << err;
    EXPECT_EQ(t.name, "prefabs/model/cup");
    EXPECT_EQ(t.dependencies, (std::vector<std::string>{"assets/sprite/kitchen", "assets/sprite/common"}));
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_EQ(t.entries[0].name, "cup.prefab");  // stored lower case
    EXPECT_EQ(t.entries[0].kind, AssetKind::Template);
    EXPECT_FALSE(t.entries[0].compressed);
    EXPECT_TRUE(t.entries[1].compressed);  // 4000 'a' shrink well
    EXPECT_LT(t.entries[1].storedSize, 200u);

    std::vector<uint8_t> out;
    ASSERT_TRUE(BundleFormat::ReadEntry(path, *t.Find("ITEM"), out, err)) << err;
    EXPECT_EQ(out, Bytes(std::string(4000, 'a')));
    // The same buffer still holds the 4000 bytes of the previous read; a read has to replace the
    // contents, not append to them.
    ASSERT_TRUE(BundleFormat::ReadEntry(path, *t.Find("empty"), out, err)) << err;
    EXPECT_TRUE(out.empty());
    // Find returns a pointer into the table's own entries, so it is valid only while the table
    // lives and is unchanged.
    EXPECT_EQ(t.Find("Cup"), &t.entries[0]);
    EXPECT_EQ(t.Find("missing"), nullptr);
}

TEST(BundleFormat, WriterRefusesTwoAssetsWithTheSameStem) {
    BundleFormat::Writer w("x");
    std::string err;
    ASSERT_TRUE(w.Add("item.bytes", AssetKind::Bytes, Bytes("1"), false, err));
    // The names differ in case and extension, but a lookup for "item" would match both. The writer
    // refuses the second and names the one already there.
    EXPECT_FALSE(w.Add("ITEM.json", AssetKind::Bytes, Bytes("2"), false, err));
    EXPECT_NE(err.find("item.bytes"), std::string::npos);
}

TEST(BundleFormat, TruncatedOrForeignFilesFailWithAReason) {
    std::vector<uint8_t> whole = SampleWriter().Build();
    BundleTable t;
    std::string err;
    ASSERT_TRUE(BundleFormat::ParseTable(whole.data(), whole.size(), whole.size(), t, err));
    // Entry data lies behind the table, so a cut shortly before the first offset falls inside the
    // table.
    size_t tableEnd = t.entries[0].offset;

    struct Case {
        const char* what;
        size_t keep;
        const char* reason;
    };
    // The cuts move forward through the file, and each must give the reason for the part it hits.
    // The last one damages only data, yet ReadTable already refuses it, because the entries'
    // extents are checked against the file's size.
    const Case cases[] = {
        {"empty", 0, "empty file"},
        {"half magic", 4, "not a bundle"},
        {"header only", 16, "truncated table"},
        {"table cut", tableEnd - 5, "truncated table"},
        {"data cut", whole.size() - 10, "truncated data"},
    };
    for (const Case& c : cases) {
        std::string path = TempFile(std::string("cut_") + std::to_string(c.keep));
        WriteRaw(path, std::vector<uint8_t>(whole.begin(), whole.begin() + long(c.keep)));
        EXPECT_FALSE(BundleFormat::ReadTable(path, t, err)) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
    EXPECT_FALSE(BundleFormat::ReadTable(TempFile("does_not_exist"), t, err));
    EXPECT_EQ(err, "cannot open file");

    // Everything but the version stays valid in this copy, so the version is the sole reason for
    // refusal.
    std::vector<uint8_t> other = whole;
    other[8] = 9;  // a format version from the future
    std::string path = TempFile("version");
    WriteRaw(path, other);
    EXPECT_FALSE(BundleFormat::ReadTable(path, t, err));
    EXPECT_NE(err.find("version"), std::string::npos);
}

TEST(BundleFormat, DamagedBytesAreCaughtByTheChecksum) {
    std::vector<uint8_t> whole = SampleWriter().Build();
    BundleTable t;
    std::string err;
    ASSERT_TRUE(BundleFormat::ParseTable(whole.data(), whole.size(), whole.size(), t, err));
    // Only entry data is changed, never the table, so ReadTable still succeeds below and the
    // damage shows when an entry is read.
    whole[size_t(t.entries[0].offset) + 3] ^= 0x20;  // flip a bit of the uncompressed template
    whole[size_t(t.entries[1].offset) + 5] ^= 0xFF;  // and one of the compressed stream
    std::string path = TempFile("damaged");
    WriteRaw(path, whole);
    ASSERT_TRUE(BundleFormat::ReadTable(path, t, err));
    std::vector<uint8_t> out;
    EXPECT_FALSE(BundleFormat::ReadEntry(path, t.entries[0], out, err));
    EXPECT_NE(err.find("checksum"), std::string::npos) << err;
    // Damage in a compressed stream may already stop the decompression, so only the failure is
    // required here, not its wording, and no partial output may be left.
    EXPECT_FALSE(BundleFormat::ReadEntry(path, t.entries[1], out, err));
    EXPECT_TRUE(out.empty());
}

TEST(BundleFormat, AtlasPayloadSplitsBackIntoDescriptionAndPicture) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    auto payload = BundleFormat::PackAtlas("{\"sprites\":[]}", png);
    std::string desc;
    const uint8_t* p = nullptr;
    size_t n = 0;
    ASSERT_TRUE(BundleFormat::UnpackAtlas(payload, desc, p, n));
    EXPECT_EQ(desc, "{\"sprites\":[]}");
    // The picture comes back as a bare pointer and length without ownership, so it is compared
    // before the payload is shrunk.
    EXPECT_EQ(std::vector<uint8_t>(p, p + n), png);
    payload.resize(6);  // length field says more than there is
    EXPECT_FALSE(BundleFormat::UnpackAtlas(payload, desc, p, n));
}
