// Whole programs playing one network game on loopback: a headless host and
// headless clients, each joining through the menus and driving its tank by
// its input script. Each one keeps its view of the game in a state file
// (--dump-state), and the test waits, within bounds, until every view holds
// what it must. The runs keep to 60 frames a second (--paced), so that a
// script's frames are the same time on every machine, but nothing is checked
// at an exact frame: the checks wait for each script's moves to be over and
// for the views to settle.
#include "tests/e2e/net_processes.h"
#include "tests/support/fixtures.h"
#include "tests/support/input_script.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using net_processes::Child;
using testing_support::InputScript;
using testing_support::TempDir;

constexpr int VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_CONTROL = 17;

// One place of a machine's players' table with its tank, as the state file
// gives it.
struct Place {
    int number = 0;
    bool used = false;
    bool active = false;
    int x = 0, y = 0, hull = 0, turret = 0;
    int shells = 0;
};

struct View {
    uint64_t frame = 0;
    bool game = false;
    std::array<Place, 4> places;

    const Place& Self() const { return places[0]; }
    // The other player with this number, or nothing.
    const Place* Player(int number) const {
        for (size_t i = 1; i < places.size(); ++i)
            if (places[i].used && places[i].number == number) return &places[i];
        return nullptr;
    }
};

std::optional<View> ReadView(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    View v;
    std::string word;
    if (!(in >> word >> v.frame) || word != "frame") return std::nullopt;
    int game = 0;
    if (!(in >> word >> game) || word != "game") return std::nullopt;
    v.game = game == 1;
    for (size_t i = 0; i < v.places.size(); ++i) {
        std::string line;
        in >> std::ws;
        if (!std::getline(in, line)) return std::nullopt;
        std::istringstream l(line);
        Place& p = v.places[i];
        size_t index = 0;
        int used = 0, active = 0;
        std::string w[9];
        l >> w[0] >> index >> w[1] >> p.number >> w[2] >> used >> w[3] >> active >> w[4] >> p.x >>
            w[5] >> p.y >> w[6] >> p.hull >> w[7] >> p.turret >> w[8] >> p.shells;
        if (!l || index != i || w[0] != "place" || w[8] != "shells") return std::nullopt;
        p.used = used == 1;
        p.active = active == 1;
    }
    return v;
}

std::string Describe(const Place& p) {
    return "#" + std::to_string(p.number) + (p.used ? "" : " (free)") + (p.active ? "" : " (off)") +
           " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") hull " +
           std::to_string(p.hull) + " turret " + std::to_string(p.turret) + " shells " + std::to_string(p.shells);
}

// Holds a key down for some frames; the next event goes after its release.
void Hold(InputScript& s, std::string& extra, int vk, uint32_t frames) {
    extra += std::to_string(s.Frame()) + " key " + std::to_string(vk) + " down\n";
    s.Wait(frames);
    extra += std::to_string(s.Frame()) + " key " + std::to_string(vk) + " up\n";
    s.Wait(1);
}

// One machine: its own folder (working folder, data folder copy, script,
// state file, output) and its process.
class Machine {
public:
    Machine(std::string name, const fs::path& root, uint16_t port)
        : name_(std::move(name)), dir_(root / name_), port_(port) {
        fs::create_directories(dir_);
        fs::copy(testing_support::SampleData(), dir_ / "data", fs::copy_options::recursive);
    }

    const std::string& Name() const { return name_; }

    // Joins (or hosts) through the menus, then waits for the level before it
    // runs `moves`. The frame after which its own tank stands still is kept.
    void Start(bool host, const std::function<void(InputScript&, std::string&)>& moves) {
        InputScript s;
        net_processes::ToNetworkGame(s, host);
        // The welcome takes a few frames to come and the level one to load.
        s.Wait(30);
        std::string extra;
        if (moves) moves(s, extra);
        settled_ = s.Frame() + 20;
        std::ofstream(dir_ / "script.txt") << s.Text() << extra;
        // A frame limit too: should the test die, no run outlives it for long.
        child_ = std::make_unique<Child>(
            std::vector<std::string>{HALVORN_BINARY, "--headless", "--paced", "--fixed-step", "16",
                                     "--data", (dir_ / "data").string(), "--script",
                                     (dir_ / "script.txt").string(), "--port",
                                     std::to_string(port_), "--dump-state", Dump().string(),
                                     "--frames", "3600"},
            dir_, dir_ / "output.txt");
    }
    void Stop() { child_.reset(); }

    std::optional<View> Now() const { return ReadView(Dump()); }
    // In the game, and its own moves over.
    bool Settled() const {
        const auto v = Now();
        return v && v->game && v->frame > settled_;
    }
    std::string Log() const { return testing_support::ReadText(dir_ / "process.log"); }
    std::string Report() const {
        std::string out = name_ + ": ";
        const auto v = Now();
        if (!v) return out + "no state yet; " + testing_support::ReadText(dir_ / "output.txt");
        out += "frame " + std::to_string(v->frame) + (v->game ? "" : " (no game)");
        for (const Place& p : v->places)
            out += "\n    " + Describe(p);
        return out;
    }

private:
    fs::path Dump() const { return dir_ / "state.txt"; }

    std::string name_;
    fs::path dir_;
    uint16_t port_;
    uint64_t settled_ = 0;
    std::unique_ptr<Child> child_;
};

class NetworkPlay : public ::testing::Test {
protected:
    Machine& Add(const std::string& name) {
        machines.push_back(std::make_unique<Machine>(name, work.path(), port));
        return *machines.back();
    }
    // Waits, polling, until `done` or the time is up.
    static bool Until(const std::function<bool()>& done, int seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    std::string Reports() const {
        std::string out;
        for (const auto& m : machines)
            out += m->Report() + "\n";
        return out;
    }
    // Every machine of `group` has settled and shows each other one's tank
    // on the field where, and as turned as, that one's own view has it.
    static bool AllSeeEachOther(const std::vector<Machine*>& group) {
        std::vector<View> views;
        for (Machine* m : group) {
            if (!m->Settled()) return false;
            views.push_back(*m->Now());
        }
        for (size_t a = 0; a < views.size(); ++a) {
            for (size_t b = 0; b < views.size(); ++b) {
                if (a == b) continue;
                const Place& owner = views[b].Self();
                const Place* seen = views[a].Player(owner.number);
                if (!seen || !seen->active || seen->x != owner.x || seen->y != owner.y ||
                    seen->hull != owner.hull || seen->turret != owner.turret)
                    return false;
            }
        }
        return true;
    }
    static void ExpectDistinctPlaces(const std::vector<Machine*>& group) {
        for (size_t a = 0; a < group.size(); ++a)
            for (size_t b = a + 1; b < group.size(); ++b) {
                const Place pa = group[a]->Now()->Self(), pb = group[b]->Now()->Self();
                EXPECT_FALSE(pa.x == pb.x && pa.y == pb.y && pa.hull == pb.hull)
                    << group[a]->Name() << " and " << group[b]->Name()
                    << " stand alike: their moves did not both take effect";
            }
    }

    TempDir work;
    uint16_t port = net_processes::FreePort();
    std::vector<std::unique_ptr<Machine>> machines;
};

TEST_F(NetworkPlay, FourMachinesSeeEachOtherAndPlayersComeAndGo) {
    Machine& host = Add("host");
    Machine& one = Add("one");
    Machine& two = Add("two");
    Machine& three = Add("three");
    Machine& refused = Add("refused");
    Machine& late = Add("late");
    auto inGame = [](const Machine& m) {
        const auto v = m.Now();
        return v && v->game && v->Self().used;
    };
    auto number = [](const Machine& m) { return m.Now()->Self().number; };

    // Everyone starts on the same spot and drives off its own way. The
    // clients join together, so which of them gets which number is theirs to
    // find out.
    host.Start(true, [](InputScript& s, std::string& x) {
        Hold(s, x, VK_LEFT, 6);
        Hold(s, x, VK_UP, 40);
    });
    ASSERT_TRUE(Until([&] { return inGame(host); })) << Reports();
    one.Start(false, [](InputScript& s, std::string& x) { Hold(s, x, VK_DOWN, 40); });
    two.Start(false, [](InputScript& s, std::string& x) { Hold(s, x, VK_UP, 50); });
    // The last client to start fires once it has moved, so the others are
    // in the game before its shot: with the cursor above it, so that its
    // turret comes round at once, and after the two seconds the gun takes
    // to load at the start.
    three.Start(false, [](InputScript& s, std::string& x) {
        s.MoveTo(200, 40);
        Hold(s, x, VK_RIGHT, 8);
        Hold(s, x, VK_UP, 40);
        s.Wait(80);
        for (int press = 0; press < 2; ++press) {
            Hold(s, x, VK_CONTROL, 2);
            s.Wait(20);
        }
    });
    const std::vector<Machine*> clients{&one, &two, &three};
    ASSERT_TRUE(Until([&] { return inGame(one) && inGame(two) && inGame(three); })) << Reports();
    std::vector<int> numbers{number(one), number(two), number(three)};
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(number(host), 2);

    // A fourth client finds the game full: it stays in the join set-up.
    refused.Start(false, nullptr);
    EXPECT_TRUE(Until([&] { return refused.Log().find("join ended") != std::string::npos; }))
        << refused.Log() << Reports();
    EXPECT_NE(refused.Log().find("the host at 127.0.0.1 closed the connection"), std::string::npos)
        << refused.Log();
    EXPECT_NE(host.Log().find("refused: the game has four players"), std::string::npos) << host.Log();
    EXPECT_FALSE(refused.Now()->game);
    refused.Stop();

    // Every machine shows the other three where their owners drove them, and
    // the third client's shot.
    const std::vector<Machine*> first{&host, &one, &two, &three};
    ASSERT_TRUE(Until([&] { return AllSeeEachOther(first); })) << Reports();
    ExpectDistinctPlaces(first);
    const int shooter = number(three);
    EXPECT_LT(three.Now()->Self().shells, 50) << Reports();
    for (Machine* m : {&host, &one, &two})
        EXPECT_LT(m->Now()->Player(shooter)->shells, 50)
            << m->Name() << " did not see the shot\n" << Reports();

    // Player 4 leaves: his tank leaves every field, and his number is free.
    Machine& leaver = **std::find_if(clients.begin(), clients.end(),
                                     [&](Machine* m) { return number(*m) == 4; });
    leaver.Stop();
    auto gone = [](const Machine& m) {
        const auto v = m.Now();
        if (!v || v->Player(4)) return false;
        for (size_t i = 1; i < v->places.size(); ++i)
            if (v->places[i].active && !v->places[i].used) return false;
        return true;
    };
    std::vector<Machine*> second{&host, &late};
    for (Machine* m : clients)
        if (m != &leaver) second.push_back(m);
    EXPECT_TRUE(Until([&] { return gone(host); })) << Reports();

    // The next to join is player 4, and again everyone sees everyone.
    late.Start(false, [](InputScript& s, std::string& x) {
        Hold(s, x, VK_LEFT, 12);
        Hold(s, x, VK_UP, 30);
    });
    for (Machine* m : second) {
        if (m == &host || m == &late) continue;
        EXPECT_TRUE(Until([&] { return gone(*m); })) << m->Name() << "\n" << Reports();
    }
    ASSERT_TRUE(Until([&] { return inGame(late); })) << Reports();
    EXPECT_EQ(number(late), 4);
    EXPECT_TRUE(Until([&] { return AllSeeEachOther(second); })) << Reports();
    ExpectDistinctPlaces(second);
}

} // namespace
