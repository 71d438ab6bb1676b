/*
 * Checks that plat::ResourceModule finds named bitmaps in PE images and explains what is wrong
 * with damaged ones. The sample data writer builds an image in memory, LoadImage or Load takes it
 * in, and FindBitmap gives back the bytes or an error that begins with the module's name. The
 * damage tests overwrite fields of a good image at known offsets. Faults in the headers and
 * sections must stop the load, while faults inside the resource tree appear when a bitmap is
 * looked up.
 */
#include "platform/modules.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/pe_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using sampledata::Bytes;
using sampledata::ModuleResource;

namespace {

// The second "Title" holds other bytes under type 10, so a lookup that ignored the type could
// return {6, 6} in place of the bitmap.
const std::vector<ModuleResource> kResources = {
    {"Title", {1, 2, 3, 4, 5}}, {"bitFONT", {9, 8, 7}}, {"SystemPalette", Bytes(300, 0x5A)},
    {"Прицел", {42}},      // a Cyrillic name
    {"Title", {6, 6}, 10}, // the same name under another type
};

// Copies the found bytes out, so the result does not depend on the module's memory. On failure,
// out keeps its old contents and error tells why.
bool Find(const plat::ResourceModule& m, const std::string& name, Bytes& out, std::string& error) {
    std::span<const uint8_t> data;
    if (!m.FindBitmap(name, data, error)) return false;
    out.assign(data.begin(), data.end());
    return true;
}

// The two flags are passed to the image writer, and the first chooses PE32+ over PE32. Combining
// both values of each gives four runs of the same checks.
class ModuleFormats : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(ModuleFormats, FindsNamedBitmapsWithoutRegardToCase) {
    auto [plus, upper] = GetParam();
    plat::ResourceModule m;
    std::string error;
    ASSERT_TRUE(
        m.LoadImage(sampledata::WriteResourceModule(kResources, {plus, upper}), "GE.DAT", error))
        << error;
    EXPECT_EQ(m.IsPE32Plus(), plus);
    Bytes got;
    for (const char* name : {"Title", "TITLE", "title", "tItLe"}) {
        ASSERT_TRUE(Find(m, name, got, error)) << name << ": " << error;
        EXPECT_EQ(got, kResources[0].Data) << name; // the bitmap, not the type-10 one
    }
    ASSERT_TRUE(Find(m, "BITFONT", got, error)) << error;
    EXPECT_EQ(got, kResources[1].Data);
    ASSERT_TRUE(Find(m, "systempalette", got, error)) << error;
    EXPECT_EQ(got, kResources[2].Data);
    // The stored name is in mixed case, so folding only the ASCII letters would not find it under
    // either of these spellings.
    ASSERT_TRUE(Find(m, "ПРИЦЕЛ", got, error)) << error;
    EXPECT_EQ(got, Bytes{42});
    ASSERT_TRUE(Find(m, "прицел", got, error)) << error;

    std::vector<std::string> names;
    ASSERT_TRUE(m.ResourceNames(plat::RT_BITMAP, names, error));
    // Five resources were written, and the type-10 "Title" is not counted among the bitmaps.
    EXPECT_EQ(names.size(), 4u);

    // A prefix of a stored name must not match. The error has to give both the module and the name
    // that was asked for.
    EXPECT_FALSE(Find(m, "Titl", got, error));
    EXPECT_NE(error.find("GE.DAT"), std::string::npos) << error;
    EXPECT_NE(error.find("\"Titl\""), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, ModuleFormats,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST(ResourceModuleFile, LoadsFromDiskAndNamesAMissingFile) {
    testing_support::TempDir dir;
    plat::ResourceModule m;
    std::string error;
    std::string path = (dir.path() / "SYSTEM.DAT").string();
    // The file has not been written yet, so the load fails with the full path in the message and
    // leaves the module unloaded.
    EXPECT_FALSE(m.Load(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(m.Loaded());

    Bytes image = sampledata::WriteResourceModule(kResources);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    ASSERT_TRUE(m.Load(path, error)) << error;
    Bytes got;
    EXPECT_TRUE(Find(m, "bitfont", got, error)) << error;
    // After Free the same name that was just found has to be reported as missing.
    m.Free();
    EXPECT_FALSE(Find(m, "bitfont", got, error));
}

// Writes the lowest byte first, as PE fields are stored: 0x9000 becomes 00 90 00 00. The caller
// must keep at + 3 inside the buffer.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}

// Offsets of the PE32 image that the writer lays out: the PE header at 0x40,
// the optional header at 0x58, the section table at 0x138, and the resource
// section at 0x200 with the root directory first, then the bitmap type's
// directory (the only type in this fixture) at +0x18.
constexpr size_t kPe = 0x40, kOpt = 0x58, kSections = 0x138, kRsrc = 0x200;
// The root directory is a 16-byte header and one 8-byte entry, 0x18 bytes in all, so the bitmap
// type's directory starts at 0x218 in the file.
constexpr size_t kTypeDir = kRsrc + 0x18;

TEST(ResourceModuleDamage, EveryBadLengthOrOffsetIsReported) {
    const std::vector<ModuleResource> one = {{"Title", Bytes(64, 1)}, {"Logo", Bytes(32, 2)}};
    const Bytes good = sampledata::WriteResourceModule(one);
    // Where the "LOGO" entry (first by sorted name) keeps its language
    // directory, and that directory's data entry.
    auto entryOffset = [&](const Bytes& b, size_t dirAt, int i) {
        // Skips the 16-byte directory header and i entries of 8 bytes, then the entry's 4-byte
        // name field, to reach its offset field. Only three bytes are read, which leaves out the
        // top bit that marks a subdirectory. The result counts from the start of the resource
        // section, so callers add kRsrc.
        size_t e = dirAt + 16 + 8 * i + 4;
        return size_t(b[e] | b[e + 1] << 8 | b[e + 2] << 16);
    };
    const size_t langDir = kRsrc + entryOffset(good, kTypeDir, 0);
    const size_t dataEntry = kRsrc + entryOffset(good, langDir, 0);
    // One kind of damage, the words its error must contain, and whether the load itself has to
    // fail or the later lookup.
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* expect;
        bool failsOnLoad;
    };
    // The offsets are PE header fields: kPe + 6 is the number of sections and kPe + 20 the size of
    // the optional header. In PE32 the data directories begin 96 bytes into the optional header, 8
    // bytes each, so kOpt + 96 + 16 is the third one, the resource table. In a resource directory
    // +12 counts the named entries, +16 is the first entry's name and +20 its offset, where the
    // top bit 0x80000000 means a subdirectory.
    const Case cases[] = {
        {"short file", [](Bytes& b) { b.resize(40); }, "too short", true},
        {"no MZ", [](Bytes& b) { b[0] = 'Z'; }, "MZ", true},
        {"PE offset past end", [](Bytes& b) { Put32(b, 0x3C, 0x7FFFFFF0); }, "past the end", true},
        {"no PE signature", [](Bytes& b) { b[kPe] = 'X'; }, "PE signature", true},
        {"optional header past end", [](Bytes& b) { Put16(b, kPe + 20, 0xFFFF), b.resize(0x300); },
         "optional header", true},
        {"unknown magic", [](Bytes& b) { Put16(b, kOpt, 0x107); }, "magic", true},
        {"section table past end", [](Bytes& b) { Put16(b, kPe + 6, 0xFFFF); }, "section table",
         true},
        {"section data past end", [](Bytes& b) { b.resize(0x280); }, "section 1 data", true},
        {"resource table outside sections", [](Bytes& b) { Put32(b, kOpt + 96 + 16, 0x9000); },
         "lies in no section", true},
        {"directory entries past section end", [](Bytes& b) { Put16(b, kTypeDir + 12, 0x7FFF); },
         "entries past the end", false},
        {"subdirectory offset past end",
         [&](Bytes& b) { Put32(b, kTypeDir + 16 + 4, 0x80000000u | 0x7FFFF0); }, "past the end",
         false},
        {"directory loops back to the root",
         [&](Bytes& b) { Put32(b, kTypeDir + 16 + 4, 0x80000000u); }, "loops", false},
        {"name past end", [&](Bytes& b) { Put32(b, kTypeDir + 16, 0x80000000u | 0x7FFFF0); },
         "resource name", false},
        {"name length past end",
         [&](Bytes& b) {
             // The entry's name field points to a string that starts with a 16-bit length. Its low
             // two bytes are enough to find that length in this small image, and 0xFFFF characters
             // then run past the end.
             size_t at = kRsrc + (b[kTypeDir + 16] | b[kTypeDir + 17] << 8);
             Put16(b, at, 0xFFFF);
         },
         "resource name", false},
        {"language entry is a directory",
         [&](Bytes& b) { Put32(b, langDir + 16 + 4, 0x80000000u | uint32_t(langDir - kRsrc)); },
         "deeper than three levels", false},
        {"data entry past end", [&](Bytes& b) { Put32(b, langDir + 16 + 4, 0x7FFFF0); },
         "data entry", false},
        {"data past its section", [&](Bytes& b) { Put32(b, dataEntry + 4, 0x10000); },
         "outside the file's sections", false},
        {"data RVA overflows", [&](Bytes& b) { Put32(b, dataEntry, 0xFFFFFFF0); },
         "outside the file's sections", false},
    };
    (void)kSections;
    for (const Case& c : cases) {
        // Each case damages its own copy, so the effects do not add up.
        Bytes b = good;
        c.damage(b);
        plat::ResourceModule m;
        std::string error;
        bool loaded = m.LoadImage(b, "GO07.DAT", error);
        EXPECT_EQ(loaded, !c.failsOnLoad) << c.what << ": " << error;
        if (loaded) {
            std::span<const uint8_t> data;
            // "Logo" is looked up because its entry comes first, and that is the entry the tree
            // cases damage.
            EXPECT_FALSE(m.FindBitmap("Logo", data, error)) << c.what;
        }
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the module's name.
        EXPECT_EQ(error.rfind("GO07.DAT: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ResourceModuleDamage, ModuleWithoutResourcesLoadsButHasNoBitmaps) {
    Bytes b = sampledata::WriteResourceModule({{"Title", {1}}});
    // A zero address in the resource slot means that the image has no such table. That is valid
    // for a module, so the load succeeds and the lookup reports it.
    Put32(b, kOpt + 96 + 16, 0); // no resource table
    plat::ResourceModule m;
    std::string error;
    ASSERT_TRUE(m.LoadImage(b, "GO22.dat", error)) << error;
    std::span<const uint8_t> data;
    EXPECT_FALSE(m.FindBitmap("Title", data, error));
    EXPECT_NE(error.find("no resource table"), std::string::npos) << error;
}

} // namespace
