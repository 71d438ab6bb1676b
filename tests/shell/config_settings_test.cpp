/*
 * Checks how the settings file is read, edited, saved and turned into typed settings. TDConfigList
 * keeps the file as plain lines, so comments, duplicates and unknown text survive an edit.
 * ReadSettings looks up keys in such a list and either fills TDSettings or reports the offending
 * key in TDSettingsError; LoadSettings starts from the program folder and fills the list as well.
 * Literal text serves as input where it can, and temporary folders where the file itself matters.
 */
#include "shell/config.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::DeterministicPlatform;
using testing_support::ReadText;
using testing_support::TempDir;

TDConfigList ListOf(std::string_view text) {
    TDConfigList list;
    list.SetText(text);
    return list;
}

// CR LF counts as one break, so the text between c=3 and the plain line gives just one empty line,
// and that line is kept. The output ends every line with CR LF, even the last one, which had no
// break in the input.
TEST(ConfigList, SplitsAtEveryLineBreakAndSavesWithCrLf) {
    TDConfigList list = ListOf("a=1\rb=2\nc=3\r\n\r\nplain line\r\nlast=4");
    EXPECT_EQ(list.Lines,
              (std::vector<std::string>{"a=1", "b=2", "c=3", "", "plain line", "last=4"}));
    EXPECT_EQ(list.GetText(), "a=1\r\nb=2\r\nc=3\r\n\r\nplain line\r\nlast=4\r\n");
    // A final line break makes no empty line.
    EXPECT_EQ(ListOf("a=1\r\n").Lines.size(), 1u);
    EXPECT_TRUE(ListOf("").Lines.empty());
}

// An empty answer has several causes: the key is absent, its value is empty, or its line has no
// equals sign. A caller of Value cannot tell them apart.
TEST(ConfigList, Lookup) {
    TDConfigList list = ListOf("Sound=1\r\n"
                               "volume=80\r\n"
                               "VOLUME=10\r\n"
                               "addr=a=b\r\n"
                               "soundx=7\r\n"
                               " bpp=8\r\n"
                               "no equals sign\r\n"
                               "map=\r\n");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"sound", "1"},                      // case of the letters does not matter
        {"volume", "80"},                    // the first line wins
        {"addr", "a=b"},                     // everything after the first "="
        {"soundx", "7"},        {"bpp", ""}, // the name is compared as it stands
        {"no equals sign", ""}, {"map", ""}, {"tank", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Value(c.key), c.value) << c.key;
}

// Replacing keeps the line's place, and a new key goes to the end. Removal ignores letter case, so
// "addr" first takes out the ADDR line and a second call takes out the other; between the two, a
// lookup would find "second". Removing a missing key adds nothing.
TEST(ConfigList, SetValueReplacesAppendsAndRemoves) {
    TDConfigList list = ListOf("# comment\r\nADDR=10.0.0.1\r\nvolume=80\r\naddr=second\r\n");
    list.SetValue("volume", "55");
    list.SetValue("tank", "3");
    EXPECT_EQ(list.GetText(),
              "# comment\r\nADDR=10.0.0.1\r\nvolume=55\r\naddr=second\r\ntank=3\r\n");
    // An empty value removes the first line of that name.
    list.SetValue("addr", "");
    EXPECT_EQ(list.GetText(), "# comment\r\nvolume=55\r\naddr=second\r\ntank=3\r\n");
    list.SetValue("addr", "");
    list.SetValue("missing", "");
    EXPECT_EQ(list.GetText(), "# comment\r\nvolume=55\r\ntank=3\r\n");
}

TEST(ConfigList, SaveReplacesTheWholeFile) {
    DeterministicPlatform platform;
    TempDir dir;
    std::string base = dir.str() + "/";
    fs::create_directories(dir.path() / "CONFIG");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load opens it.
    std::ofstream(dir.path() / "CONFIG" / "config.ini")
        << "old=1\r\nlonger content than the new one\r\n";

    TDConfigList list;
    std::string loadError;
    ASSERT_TRUE(list.LoadFromFile(ConfigReadName(base), loadError)) << loadError;
    list.SetValue("old", "");
    list.SetValue("addr", "192.168.0.7");
    ASSERT_TRUE(SaveConfig(list, base));
    EXPECT_EQ(ReadText(dir.path() / "CONFIG" / "config.ini"),
              "longer content than the new one\r\naddr=192.168.0.7\r\n");
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.path() / "CONFIG"), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
    EXPECT_EQ(platform.LogText(), "1\r\n");
}

TEST(ConfigList, FailedSaveIsLoggedAsAFailure) {
    DeterministicPlatform platform;
    TempDir dir;
    // The program folder is a regular file, so no folder can be made in it.
    std::ofstream(dir.path() / "blocker") << "x";
    std::string base = (dir.path() / "blocker").string() + "/";
    TDConfigList list = ListOf("sound=1\r\n");
    EXPECT_FALSE(SaveConfig(list, base));
    std::string log = platform.LogText();
    EXPECT_NE(log.find("Сохранение настроек"), std::string::npos) << log;
    EXPECT_NE(log.find("blocker"), std::string::npos) << log;
    EXPECT_NE(log.find("....Fail"), std::string::npos) << log;
}

TEST(Settings, TheSampleSettings) {
    TDConfigList list;
    TDSettings s;
    TDSettingsError error;
    // Both outputs are filled: s holds the typed values and list the raw lines, which is why bpp
    // can also be read as text below.
    ASSERT_TRUE(LoadSettings(testing_support::SampleData().string() + "/", list, s, error))
        << error.Text();
    EXPECT_TRUE(s.SoundOn);
    EXPECT_TRUE(s.EngineSoundOn);
    EXPECT_EQ(s.Volume, 80);
    EXPECT_EQ(s.ColorDepth, 16);
    EXPECT_EQ(s.Tank, 0);
    EXPECT_EQ(s.Map, 0);
    EXPECT_EQ(s.HostAddress, "127.0.0.1");
    EXPECT_FALSE(s.BadMode);
    EXPECT_FALSE(s.SuperBarrel);
    EXPECT_EQ(list.Value("bpp"), "16");
}

TEST(Settings, Values) {
    // These are the keys that must be present. Since the first line of a name wins, an extra line
    // placed ahead overrides its base line, and a case lists only what it changes.
    const std::string base = "sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\n";
    const struct {
        std::string extra; // lines placed before the base ones, so they win
        // The sound flags are on at 1 and off at 0 or 2. An absent or empty tank gives 0, and an
        // absent or empty addr gives 127.0.0.1. badmode=yes reads as false without an error, while
        // sound=on is refused.
        bool sound, esound;
        int32_t volume, depth, tank, map;
        std::string addr;
        bool badmode, superbarrel;
    } cases[] = {
        {"", true, true, 80, 16, 0, 0, "127.0.0.1", false, false},
        {"SOUND=0\r\nesound=2\r\n", false, false, 80, 16, 0, 0, "127.0.0.1", false, false},
        {"volume=0\r\nbpp=8\r\n", true, true, 0, 8, 0, 0, "127.0.0.1", false, false},
        {"volume=100\r\nbpp=24\r\n", true, true, 100, 24, 0, 0, "127.0.0.1", false, false},
        {"bpp= 0 \r\n", true, true, 80, 0, 0, 0, "127.0.0.1", false, false},
        {"tank=\r\nmap=9\r\naddr=10.1.2.3\r\n", true, true, 80, 16, 0, 9, "10.1.2.3", false, false},
        {"tank=4\r\naddr=\r\n", true, true, 80, 16, 4, 0, "127.0.0.1", false, false},
        {"badmode=1\r\nsuperbarrel=1\r\n", true, true, 80, 16, 0, 0, "127.0.0.1", true, true},
        {"badmode=yes\r\nsuperbarrel=2\r\n", true, true, 80, 16, 0, 0, "127.0.0.1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        TDSettings s;
        TDSettingsError error;
        ASSERT_TRUE(ReadSettings(ListOf(c.extra + base), s, error)) << error.Text();
        EXPECT_EQ(s.SoundOn, c.sound);
        EXPECT_EQ(s.EngineSoundOn, c.esound);
        EXPECT_EQ(s.Volume, c.volume);
        EXPECT_EQ(s.ColorDepth, c.depth);
        EXPECT_EQ(s.Tank, c.tank);
        EXPECT_EQ(s.Map, c.map);
        EXPECT_EQ(s.HostAddress, c.addr);
        EXPECT_EQ(s.BadMode, c.badmode);
        EXPECT_EQ(s.SuperBarrel, c.superbarrel);
    }
}

TEST(Settings, UnusableValuesNameTheirKey) {
    // The base keys fail when absent, but tank and map only when present and not a number. A
    // number must fill the whole value, so 16bit and 8O (with a letter O) are refused, and
    // 99999999999 does not fit 32 bits. Volume runs from 0 to 100, so 101 and -5 fail although
    // they parse.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"esound=1\r\nvolume=80\r\nbpp=16\r\n", "sound"},
        {"sound=\r\nesound=1\r\nvolume=80\r\nbpp=16\r\n", "sound"},
        {"sound=on\r\nesound=1\r\nvolume=80\r\nbpp=16\r\n", "sound"},
        {"sound=1\r\nvolume=80\r\nbpp=16\r\n", "esound"},
        {"sound=1\r\nesound=1\r\nbpp=16\r\n", "volume"},
        {"sound=1\r\nesound=1\r\nvolume=8O\r\nbpp=16\r\n", "volume"},
        {"sound=1\r\nesound=1\r\nvolume=99999999999\r\nbpp=16\r\n", "volume"},
        {"sound=1\r\nesound=1\r\nvolume=101\r\nbpp=16\r\n", "volume"},
        {"sound=1\r\nesound=1\r\nvolume=-5\r\nbpp=16\r\n", "volume"},
        {"sound=1\r\nesound=1\r\nvolume=250\r\nbpp=16\r\n", "volume"},
        {"sound=1\r\nesound=1\r\nvolume=80\r\n", "bpp"},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=256\r\n", "bpp"},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=-8\r\n", "bpp"},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16bit\r\n", "bpp"},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\ntank=T-34\r\n", "tank"},
        {"sound=1\r\nesound=1\r\nvolume=80\r\nbpp=16\r\nmap=-\r\n", "map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TDSettings s;
        // No accepted file can produce this value, since volume must lie in 0 to 100; if it
        // survives, the field was not written.
        s.Volume = -12345;
        TDSettingsError error;
        // ReadSettings is given only the lines, so the caller supplies the file name, and a
        // failure must keep it for Text().
        error.File = "/data/CONFIG/config.ini";
        EXPECT_FALSE(ReadSettings(ListOf(c.text), s, error));
        EXPECT_EQ(error.Key, c.key);
        EXPECT_EQ(s.Volume, -12345) << "nothing is taken from unusable settings";
        std::string text = error.Text();
        EXPECT_NE(text.find("/data/CONFIG/config.ini"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\"") + c.key + "\""), std::string::npos) << text;
    }
}

// An empty Key marks a failure of the file itself, as opposed to a bad value. The old lines are
// cleared, so nothing from an earlier load is left in the list.
TEST(Settings, MissingFileNamesTheFile) {
    TempDir dir;
    TDConfigList list = ListOf("stale=1\r\n");
    TDSettings s;
    TDSettingsError error;
    EXPECT_FALSE(LoadSettings(dir.str() + "/", list, s, error));
    EXPECT_TRUE(error.Key.empty());
    EXPECT_TRUE(list.Lines.empty());
    EXPECT_NE(error.Text().find(dir.str()), std::string::npos) << error.Text();
    EXPECT_NE(error.Text().find("config.ini"), std::string::npos) << error.Text();
}

// Spaces and tabs around the number are dropped and a sign is allowed, but the rest must be
// decimal digits to the end. The limits are those of int32_t: 2147483647 passes and 2147483648
// does not, while -2147483648 still does.
TEST(Settings, IntegerParsing) {
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"0", true, 0},
                 {"16", true, 16},
                 {" 8\t", true, 8},
                 {"-5", true, -5},
                 {"+7", true, 7},
                 {"2147483647", true, 2147483647},
                 {"-2147483648", true, INT32_MIN},
                 {"2147483648", false, 0},
                 {"", false, 0},
                 {" ", false, 0},
                 {"-", false, 0},
                 {"1 2", false, 0},
                 {"0x10", false, 0},
                 {"1.5", false, 0}};
    for (const auto& c : cases) {
        int32_t v = -1;
        EXPECT_EQ(ParseSettingInt(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
