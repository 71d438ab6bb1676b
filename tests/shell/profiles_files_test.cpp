/*
 * Checks how player profiles and the six-entry player list become byte images, and how those are
 * read from and written to CONFIG/PLAYER. The ProfileRecords tests stay in memory and cover the
 * encoders, decoders, key repair and name rules that the file functions depend on. The Profiles
 * tests run the load and save functions on a temporary copy of the sample folder, then compare the
 * files on disk and the log text. A load takes the name from the profile passed in and falls back
 * from the player's own file to default.ppf and then to the built-in values, saving the outcome
 * under the player's name if that name can be a file.
 */
#include "display/log.h"
#include "shell/profiles.h"

#include "tests/support/fixtures.h"
#include "tools/sampledata/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using testing_support::DeterministicPlatform;
using testing_support::ReadBytes;
using testing_support::TempDir;

// Truncating means a shorter image leaves no tail of the previous file, and an empty vector gives
// a file of zero bytes, which the wrong-size tests need.
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every byte different, so a field read from the wrong offset shows.
std::vector<uint8_t> PatternBytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    // 7 has no factor in common with 256, so values repeat only after 256 bytes: seed 3 gives 3,
    // 10, 17 and so on, and offset 256 holds 3 again.
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 7);
    return b;
}

// Only the name is set, as that is what a load goes by; tests that must show old values being
// overwritten set those themselves.
TDPlayerProfile Named(std::string_view name) {
    TDPlayerProfile p;
    p.Name.Assign(name);
    return p;
}

// A program folder holding a copy of the sample CONFIG folder.
class Profiles : public ::testing::Test {
  protected:
    // Working on a copy lets tests delete or damage default.ppf without touching the sample data
    // the other tests start from.
    void SetUp() override {
        fs::copy(testing_support::SampleData() / "CONFIG", dir.path() / "CONFIG",
                 fs::copy_options::recursive);
        base = dir.str() + "/";
    }
    fs::path PlayerDir() const { return dir.path() / "CONFIG" / "PLAYER"; }
    // Lists folders as well as files, by path relative to the program folder. A set compares equal
    // whatever order the directory walk returns.
    std::set<std::string> FilesOnDisk() const {
        std::set<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            files.insert(fs::relative(e.path(), dir.path()).string());
        return files;
    }

    DeterministicPlatform platform;
    TempDir dir;
    std::string base;
};

TEST(ProfileRecords, ProfileByteLayout) {
    TDPlayerProfile p;
    p.Name.Assign("Ann");
    // Each key code has two different bytes, so a swapped byte order or a swapped pair of fields
    // shows: 0x0102 must be stored as 02 01.
    p.Keys.Up = 0x0102;
    p.Keys.Down = 0x0304;
    p.Keys.Left = 0x0506;
    p.Keys.Right = 0x0708;
    p.Keys.Fire = 0x090A;
    p.Keys.ChangeWeapon = 0x11223344;
    p.Keys.Briefing = -2;
    p.SoundSwitch = 1;
    p.EngineSoundSwitch = 0;
    p.NoviceProgress = 7;
    p.ExpertProgress = 0x0A0B0C0D;
    std::vector<uint8_t> b = EncodeProfile(p);
    // Fatal on purpose, since the loop below indexes up to offset 315 and must not run on a
    // shorter image.
    ASSERT_EQ(b.size(), 376u);
    // The name takes 256 bytes, a length and then the characters. Five 16-bit codes follow at 256
    // to 265, two zero bytes fill up to 268, and the two 32-bit codes come next, so Briefing at
    // 272 holds -2 as FE FF FF FF.
    const struct {
        size_t offset;
        std::vector<uint8_t> bytes;
    } fields[] = {
        {0, {3, 'A', 'n', 'n', 0}},
        {256, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0, 0}},
        {268, {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF}},
        {300, {1, 0, 7}},
        {312, {0x0D, 0x0C, 0x0B, 0x0A}},
    };
    for (const auto& f : fields)
        for (size_t i = 0; i < f.bytes.size(); ++i)
            EXPECT_EQ(b[f.offset + i], f.bytes[i]) << "offset " << f.offset + i;
}

TEST(ProfileRecords, ImagesRoundTripByteForByte) {
    // Reserved bytes and the bytes after a name come back as they were read.
    for (uint8_t seed : {0, 1, 0x80, 0xFF}) {
        // Decoding must not repair anything. With seed 0 the Up code is made of the bytes 0 and 7,
        // which is 1792 and far out of range, yet it has to come back unchanged; range checks
        // belong to RepairKeyBindings.
        std::vector<uint8_t> profile = PatternBytes(376, seed);
        TDPlayerProfile p;
        ASSERT_TRUE(DecodeProfile(profile.data(), profile.size(), p));
        EXPECT_EQ(EncodeProfile(p), profile);

        // 1560 is six records of 260 bytes, each a 256-byte name followed by a 4-byte slot.
        std::vector<uint8_t> list = PatternBytes(1560, seed);
        TDPlayerList players;
        ASSERT_TRUE(DecodePlayerList(list.data(), list.size(), players));
        EXPECT_EQ(EncodePlayerList(players), list);
    }
    std::vector<uint8_t> list = PatternBytes(1560, 9);
    TDPlayerList players;
    ASSERT_TRUE(DecodePlayerList(list.data(), list.size(), players));
    // Entries count from 1, so entry n starts at (n - 1) * 260: entry 2 at 260, and entry 6 at
    // 1300 with its slot at 1556, low byte first.
    EXPECT_EQ(players[2].Name.Length, list[260]);
    EXPECT_EQ(players[6].Slot,
              int32_t(uint32_t(list[5 * 260 + 256]) | uint32_t(list[5 * 260 + 257]) << 8 |
                      uint32_t(list[5 * 260 + 258]) << 16 | uint32_t(list[5 * 260 + 259]) << 24));
}

TEST(ProfileRecords, DecodersTakeOnlyTheExactSize) {
    // 375 and 377 miss the right size by one on either side, and 752 is two whole profiles, which
    // must not be taken as one.
    for (size_t size : {0, 1, 375, 377, 752}) {
        std::vector<uint8_t> b(size, 0x41);
        // The built-in Up code is 38, while the filler would decode to 0x4141, so a partly applied
        // image would show.
        TDPlayerProfile p = BuiltInProfile();
        EXPECT_FALSE(DecodeProfile(b.data(), b.size(), p)) << size;
        EXPECT_EQ(p.Keys.Up, 38) << "a rejected image changes nothing";
    }
    // The player list gives its whole records, at most six, and says the
    // size was wrong; entries it does not reach keep what they held.
    for (size_t size : {0, 259, 260, 1559, 1561, 2000}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> b(size, 0x41);
        TDPlayerList players;
        players[6].Name.Assign("kept");
        EXPECT_FALSE(DecodePlayerList(b.data(), b.size(), players));
        // Integer division drops the partial record: 259 gives 0, 1559 gives 5, and 2000 would
        // give 7 but is held to 6.
        const size_t records = std::min<size_t>(size / 260, 6);
        for (size_t i = 1; i <= 6; ++i) {
            if (i <= records) {
                EXPECT_EQ(players[int(i)].Name.Length, 0x41) << i;
            } else if (i < 6) {
                // Entry 6 is left out here because it was named beforehand and has its own check
                // below.
                EXPECT_EQ(players[int(i)].Name.Length, 0) << i;
            }
        }
        if (records < 6) {
            EXPECT_EQ(players[6].Name.Get(), "kept");
        }
    }
}

TEST(ProfileRecords, ShortStringAssignZeroesTheOldName) {
    TDShortString s;
    s.Assign("LONGER NAME");
    s.Assign("Bo");
    EXPECT_EQ(s.Get(), "Bo");
    // "Bo" fills Chars[0] and Chars[1], so index 2 is the first byte after it and index 10 the
    // last letter of the old name. Without the zeroing, the old name would go into the file behind
    // the new one.
    EXPECT_EQ(s.Chars[2], 0);
    EXPECT_EQ(s.Chars[10], 0);
    // The length is a single byte, so a longer text is cut to 255 and must not wrap to 300 - 256 =
    // 44.
    s.Assign(std::string(300, 'x'));
    EXPECT_EQ(s.Length, 255);
}

// Valid codes run from 1 to 255. Each code outside that range is replaced by its own default,
// while the edge values 1 and 255, a normal code and the reserved bytes stay as they are.
TEST(ProfileRecords, KeyRepair) {
    TDKeyBindings k;
    k.Up = 0;
    k.Down = 256;
    k.Left = 81;
    k.Right = 255;
    k.Fire = 65535;
    k.ChangeWeapon = -1;
    k.Briefing = 1;
    k.Reserved2[3] = 0x5A;
    RepairKeyBindings(k);
    EXPECT_EQ(k.Up, 38);
    EXPECT_EQ(k.Down, 40);
    EXPECT_EQ(k.Left, 81);
    EXPECT_EQ(k.Right, 255);
    EXPECT_EQ(k.Fire, 17);
    EXPECT_EQ(k.ChangeWeapon, 69);
    EXPECT_EQ(k.Briefing, 1);
    EXPECT_EQ(k.Reserved2[3], 0x5A);
    // The second pass swaps the ends for the two 32-bit codes: ChangeWeapon was too low and is now
    // too high, and Briefing falls to 0.
    k.ChangeWeapon = 1000;
    k.Briefing = 0;
    RepairKeyBindings(k);
    EXPECT_EQ(k.ChangeWeapon, 69);
    EXPECT_EQ(k.Briefing, 32);
}

TEST(ProfileRecords, NameChecks) {
    // Eleven characters are the most a name may have, and twelve are refused. A single dot is
    // allowed but two in a row are not, wherever they stand, and neither are slashes, control
    // characters or 0x7F. Bytes above 0x7F pass, since names are in code page 1251.
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"PLAYER 1", true},    {"Anna", true},
        {"ABCDEFGHIJK", true}, {"\xC8\xE2\xE0\xED", true},
        {".", true},           {"", false},
        {"../x", false},       {"..", false},
        {"a..b", false},       {"a/b", false},
        {"a\\b", false},       {"con\x01", false},
        {"x\r\nError", false}, {"tab\there", false},
        {"del\x7F", false},    {"ABCDEFGHIJKL", false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(IsUsableProfileName(c.name, &reason), c.usable) << c.name;
        if (!c.usable) {
            EXPECT_FALSE(reason.empty()) << c.name;
        }
    }
    for (const char* name : {"default", "DEFAULT", "Default", "dEfAuLt"})
        EXPECT_TRUE(IsDefaultProfileName(name)) << name;
    // Case is ignored but length is not, so a trailing space or a missing letter makes it an
    // ordinary name.
    for (const char* name : {"defaults", "default ", "defau", "NEW"})
        EXPECT_FALSE(IsDefaultProfileName(name)) << name;
}

TEST_F(Profiles, SampleFiles) {
    TDPlayerList players;
    // Gives the load something to overwrite, so an entry that is empty in the file must also end
    // up empty in memory.
    players[3].Name.Assign("stale");
    ASSERT_TRUE(LoadPlayerList(base, players));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(players[i].Name.Get(), "") << i;
        EXPECT_EQ(players[i].Slot, i);
    }
    TDPlayerProfile p = Named("NEW");
    // "NEW" stands for a player without a profile yet: the default file counts as the own one, its
    // stored name replaces "NEW", and no failure is logged.
    EXPECT_EQ(LoadProfile(base, p, true, true), TDProfileSource::Own);
    EXPECT_EQ(p.Name.Get(), "default");
    // Comparing encoded images covers the reserved bytes and the space behind the name as well as
    // the named fields.
    EXPECT_EQ(EncodeProfile(p), EncodeProfile([] {
                  TDPlayerProfile d = BuiltInProfile();
                  d.Name.Assign("default");
                  return d;
              }()));
    EXPECT_FALSE(fs::exists(PlayerDir() / "NEW.ppf")) << "read from the default, so not saved";
    EXPECT_EQ(platform.LogText(), "1\r\n");
}

TEST_F(Profiles, PlayerListRoundTrip) {
    TDPlayerList players;
    players[1].Name.Assign("PLAYER 1");
    players[1].Slot = 1;
    players[4].Name.Assign("\xC8\xE2\xE0\xED"); // a Cyrillic name in code page 1251
    players[4].Slot = 4;
    ASSERT_TRUE(SavePlayerList(base, players));
    // The file is the bare image, with no header or checksum around it.
    EXPECT_EQ(ReadBytes(PlayerDir() / "players.nme"), EncodePlayerList(players));
    TDPlayerList again;
    ASSERT_TRUE(LoadPlayerList(base, again));
    EXPECT_EQ(again[1].Name.Get(), "PLAYER 1");
    EXPECT_EQ(again[4].Name.Get(), "\xC8\xE2\xE0\xED");
    EXPECT_EQ(again[4].Slot, 4);
}

TEST_F(Profiles, APlayerListOfTheWrongSizeGivesItsWholeRecordsAndKeepsThem) {
    TDPlayerList written;
    for (int i = 1; i <= 6; ++i) {
        written[i].Name.Assign("P" + std::to_string(i));
        written[i].Slot = i;
    }
    const std::vector<uint8_t> whole = EncodePlayerList(written);
    // The count is the size divided by 260, at most 6: 3 * 260 + 100 = 880 bytes still give 3
    // names.
    const struct {
        size_t size;
        int names; // the entries read
    } cases[] = {{0, 0}, {259, 0}, {3 * 260, 3}, {3 * 260 + 100, 3}, {1559, 5}, {1561, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The minimum keeps the iterator inside the 1560 bytes; for 1561 the resize below then
        // adds one zero byte.
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::min(c.size, whole.size()));
        bytes.resize(c.size, 0);
        WriteBytes(PlayerDir() / "players.nme", bytes);
        // Starts the log afresh, so the text searched below comes from this case alone.
        RecreateLog();
        TDPlayerList players;
        EXPECT_FALSE(LoadPlayerList(base, players));
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(players[i].Name.Get(), i <= c.names ? "P" + std::to_string(i) : "") << i;
        std::string log = platform.LogText();
        EXPECT_NE(log.find("Загрузка структуры профилей : "), std::string::npos) << log;
        EXPECT_NE(log.find("players.nme is " + std::to_string(c.size) + " bytes"),
                  std::string::npos)
            << log;
        // Saving the list again writes back every name that was read.
        ASSERT_TRUE(SavePlayerList(base, players));
        // The save wrote a full 1560-byte file, so this load succeeds where the one before it
        // reported failure.
        TDPlayerList again;
        ASSERT_TRUE(LoadPlayerList(base, again));
        for (int i = 1; i <= c.names; ++i)
            EXPECT_EQ(again[i].Name.Get(), "P" + std::to_string(i)) << i;
    }
    fs::remove(PlayerDir() / "players.nme");
    TDPlayerList players;
    EXPECT_FALSE(LoadPlayerList(base, players));
    // A missing file is logged without a reason, so the dots follow directly; a wrong size adds a
    // colon and the details.
    EXPECT_NE(platform.LogText().find("Error : DD_OK Загрузка структуры профилей ....Fail"),
              std::string::npos)
        << platform.LogText();
}

TEST_F(Profiles, OwnProfileIsReadUnderThePlayersName) {
    // A stored name that is not the player's (a damaged or copied file)
    // gives way to the player's, with a failure line; one that differs only
    // in case is the same player, as the file names are.
    const struct {
        std::string stored;
        bool logged;
    } cases[] = {{"Anna", false}, {"ANNA", false}, {"Stored", true}, {"x\r\nError", true},
                 {"", true}, {std::string(40, 'Z'), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        RecreateLog();
        TDPlayerProfile own = BuiltInProfile();
        own.Name.Assign(c.stored);
        // These values differ from the built-in ones, so finding them again shows that the file
        // was used despite a stored name that does not match.
        own.Keys.Up = 87;
        own.NoviceProgress = 6;
        own.ExpertProgress = 3;
        WriteBytes(PlayerDir() / "anna.ppf", EncodeProfile(own));
        TDPlayerProfile p = Named("Anna"); // file names match without regard to case
        EXPECT_EQ(LoadProfile(base, p, true, true), TDProfileSource::Own);
        EXPECT_EQ(p.Name.Get(), "Anna");
        EXPECT_EQ(p.Keys.Up, 87);
        EXPECT_EQ(p.NoviceProgress, 6);
        EXPECT_EQ(p.ExpertProgress, 3);
        const std::string log = platform.LogText();
        if (c.logged) {
            EXPECT_NE(log.find("anna.ppf stores the name"), std::string::npos) << log;
            // If the name "x\r\nError" were logged raw inside quotes, a line would begin with
            // Error and a closing quote, which is exactly the text searched for.
            EXPECT_EQ(log.find("\r\nError\""), std::string::npos) << "a name forged a line";
        } else {
            EXPECT_EQ(log, "1\r\n");
        }
        // And the next save goes to the player's own file.
        p.NoviceProgress = 7;
        // The file on disk is anna.ppf and the player is "Anna": the save has to find the existing
        // file whatever its case and store the player's own spelling in it.
        ASSERT_EQ(SaveProfile(base, p, true, true), TDSaveResult::Saved);
        TDPlayerProfile back;
        ASSERT_TRUE(DecodeProfile(ReadBytes(PlayerDir() / "anna.ppf").data(), 376, back));
        EXPECT_EQ(back.Name.Get(), "Anna");
        EXPECT_EQ(back.NoviceProgress, 7);
    }
}

TEST_F(Profiles, MissingProfileStartsFromTheDefaultAndIsSaved) {
    TDPlayerProfile p = BuiltInProfile();
    p.Name.Assign("\xC8\xE2\xE0\xED");
    // Must not leak into the new profile, which starts at progress 1.
    p.NoviceProgress = 9; // the previous player's
    EXPECT_EQ(LoadProfile(base, p, false, true), TDProfileSource::Default);
    EXPECT_EQ(p.Name.Get(), "\xC8\xE2\xE0\xED");
    EXPECT_EQ(p.NoviceProgress, 1);
    // Saved under the player's name, in UTF-8 on disk, with the sound switches.
    fs::path saved = PlayerDir() / "Иван.ppf";
    ASSERT_TRUE(fs::exists(saved));
    std::vector<uint8_t> bytes = ReadBytes(saved);
    ASSERT_EQ(bytes.size(), 376u);
    // Inside the file the name stays in code page 1251, so its length is 4 bytes, though the file
    // name on disk is UTF-8 and takes 8.
    EXPECT_EQ(bytes[0], 4);
    // The two switches passed to the load, off and on, are written over whatever the default
    // profile holds.
    EXPECT_EQ(bytes[300], 0);
    EXPECT_EQ(bytes[301], 1);
    EXPECT_EQ(platform.LogText(), "1\r\nError : DD_OK Загрузка профиля игрока Иван....Fail\r\n");

    // Next time it is the player's own.
    TDPlayerProfile again = Named("\xC8\xE2\xE0\xED");
    EXPECT_EQ(LoadProfile(base, again, true, true), TDProfileSource::Own);
}

TEST_F(Profiles, ProfileOfTheWrongSizeIsMissing) {
    for (size_t size : {size_t(0), size_t(100), size_t(375), size_t(377)}) {
        SCOPED_TRACE(size);
        WriteBytes(PlayerDir() / "Bob.ppf", std::vector<uint8_t>(size, 0x33));
        TDPlayerProfile p = Named("Bob");
        EXPECT_EQ(LoadProfile(base, p, true, true), TDProfileSource::Default);
        EXPECT_EQ(p.Name.Get(), "Bob");
        EXPECT_EQ(p.Keys.Up, 38);
        EXPECT_NE(platform.LogText().find("Загрузка профиля игрока Bob : "), std::string::npos);
        // The log is not restarted between sizes, so the number ties the line to its case. Size 0
        // has to come first, because "100 bytes long" also contains "0 bytes long".
        EXPECT_NE(platform.LogText().find(std::to_string(size) + " bytes long, not 376"),
                  std::string::npos)
            << platform.LogText();
        // The damaged file has been replaced by a full profile made from the default.
        EXPECT_EQ(ReadBytes(PlayerDir() / "Bob.ppf").size(), 376u);
    }
}

TEST_F(Profiles, WithNoDefaultEitherTheBuiltInProfileIsUsed) {
    for (bool damagedDefault : {false, true}) {
        SCOPED_TRACE(damagedDefault);
        if (damagedDefault)
            WriteBytes(PlayerDir() / "default.ppf", std::vector<uint8_t>(10, 0));
        else
            fs::remove(PlayerDir() / "default.ppf");
        // The first pass saves Carl.ppf, and with it still there the second would load that as the
        // player's own and never reach the fallback.
        fs::remove(PlayerDir() / "Carl.ppf");
        TDPlayerProfile p;
        p.Name.Assign("Carl");
        // Leftovers in the keys, the progress and a reserved byte must all go; of what was passed
        // in, only the name survives.
        p.Keys.Up = 200;
        p.Keys.ChangeWeapon = 120;
        p.NoviceProgress = 10;
        p.ExpertProgress = 10;
        p.Reserved2[0] = 0x77;
        EXPECT_EQ(LoadProfile(base, p, true, true), TDProfileSource::BuiltIn);
        TDPlayerProfile expected = BuiltInProfile();
        expected.Name.Assign("Carl");
        EXPECT_EQ(EncodeProfile(p), EncodeProfile(expected));
        EXPECT_EQ(ReadBytes(PlayerDir() / "Carl.ppf"), EncodeProfile(expected));
        EXPECT_NE(platform.LogText().find("Загрузка профиля игрока default : "), std::string::npos);

        // A new player ("NEW") gets the built-in profile too.
        TDPlayerProfile fresh = Named("");
        fresh.NoviceProgress = 4;
        EXPECT_EQ(LoadProfile(base, fresh, true, true), TDProfileSource::BuiltIn);
        EXPECT_EQ(fresh.NoviceProgress, 1);
        EXPECT_EQ(fresh.Name.Get(), "");
        // An empty name cannot name a file, so the profile is used but not saved, and no file
        // called just ".ppf" appears.
        EXPECT_FALSE(fs::exists(PlayerDir() / ".ppf"));
    }
}

TEST_F(Profiles, KeyCodesOutOfRangeFallBackOnLoad) {
    TDPlayerProfile own = BuiltInProfile();
    own.Name.Assign("Dan");
    own.Keys.Up = 0;
    own.Keys.Down = 300;
    own.Keys.Left = 65;
    own.Keys.Briefing = -7;
    WriteBytes(PlayerDir() / "Dan.ppf", EncodeProfile(own));
    TDPlayerProfile p = Named("Dan");
    // Bad key codes do not make the file count as damaged: the source is still Own, and each bad
    // code is replaced by itself while Left keeps 65.
    ASSERT_EQ(LoadProfile(base, p, true, true), TDProfileSource::Own);
    EXPECT_EQ(p.Keys.Up, 38);
    EXPECT_EQ(p.Keys.Down, 40);
    EXPECT_EQ(p.Keys.Left, 65);
    EXPECT_EQ(p.Keys.Briefing, 32);
}

TEST_F(Profiles, SaveKeepsReservedBytes) {
    std::vector<uint8_t> image = PatternBytes(376, 3);
    // The pattern gets the name "Eva", because a stored name that did not match would be replaced
    // on load and the bytes could no longer be compared.
    image[0] = 3;
    image[1] = 'E';
    image[2] = 'v';
    image[3] = 'a';
    for (size_t at : {256, 258, 260, 262, 264})
        image[at + 1] = 0; // key codes below 256
    // The 32-bit codes need their three upper bytes clear and a low byte above 0 to be left alone
    // by the key repair. Seed 3 gives 87 and 115 here, so the zero guard matters only if the seed
    // is changed.
    for (size_t at : {268, 272}) {
        image[at + 1] = image[at + 2] = image[at + 3] = 0;
        if (image[at] == 0) image[at] = 1;
    }
    WriteBytes(PlayerDir() / "Eva.ppf", image);
    TDPlayerProfile p = Named("Eva");
    ASSERT_EQ(LoadProfile(base, p, true, true), TDProfileSource::Own);
    p.NoviceProgress = 5;
    ASSERT_EQ(SaveProfile(base, p, true, false), TDSaveResult::Saved);
    // Only the two switches and the changed progress may differ; the bytes behind the name and all
    // reserved ones must match the original image.
    std::vector<uint8_t> expected = image;
    expected[300] = 1;
    expected[301] = 0;
    expected[302] = 5;
    EXPECT_EQ(ReadBytes(PlayerDir() / "Eva.ppf"), expected);
}

TEST_F(Profiles, HostileNamesNameNoFile) {
    const std::vector<uint8_t> defaultBefore = ReadBytes(PlayerDir() / "default.ppf");
    const std::string tooLong = "ABCDEFGHIJKL";
    const struct {
        std::string name;
        bool isDefault;
    } cases[] = {
        {"../x", false},   {"a/b", false},    {"a\\b", false},       {"con\x01", false},
        {tooLong, false},  {"..", false},     {"a\r\nError", false}, {"DEFAULT", true},
        {"Default", true}, {"default", true},
    };
    // The files a crafted name would reach.
    fs::create_directories(dir.path() / "CONFIG" / "a");
    // Taken after the extra folder is made, so that folder does not count as a change in the
    // comparisons below.
    const std::set<std::string> before = FilesOnDisk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDPlayerProfile p = Named(c.name);
        p.NoviceProgress = 8;
        TDProfileSource source = LoadProfile(base, p, true, true);
        if (c.isDefault) {
            // It is the default profile itself, read as such and never written.
            EXPECT_EQ(source, TDProfileSource::Own);
            EXPECT_EQ(SaveProfile(base, p, false, false), TDSaveResult::Skipped);
            // The load may have put the stored name in, so the case's own spelling is set again
            // and refused a save as well.
            p.Name.Assign(c.name);
            EXPECT_EQ(SaveProfile(base, p, false, false), TDSaveResult::Skipped);
        } else {
            // Shown with the default's contents, but no file is read or written.
            EXPECT_EQ(source, TDProfileSource::Default);
            EXPECT_EQ(p.Name.Get(), c.name);
            EXPECT_EQ(p.NoviceProgress, 1);
            // Failed and not Skipped: an unusable name is an error and is logged, while leaving
            // the default profile alone is normal and adds no line.
            EXPECT_EQ(SaveProfile(base, p, true, true), TDSaveResult::Failed);
        }
        EXPECT_EQ(FilesOnDisk(), before);
        EXPECT_EQ(ReadBytes(PlayerDir() / "default.ppf"), defaultBefore);
    }
    // Every refusal is a logged failure, and no name breaks the log's lines.
    std::string log = platform.LogText();
    // The walk below starts at offset 3, just past this opening line.
    ASSERT_EQ(log.rfind("1\r\n", 0), 0u);
    size_t failures = 0;
    for (size_t at = 3; at < log.size(); ++failures) {
        size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string line = log.substr(at, end - at);
        // rfind with position 0 tests only the start of the line. A line break let through from a
        // name would leave a piece lacking this start or the ending checked next.
        EXPECT_EQ(line.rfind("Error : DD_OK ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with("....Fail")) << line;
        at = end + 2;
    }
    // Seven names are unusable, giving 14 lines; the three spellings of default add none.
    EXPECT_EQ(failures, 2 * 7u) << log; // one for the load, one for the save of each
}

TEST_F(Profiles, FailedSavesAreLoggedAsFailures) {
    std::ofstream(dir.path() / "blocker") << "x";
    // Uses an ordinary file as if it were the program folder. No directory can be made below a
    // file, so the saves fail whatever rights the test runs with.
    std::string blocked = (dir.path() / "blocker").string() + "/";
    TDPlayerProfile p = BuiltInProfile();
    p.Name.Assign("Finn");
    EXPECT_EQ(SaveProfile(blocked, p, true, true), TDSaveResult::Failed);
    TDPlayerList players;
    EXPECT_FALSE(SavePlayerList(blocked, players));
    std::string log = platform.LogText();
    EXPECT_NE(log.find("Сохранение профиля игрока Finn : "), std::string::npos) << log;
    EXPECT_NE(log.find("Сохранение структуры профилей "), std::string::npos) << log;
    EXPECT_NE(log.find("blocker"), std::string::npos) << log;
}

TEST_F(Profiles, SaveReplacesAnExistingProfileWhole) {
    // The old file is longer than a profile, so writing over it without cutting it would leave 624
    // bytes of 0xEE behind.
    WriteBytes(PlayerDir() / "Gus.ppf", std::vector<uint8_t>(1000, 0xEE));
    TDPlayerProfile p = BuiltInProfile();
    p.Name.Assign("Gus");
    ASSERT_EQ(SaveProfile(base, p, true, true), TDSaveResult::Saved);
    EXPECT_EQ(ReadBytes(PlayerDir() / "Gus.ppf"), EncodeProfile(p));
    EXPECT_FALSE(fs::exists(PlayerDir() / "Gus.ppf.tmp"));
}

} // namespace
