// A campaign mission played as a player plays it: the engine started in
// full on the sample data, the mission loaded by the loader the menus call,
// then whole frames through the frame dispatcher on the test clock. The
// local tank is driven by its keys and fires with the mouse; units fall to
// the shell's impact through the hit routines, never by setting their flags.
// A journal keeps what the script did, frame by frame: its stages, its
// events, the win, the game over.
#pragma once
#include "battle/battle.h"
#include "display/geometry.h"
#include "display/window_commands.h"
#include "platform/bitmap.h"
#include "platform/input.h"
#include "shell/frame.h"
#include "shell/input_states.h"
#include "tests/battle/battle_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace campaign_testing {

// The fixed step of a whole-program run.
constexpr uint32_t kFrameMs = 16;

// The keys the main window gives the four directions by default.
constexpr int kKeyUp = 38, kKeyDown = 40, kKeyLeft = 37, kKeyRight = 39;

class CampaignPlay : public battle_testing::BattleTest {
protected:
    // The engine as the program starts it at depth Bpp, past the start-up
    // videos, with its input read from this fixture's keys and mouse.
    void StartEngine(int32_t Bpp = 8) {
        platform.clock.Set(500000);
        UseDataFolder(battle_testing::SampleDataAt(Bpp));
        SetEngine(&E);
        E.Init(window, base);
        ASSERT_EQ(dd.Bpp, Bpp);
        E.VideoRequested = false;
        E.SetScreen(Screen::None);
        app->SetActive(true);
        for (auto [state, vk] : {std::pair{plat::InputState::Up, kKeyUp},
                                 {plat::InputState::Down, kKeyDown},
                                 {plat::InputState::Left, kKeyLeft},
                                 {plat::InputState::Right, kKeyRight}})
            input.Keys(state)[2] = vk;
        E.SetInput(&input);
        Drain();
    }

    // The game options of the settings, as engine start-up hands them over;
    // the loaders read them.
    void Options(bool BadMode, bool SuperBarrel) {
        E.SetGameOptions(BadMode ? 1 : 0, SuperBarrel ? 1 : 0);
    }

    // NEW in the game menu: mission 1 of a new campaign.
    void NewCampaign() { Loaded(1, [&] { StartCampaign(E); }); }

    // Mission N's button in the level select: the loader moves on from the
    // mission before it.
    void SelectMission(uint8_t N) {
        Loaded(N, [&] {
            E.Mission = uint8_t(N - 1);
            LoadNextLevel(E);
        });
    }

    TDPlayerTank& Player() { return E.PlayerTanks[1]; }
    TPoint PlayerAt() { return {Player().GetX(), Player().GetY()}; }

    // One whole frame: the clock moves on, the frame runs, and the commands
    // it posted are taken from the queue.
    void Frame() {
        platform.clock.Advance(kFrameMs);
        E.RunFrame();
        ++frames;
        Drain();
        Watch();
    }

    // Frames until Done holds, at most Limit; true when it came to hold.
    bool FramesUntil(const std::function<bool()>& Done, int Limit) {
        for (int f = 0; f < Limit; ++f) {
            if (Done()) return true;
            Frame();
        }
        return Done();
    }
    void Frames(int N) {
        for (int f = 0; f < N; ++f) Frame();
    }

    // Drives the local tank with its keys until it stands within Near
    // pixels of To, at most Limit frames; the keys are up again after. True
    // when it got there.
    bool DriveTo(TPoint To, int32_t Near = 30, int Limit = 3000) {
        bool there = false;
        double best = 1e18;
        int sinceBest = 0;
        for (int f = 0; f < Limit && !there; ++f) {
            const TPoint at = PlayerAt();
            const double dx = To.X - at.X, dy = To.Y - at.Y;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= double(Near) * Near) {
                there = true;
                break;
            }
            if (d2 < best - 100) {
                best = d2;
                sinceBest = 0;
            } else if (++sinceBest == 60) {
                // Stuck on something: back off turning, then try again.
                Hold(kKeyUp, false);
                Hold(kKeyLeft, false);
                Hold(kKeyRight, true);
                Hold(kKeyDown, true);
                Frames(40);
                Hold(kKeyDown, false);
                Hold(kKeyRight, false);
                sinceBest = 0;
                best = 1e18;
                continue;
            }
            // Angles run clockwise from up, in steps of 5 degrees.
            const double want = std::fmod(std::atan2(dx, -dy) * 180 / std::numbers::pi + 360, 360);
            const double turn = std::fmod(want - Player().Hull.GetAngle() + 540, 360) - 180;
            Hold(kKeyRight, turn > 3);
            Hold(kKeyLeft, turn < -3);
            Hold(kKeyUp, std::abs(turn) < 30);
            Frame();
        }
        Hold(kKeyRight, false);
        Hold(kKeyLeft, false);
        Hold(kKeyUp, false);
        Frame();
        return there;
    }

    // Drives through the points in turn; true when it reached the last.
    bool DriveVia(std::initializer_list<TPoint> Points, int32_t Near = 30) {
        for (const TPoint& p : Points)
            if (!DriveTo(p, Near)) return false;
        return true;
    }

    // Aims the mouse at world point At and holds the left button until the
    // main gun's shell has burst (its impact dealt in that frame), at most
    // Limit frames. The point must be on the screen. True when it burst.
    bool ShootAt(TPoint At, int Limit = 400) {
        return ShootAt([At] { return At; }, Limit);
    }
    // The same with the mouse kept on a moving point until the gun fires.
    bool ShootAt(const std::function<TPoint()>& Target, int Limit = 400) {
        auto aim = [&] {
            const TPoint at = Target();
            const int32_t sx = at.X - E.ViewX - 5, sy = at.Y - E.ViewY - 5;
            if (sx < 1 || sx > 630 || sy < 1 || sy > 470) return false;
            E.CursorX = sx;
            E.CursorY = sy;
            return true;
        };
        if (!aim()) return false;
        input.MouseButtonEvent(0, true);
        bool burst = false;
        const uint16_t shells = Player().Shells;
        for (int f = 0; f < Limit && !burst; ++f) {
            if (Player().Shells == shells && !aim()) break;
            Frame();
            burst = Player().BlastRunning;
            if (Player().Shells != shells) input.MouseButtonEvent(0, false);
        }
        input.MouseButtonEvent(0, false);
        // The burst's frame dealt the hit; the next one ends the blast.
        for (int f = 0; f < 100 && Player().BlastRunning; ++f)
            Frame();
        EXPECT_FALSE(Player().BlastRunning) << "the shell's blast never ended";
        return burst;
    }

    // Shoots at At until Gone holds (the unit's wreck has burnt out), at
    // most Shots shells; true when it is gone.
    bool ShootUntil(TPoint At, const std::function<bool()>& Gone, int Shots = 3) {
        for (int s = 0; s < Shots; ++s) {
            if (!ShootAt(At)) return Gone();
            // A wreck burns for a while before it counts as destroyed.
            if (FramesUntil(Gone, 300)) return true;
        }
        return false;
    }

    // Drives to within Range of a unit's point, then shoots it until Gone.
    bool Destroy(TPoint At, const std::function<bool()>& Gone, int32_t Range = 180) {
        return DriveTo(At, Range) && ShootUntil(At, Gone);
    }

    // Drives up to computer tank K and shoots where it stands until its
    // wreck has burnt out.
    bool DestroyTank(int32_t K, int32_t Range = 180) {
        for (int tries = 0; tries < 6 && !E.Tanks[K].Destroyed; ++tries) {
            if (!DriveTo(TankAt(K), Range, 1500)) continue;
            if (!E.Tanks[K].Alive) break;
            // Too close for the gun to swing onto it: back off a little.
            const TPoint t = TankAt(K), p = PlayerAt();
            if (std::abs(t.X - p.X) < 110 && std::abs(t.Y - p.Y) < 110) {
                Hold(kKeyDown, true);
                Frames(30);
                Hold(kKeyDown, false);
            }
            ShootAt([this, K] { return TankAt(K); });
        }
        return FramesUntil(TankGone(K), 600);
    }

    // Drives up to gun tower J and shoots it while it stands raised (a
    // lowered tower takes no hit) until its ruin is left.
    bool DestroyTower(int32_t J, int32_t Range = 180) {
        if (!DriveTo(TowerAt(J), Range)) return false;
        for (int s = 0; s < 4 && !E.Towers[J].Destroyed; ++s) {
            if (!FramesUntil([&] { return !E.Towers[J].Lowered; }, 600)) return false;
            if (!ShootAt(TowerAt(J))) return false;
            FramesUntil(TowerGone(J), 300);
        }
        return E.Towers[J].Destroyed;
    }

    // Computer unit destruction as the script reads it.
    std::function<bool()> TankGone(int32_t K) {
        return [this, K] { return E.Tanks[K].Destroyed; };
    }
    std::function<bool()> TowerGone(int32_t J) {
        return [this, J] { return E.Towers[J].Destroyed; };
    }
    std::function<bool()> HowitzerGone(int32_t H) {
        return [this, H] { return E.Artillery[H].Destroyed; };
    }
    TPoint TankAt(int32_t K) { return {E.Tanks[K].GetX(), E.Tanks[K].GetY()}; }
    TPoint TowerAt(int32_t J) { return {E.Towers[J].Body.X, E.Towers[J].Body.Y}; }
    TPoint HowitzerAt(int32_t H) { return {E.Artillery[H].Body.X, E.Artillery[H].Body.Y}; }

    // True when the frame last presented shows message Msg of Mission: each
    // pixel the message's glyphs cover in the text buffer is on the screen.
    bool Shows(int32_t Mission, int32_t Msg) {
        return ShowsDrawn([&] { DrawMissionMessage(E, Mission, Msg); });
    }

    // True when the frame last presented shows what Draw puts into the text
    // buffer: each pixel its glyphs cover is on the screen.
    bool ShowsDrawn(const std::function<void()>& Draw) {
        dd.ClearTextBuffer();
        const uint32_t blank = dd_test::PixelOf(*dd.TextBuffer, 639, 479);
        Draw();
        bool any = false, all = true;
        for (int32_t y = 0; y < 480 && all; ++y)
            for (int32_t x = 0; x < 640 && all; ++x) {
                const uint32_t glyph = dd_test::PixelOf(*dd.TextBuffer, x, y);
                if (glyph == blank) continue;
                any = true;
                all = dd_test::PixelOf(*dd.Primary, x, y) == glyph;
            }
        dd.ClearTextBuffer();
        return any && all;
    }

    // At 8 bits: the palette the closing video was asked with is the colour
    // table of palette picture Index (main picture 86 + Index).
    bool WonInPaletteOf(int32_t Index) {
        const auto& picture = dd.MainBitmaps[86 + Index];
        if (!picture || !seen.Won) return false;
        const size_t count = std::min<size_t>(picture->Colors.size(), 255);
        for (size_t i = 0; i < count; ++i) {
            const plat::RGBQuad& q = picture->Colors[i];
            if (wonPalette[i] != plat::PaletteEntry{q.Red, q.Green, q.Blue, 0}) return false;
        }
        return count > 0;
    }

    // The results screen's rows under "Remains", by their label without its
    // leading blanks, each with the value it shows.
    std::map<std::string, std::string> ResultsShown() {
        std::map<std::string, std::string> shown;
        for (const TDResultsRow& row : ResultsRows(E, ReadBattle(E))) {
            std::string label = row.Label;
            label.erase(0, label.find_first_not_of(' '));
            label.erase(label.find_last_not_of(' ') + 1);
            shown[label] = row.Value;
        }
        return shown;
    }

    // What the script did, in order: "stage N", "event N fired", "event N
    // over", "won VIDEO", "game over", "results".
    std::vector<std::string> journal;
    // The sound items posted to play, in order.
    std::vector<int> played;
    // The tick count of the frame the closing video was asked for.
    uint32_t wonTick = 0;
    std::array<plat::PaletteEntry, 256> wonPalette{};
    int frames = 0;
    plat::InputComponent input;

private:
    template <class F> void Loaded(uint8_t N, F&& Load) {
        Load();
        ASSERT_TRUE(E.MissionLoaded) << "mission " << int(N) << " did not load";
        ASSERT_EQ(E.Mission, N);
        ASSERT_TRUE(E.MissionRunning);
        journal.clear();
        played.clear();
        seen = Seen{};
        TagPalettePictures();
        Drain();
    }

    // The level's palette pictures, each with a colour table of its own in
    // memory, so that the palette a video is asked with tells which it is.
    void TagPalettePictures() {
        for (int32_t k = 0; k <= 14; ++k) {
            auto& slot = dd.MainBitmaps[86 + k];
            if (!slot) continue;
            auto tagged = std::make_shared<plat::DecodedBitmap>(*slot);
            tagged->Colors.assign(256, plat::RGBQuad{uint8_t(k), uint8_t(7 * k), uint8_t(100 + k), 0});
            slot = tagged;
        }
    }

    void Hold(int Vk, bool Down) {
        if (input.KeyDown(Vk) != Down) input.KeyEvent(Vk, Down);
    }

    void Drain() {
        auto hook = app->OnMessage;
        app->OnMessage = [&](plat::MSG& m) {
            if (m.message == WM_PLAYSOUND) played.push_back(int(m.wParam));
            return true;
        };
        while (app->Pending() > 0) app->ProcessMessages();
        app->OnMessage = hook;
    }

    struct Seen {
        bool Stages[6] = {};
        bool Fired[11] = {};
        bool Over[11] = {};
        bool Won = false, GameOver = false, Results = false;
    } seen;

    void Watch() {
        for (int s = 0; s <= 5; ++s)
            if (E.MissionStages[s] && !seen.Stages[s]) {
                seen.Stages[s] = true;
                journal.push_back("stage " + std::to_string(s));
            }
        for (int e = 1; e <= 10; ++e) {
            if (E.MissionEvents[e].Done1 && !seen.Fired[e]) {
                seen.Fired[e] = true;
                journal.push_back("event " + std::to_string(e) + " fired");
            }
            if (E.MissionEvents[e].Done2 && !seen.Over[e]) {
                seen.Over[e] = true;
                journal.push_back("event " + std::to_string(e) + " over");
            }
        }
        if (!seen.Won && (E.VideoRequested || E.VideoPlaying) && E.VideoReturn == 4) {
            seen.Won = true;
            wonTick = platform.clock.Ticks();
            if (dd.GetPalette()) wonPalette = dd.GetPalette()->Entries();
            journal.push_back("won " + E.VideoName);
        }
        if (E.GameOver && !seen.GameOver) {
            seen.GameOver = true;
            journal.push_back("game over");
        }
        if (E.Results && !seen.Results) {
            seen.Results = true;
            journal.push_back("results");
        }
    }
};

// The larger fields: routes planned round the map's outlines, the mission's
// obstacles and the units in the way; units that move hunted down with the
// turret kept on them; the weapons fired by their number key and a right
// click.
class CampaignField : public CampaignPlay {
protected:
    // The journal since the last look.
    std::vector<std::string> Taken() {
        std::vector<std::string> j = std::move(journal);
        journal.clear();
        return j;
    }

    // Mission N loaded as the menus load it (NEW for the first), with the
    // mission's clock started within the load.
    void Play(uint8_t N) {
        const uint32_t before = platform.clock.Ticks();
        if (N == 1)
            NewCampaign();
        else
            SelectMission(N);
        startTick = E.MissionStartTick;
        EXPECT_GE(startTick, before);
        EXPECT_LE(startTick, platform.clock.Ticks());
    }

    // The win's closing video, its palette and the results screen after it.
    void ExpectWonWith(const std::string& Video, int32_t Mission) {
        ASSERT_TRUE(FramesUntil([&] { return E.Results; }, 3000));
        EXPECT_EQ(E.VideoName, Video);
        EXPECT_TRUE(WonInPaletteOf(Mission + 2));
        EXPECT_FALSE(WonInPaletteOf(Mission + 1));
        EXPECT_FALSE(E.GameOver);
    }

    // The results screen's remains and rating as it shows them, and the
    // mission's time up to the winning frame (not the video's after it).
    void ExpectRemains(int Tanks, int Towers, int Rating) {
        const auto shown = ResultsShown();
        EXPECT_EQ(shown.at("Enemy tanks"), "  : " + std::to_string(Tanks));
        EXPECT_EQ(shown.at("Enemy ground defence system"), "  : " + std::to_string(Towers));
        EXPECT_EQ(shown.at("Overall mission rating"), "  : " + std::to_string(Rating) + "%");
        EXPECT_EQ(shown.at("Time in mission"), TimeUpToTheWin());
    }

    // "h:m:s" of the mission's time up to the winning frame.
    std::string TimeUpToTheWin() const {
        const uint32_t s = (wonTick - startTick) / 1000;
        return "  : " + std::to_string(s / 3600) + ":" + std::to_string(s / 60 % 60) + ":" +
               std::to_string(s % 60);
    }

    uint32_t startTick = 0;

    // Drives round whatever stands between the tank and To until it is
    // within Near of To; true when it got there.
    bool Reach(TPoint To, int32_t Near) {
        for (int tries = 0; tries < 4 && !E.GameOver; ++tries) {
            if (Within(To, Near)) return true;
            const std::vector<TPoint> path = PathTo(To, std::max(Near - 40, Near / 2));
            if (path.empty()) return false;
            for (size_t i = 0; i < path.size(); ++i)
                if (!DriveTo(path[i], i + 1 < path.size() ? 24 : 12, 300)) break;
        }
        return Within(To, Near);
    }

    // Shoots at a unit that may move: the mouse follows it until the gun is
    // loaded and the turret is on it, then the shell goes where it stands.
    // False when it is off the screen.
    bool ShootMoving(const std::function<TPoint()>& At) {
        for (int f = 0; f < 200; ++f) {
            if (!Aim(At())) return false;
            Frame();
            if (Player().MainGunReady && Player().Turret.Aligned) break;
        }
        return ShootAt(At());
    }

    // Goes after a unit until a hit has brought it down (Standing is false),
    // then lets its destruction run until Gone; true when it is gone.
    bool Hunt(const std::function<TPoint()>& At, const std::function<bool()>& Standing,
              const std::function<bool()>& Gone, int32_t Range = 200) {
        for (int tries = 0; tries < 12 && Standing() && !E.GameOver; ++tries) {
            // The view may trail the tank: a target off the screen is
            // driven up to closer.
            if (!OnScreen(At()) || !Within(At(), Range + 60)) {
                Reach(At(), tries % 2 == 0 ? Range : Range / 2);
                continue;
            }
            ShootMoving(At);
            FramesUntil([&] { return !Standing(); }, 20);
        }
        return FramesUntil(Gone, 600);
    }
    bool HuntTank(int32_t K) {
        return Hunt([this, K] { return TankAt(K); }, [this, K] { return E.Tanks[K].Alive; },
                    TankGone(K));
    }
    bool HuntTower(int32_t J) {
        return Hunt([this, J] { return TowerAt(J); }, [this, J] { return E.Towers[J].Alive; },
                    TowerGone(J));
    }
    bool HuntHowitzer(int32_t H) {
        return Hunt([this, H] { return HowitzerAt(H); },
                    [this, H] { return E.Artillery[H].Alive; }, HowitzerGone(H));
    }
    bool HuntVehicle(TDTruck& V) {
        return Hunt([&V] { return TPoint{V.GetX(), V.GetY()}; }, [&V] { return V.Alive; },
                    [&V] { return V.Destroyed; });
    }
    bool HuntBuilding(TDBuilding& B) {
        return Hunt([&B] { return TPoint{B.Body.X, B.Body.Y}; }, [&B] { return B.Alive; },
                    [&B] { return B.Destroyed; });
    }

    // Selects weapon W with its number key and fires it with right clicks at
    // At until one of its impacts has landed and ended; true when it landed.
    bool FireWeaponAt(TPoint At, int32_t W, int Limit = 1000) {
        const int vk = '0' + W;
        input.Keys(input_state::Weapon(W))[2] = vk;
        input.KeyEvent(vk, true);
        Frame();
        input.KeyEvent(vk, false);
        if (Player().CurrentWeapon != W || !Aim(At)) return false;
        Frame();
        bool landed = false;
        for (int f = 0; f < Limit && !landed; ++f) {
            // The main window hands a right click to the engine this way.
            if (!Player().WeaponProjectileActive()) E.MouseClick(1);
            Frame();
            landed = Player().WeaponHitActive();
        }
        for (int f = 0; f < Limit && Player().WeaponHitActive(); ++f) Frame();
        return landed;
    }

    // True when the frame last presented shows Text at (X, Y) in the small font.
    bool ShowsText(int32_t X, int32_t Y, const std::string& Text) {
        return ShowsDrawn([&] { E.DrawText(X, Y, Text, 0); });
    }

private:
    bool OnScreen(TPoint At) {
        const int32_t sx = At.X - E.ViewX, sy = At.Y - E.ViewY;
        return sx >= 20 && sx <= 610 && sy >= 20 && sy <= 450;
    }

    bool Within(TPoint At, int32_t Range) {
        return SquaredDistance(PlayerAt(), At) <= Range * Range;
    }

    // The mouse over world point At; false when it is off the screen.
    bool Aim(TPoint At) {
        const int32_t sx = At.X - E.ViewX - 5, sy = At.Y - E.ViewY - 5;
        if (sx < 1 || sx > 630 || sy < 1 || sy > 470) return false;
        E.CursorX = sx;
        E.CursorY = sy;
        return true;
    }

    // The field as cells of 20 pixels. A cell is open when the hull could
    // stand on it: clear of the map's outlines, the mission's obstacles and
    // every standing unit but one near Spare (the unit sought).
    static constexpr int32_t kCell = 20, kCols = 96, kRows = 100;

    static TPoint Centre(int32_t C) {
        return {(C % kCols) * kCell + kCell / 2, (C / kCols) * kCell + kCell / 2};
    }

    bool FixedBlock(int32_t C) {
        const int32_t key = E.Mission * 100 + E.Obstacles.Count;
        if (key != fixedKey) {
            fixed.assign(kCols * kRows, -1);
            fixedKey = key;
        }
        if (fixed[C] < 0) {
            const TPoint p = Centre(C);
            bool blocked = p.X < 40 || p.Y < 40 || p.X > 1880 || p.Y > 1960;
            for (int32_t dy = -36; dy <= 36 && !blocked; dy += 18)
                for (int32_t dx = -36; dx <= 36 && !blocked; dx += 18) {
                    const TPoint q{p.X + dx, p.Y + dy};
                    blocked = E.Map.PointInObstacles(q);
                    for (int32_t o = 0; o < E.Obstacles.Count && !blocked; ++o)
                        blocked = PointInPolygon(q, &E.Obstacles.Quads[o].Points[0], 4);
                }
            fixed[C] = blocked ? 1 : 0;
        }
        return fixed[C] == 1;
    }

    bool UnitBlock(TPoint P, TPoint Spare) {
        const TDUnitShapes& U = E.UnitShapes;
        auto in = [&](const TDQuad& Q, TPoint C) {
            if (std::abs(C.X - P.X) > 120 || std::abs(C.Y - P.Y) > 120) return false;
            if (std::abs(C.X - Spare.X) + std::abs(C.Y - Spare.Y) <= 60) return false;
            for (int32_t dy = -36; dy <= 36; dy += 18)
                for (int32_t dx = -36; dx <= 36; dx += 18)
                    if (PointInPolygon({P.X + dx, P.Y + dy}, &Q.Points[0], 4)) return true;
            return false;
        };
        for (int32_t k = 0; k < U.TankCount && k < E.UnitsData.nt; ++k)
            if (E.Tanks[k].Solid && in(U.TankQuads[k], U.TankCentres[k])) return true;
        for (int32_t j = 0; j < U.TowerCount; ++j)
            if (in(U.TowerQuads[j], U.TowerCentres[j])) return true;
        for (int32_t h = 0; h < U.ArtilleryCount; ++h)
            if (in(U.ArtilleryQuads[h], U.ArtilleryCentres[h])) return true;
        return false;
    }

    // The open cells' centres from the tank to the nearest open cell within
    // Near of To (or, when none can be reached, the open cell nearest To),
    // searched breadth first, every third cell on the way: short straight
    // legs.
    std::vector<TPoint> PathTo(TPoint To, int32_t Near) {
        std::vector<int32_t> from(kCols * kRows, -2);
        const TPoint at = PlayerAt();
        const int32_t start = std::clamp(at.Y / kCell, 0, kRows - 1) * kCols +
                              std::clamp(at.X / kCell, 0, kCols - 1);
        std::deque<int32_t> open{start};
        from[start] = -1;
        int32_t goal = -1, nearest = start;
        while (!open.empty()) {
            const int32_t c = open.front();
            open.pop_front();
            const int32_t d2 = SquaredDistance(Centre(c), To);
            if (d2 <= Near * Near) {
                goal = c;
                break;
            }
            if (d2 < SquaredDistance(Centre(nearest), To)) nearest = c;
            const int32_t cx = c % kCols, cy = c / kCols;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1},
                                  {-1, 1}, {-1, -1}}) {
                const int32_t nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= kCols || ny >= kRows) continue;
                const int32_t n = ny * kCols + nx;
                if (from[n] != -2 || FixedBlock(n)) continue;
                // Beside the tank the units' outlines are left out: it stands
                // where it stands, and its way out may brush one.
                if (SquaredDistance(Centre(n), at) > 60 * 60 && UnitBlock(Centre(n), To)) continue;
                from[n] = c;
                open.push_back(n);
            }
        }
        // None within Near: as close as the tank can get.
        if (goal < 0) goal = nearest;
        std::vector<TPoint> cells;
        for (int32_t c = goal; c >= 0; c = from[c]) cells.push_back(Centre(c));
        std::reverse(cells.begin(), cells.end());
        std::vector<TPoint> legs;
        for (size_t i = 3; i < cells.size(); i += 3) legs.push_back(cells[i]);
        if (!cells.empty() && (legs.empty() || legs.back() != cells.back()))
            legs.push_back(cells.back());
        return legs;
    }

    std::vector<int8_t> fixed;
    int32_t fixedKey = -1;
};

// For tests that go on from mission 1's win: the results, NEXT, the level
// select.
class CampaignAfterWins : public CampaignPlay {
protected:
    // Plays the loaded mission 1 to its win, as its own test does; true when
    // every howitzer fell.
    bool WinMission1() {
        return Destroy(HowitzerAt(6), HowitzerGone(6)) &&
               Destroy(HowitzerAt(5), HowitzerGone(5)) &&
               Destroy(HowitzerAt(3), HowitzerGone(3)) && Destroy(TowerAt(1), TowerGone(1)) &&
               Destroy(HowitzerAt(2), HowitzerGone(2)) && DriveVia({{1200, 900}, {800, 900}}) &&
               Destroy(HowitzerAt(4), HowitzerGone(4)) &&
               Destroy(HowitzerAt(0), HowitzerGone(0)) && Destroy(HowitzerAt(1), HowitzerGone(1));
    }
};

} // namespace campaign_testing
