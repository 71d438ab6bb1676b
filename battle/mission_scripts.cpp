// The ten missions' scripts: one frame of the current mission's events,
// stages and goals, then the common tail that counts what is left, decides
// the win and keeps the player's lives. A frame decides one outcome: a
// mission lost by its own rule or by the last life is not also won, and a
// won frame counts no death.

#include "battle/battle.h"
#include "battle/briefings.h"
#include "battle/set_pieces.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/sound_posting.h"

#include <initializer_list>
#include <string>

namespace {

// How long a radio message stays up, in frames.
constexpr int32_t kRadioFrames = 250;
// The long sight the howitzers get while new orders are up.
constexpr uint16_t kLongSightView = 1200;
// Passed beside kLongSightView to SetSenseRadii, so the two constants form one pair of radii and
// belong together when tuned.
constexpr uint16_t kLongSightFire = 200;
// Mission 9's countdown once the pilot is aboard a van, in frames.
constexpr int32_t kCaptureFrames = 2000;
// Mission 1's alarm: the frames it counts, and when its loop stops.
constexpr uint16_t kAlarmEnd = 500;
// Must stay below kAlarmEnd: the timer stops at 500, and LoopSound6Off is set only on the count
// that equals this value exactly.
constexpr uint16_t kAlarmQuiet = 250;

// Indexed by mission number minus one, so mission 1 plays lv01.dat and mission 10 plays end.dat.
// Adding a mission needs an entry here as well as a case in RunMissionScript.
constexpr const char* kVideos[] = {"lv01.dat", "lv02.dat", "lv03.dat", "lv04.dat", "lv05.dat",
                                   "lv06.dat", "lv07.dat", "lv08.dat", "lv09.dat", "end.dat"};

// Working context for a single frame: RunMissionScript makes a new one on each call, so whatever
// must outlast the frame (stages, events, timers) is kept in the engine. A mission method reports
// through E.NotComplete and Failed, and Tail turns those two into a win, a loss or another frame.
struct Script {
    TDGameEngine& E;
    int32_t M;
    // Lost by the mission's own rule in this frame. Tail reads it to refuse the win and to leave
    // the lives untouched.
    bool Failed = false;

    int32_t Tanks() const { return E.UnitsData.nt; }
    int32_t Towers() const { return E.UnitsData.ntow; }
    int32_t Howitzers() const { return E.UnitsData.nm; }
    TDPlayerTank& Player() { return E.PlayerTanks[1]; }

    bool TankDown(int32_t I) { return E.Tanks[I].Destroyed; }
    bool TowerDown(int32_t I) { return E.Towers[I].Destroyed; }
    // True for a level with no tanks at all, so a goal built on it alone is then met from the
    // first frame.
    bool AllTanksDown() {
        for (int32_t i = 0; i < Tanks(); ++i)
            if (!TankDown(i)) return false;
        return true;
    }
    // The rules on the last two tanks or towers are skipped on a level that
    // has fewer: they ask nothing there.
    bool HasLastTwoTanks() const { return Tanks() >= 2; }
    bool HasLastTwoTowers() const { return Towers() >= 2; }
    // Indexes back from the end of the table, so HasLastTwoTanks must be tested first: with one
    // tank, Tanks() - 2 would be -1.
    bool LastTwoTanksDown() { return TankDown(Tanks() - 2) && TankDown(Tanks() - 1); }
    bool LastTwoTowersDown() { return TowerDown(Towers() - 2) && TowerDown(Towers() - 1); }
    // Goals can only raise this flag, and RunMissionScript lowers it before the script runs. One
    // unmet goal therefore blocks the win whatever the later checks say, and a script that raises
    // nothing wins the frame.
    void Unmet() { E.NotComplete = true; }
    void UnmetUnless(bool Met) {
        if (!Met) Unmet();
    }

    // Puts a pick-up on the field at map position X, Y with the given kind and amount. Callers
    // guard it with MarkerDue and set stage 0, otherwise it would be placed again on each frame
    // the orders are up.
    void Marker(int32_t Item, int32_t X, int32_t Y, int32_t W, int32_t H, uint8_t Kind,
                int32_t Amount) {
        TDPowerUp& p = E.Items[Item];
        p.Place(X, Y, E.ViewX, E.ViewY, W, H, 5, 5);
        p.SetKind(Kind, Amount);
        p.Sprite.SetInterval(60);
    }
    // The start of a mission: its first orders are up, the marker goes down.
    bool MarkerDue() const { return !E.MissionStages[0] && E.OrdersOverlay; }

    // Radio event Ev with message Msg while Cond holds; Action runs once.
    template <class F> void Radio(int32_t Ev, int32_t Msg, bool Cond, F&& Action) {
        TDMissionEvent& ev = E.MissionEvents[Ev];
        // Cond is tested on each frame, not just the first: if it stops holding midway, the
        // countdown and the message freeze until it holds again.
        if (!Cond || ev.Done2) return;
        if (!ev.Done1) {
            ev.Done1 = true;
            Action();
            ev.Countdown = kRadioFrames;
            PostPlaySound(E, sound::Radio);
        }
        if (ev.Countdown != 0) {
            DrawMissionMessage(E, M, Msg);
            ev.Countdown = ev.Countdown - 1;
        }
        // Tested after the decrement, not as its else branch, so the sound stops on the same frame
        // the message is last drawn. Countdown goes 250, drawn, 249 and so on; the 250th drawing
        // leaves 0 and closes the event through Done2.
        if (ev.Countdown == 0) {
            PostStopSound(E, sound::Radio);
            ev.Done2 = true;
        }
    }

    // Draws and counts down one frame at a time. MsgTimer is shared by the whole mission, so a
    // script loads it once, behind a latch; loading it each frame would keep the message up.
    void TimedMessage(int32_t Msg) {
        if (E.MsgTimer > 0) {
            DrawMissionMessage(E, M, Msg);
            E.MsgTimer = E.MsgTimer - 1;
        }
    }

    // Tried again on each frame until SpecialsDone is set, so a pause only postpones the set-up.
    void Specials() {
        if (!E.Paused && !E.SpecialsDone) SetupMissionSpecials(E);
    }

    // Sets the radii on frames with the orders up and leaves them alone on the others.
    void LongSight() {
        if (!E.OrdersOverlay) return;
        for (int32_t i = 0; i < Howitzers(); ++i)
            E.Artillery[i].SetSenseRadii(kLongSightView, kLongSightFire);
    }

    // Does not end the mission method that calls it: the remaining lines still run, and Tail then
    // sees Failed and returns before the lives are counted.
    void Fail() {
        E.SetScreen(Screen::None);
        E.GameOver = true;
        E.MissionLoaded = false;
        Failed = true;
    }

    // The item leaves the free state for the rest of the level, so the
    // caller's "free" test makes this happen once.
    void DropAtLastTanks(int32_t Item, int32_t Size, uint8_t Kind, int32_t Amount) {
        if (!HasLastTwoTanks()) return;
        bool a = TankDown(Tanks() - 2), b = TankDown(Tanks() - 1);
        if (!a && !b) return;
        TDPowerUp& p = E.Items[Item];
        EmptyItem(p);
        // With both tanks down in the same frame the later one decides the position: in a table of
        // 12, tanks 10 and 11 are both visited and the item ends up at tank 11.
        for (int32_t t : {Tanks() - 2, Tanks() - 1})
            if (TankDown(t))
                p.Place(E.Tanks[t].GetX() + 30, E.Tanks[t].GetY(), E.ViewX, E.ViewY, Size, Size,
                        5, 5);
        p.SetKind(Kind, Amount);
    }

    void Mission1();
    void Mission2();
    void Mission3();
    void Mission4();
    void Mission5();
    void Mission6();
    void Mission7();
    void Mission8();
    void Mission9();
    void Mission10();
    void Tail();
};

// Won when no howitzer is left. The count also paces the mission: 5 left opens the first radio
// event, 3 the second, 2 sends the truck, and 1 opens the third, which reuses message 1.
void Script::Mission1() {
    int32_t left = 0;
    for (int32_t i = 0; i < Howitzers(); ++i)
        if (!E.Artillery[i].Destroyed) ++left;
    E.HowitzersLeft = uint8_t(left);
    if (left > 0) Unmet();
    // Repeated each frame until the truck arrives. The TruckArrived test matters because the truck
    // is given a pause at waypoint 1 in the same step that sets the flag; releasing it further
    // would cancel that pause.
    if (left < 3 && !E.TruckArrived) E.MissionObjects.Mission1Truck.SetWait(0);
    Radio(1, 1, left < 6, [&] { MissionEvent(E, 1, 17, 18); });
    Radio(3, 2, left < 4, [&] { MissionEvent(E, 3, 19, 20); });
    Radio(5, 1, left < 2, [&] { MissionEvent(E, 5, 21, 22); });
    if (E.TruckArrived && E.MissionCountdown != 0) {
        DrawMissionMessage(E, M, 3);
        E.MissionCountdown = E.MissionCountdown - 1;
    }
    // The support howitzer comes once a howitzer has been seen.
    if (E.MissionStages[2] && !E.SpecialsDone) {
        RaiseOrdersOverlay(E);
        SetupMissionSpecials(E);
    }
    // The timer is switched on further down, so counting begins on the frame after the alarm. It
    // stops at 500 instead of running on, so the 16-bit value does not wrap and pass 250 a second
    // time.
    if (E.ScriptTimerOn && E.ScriptTimer != kAlarmEnd) {
        E.ScriptTimer = uint16_t(E.ScriptTimer + 1);
        if (E.ScriptTimer == kAlarmQuiet) E.LoopSound6Off = true;
    }
    // Crossing north of Y 1200 raises the alarm once; stage 1 is the latch that keeps a player who
    // goes back and forth from restarting it.
    if (Player().GetY() < 1200 && !E.MissionStages[1]) {
        E.ScriptTimerOn = true;
        RaiseOrdersOverlay(E);
        PostPlaySound(E, sound::Alarm);
        E.MissionStages[1] = true;
    }
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 1480, 930, 34, 39, 17, 1);
        DrawMissionMessage(E, M, 5);
    }
    // Losing the support howitzer costs the mission only after the first radio event has finished.
    if (ReadBattleTally(E).SupportHowitzerWreck && E.MissionEvents[1].Done2) Fail();
}

// A chain in which each link waits for the one before: the radar fitted to the player's tank
// releases the van, the van reaches waypoint 5, the player comes within 80 of it, event 1 runs,
// and only then do the last two tanks count as the goal.
void Script::Mission2() {
    TDMissionObjects& O = E.MissionObjects;
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(28, 1580, 400, 34, 39, 17, 1);
        // Item 27 is the one dropped at the last two tanks later on, and that drop is tested by
        // its Placed flag, so it is cleared at the start.
        E.Items[27].Clear();
    }
    if (O.Mission2Plane.Waypoint == 2) O.Mission2Plane.SetWait(TDTruck::kParked);
    Specials();
    if (Player().RadarFitted && !E.MissionStages[1]) {
        RaiseOrdersOverlay(E);
        E.MissionStages[1] = true;
        O.Mission2Van.SetWait(0);
    }
    if (O.Mission2Van.Waypoint == 5) {
        O.Mission2Van.SetWait(TDTruck::kParked);
        if (Player().TargetWithin(O.Mission2Van.GetX(), O.Mission2Van.GetY(), 80) &&
            !E.MissionStages[2]) {
            RaiseOrdersOverlay(E);
            E.MissionStages[2] = true;
            O.Mission2Van.Intact = false;
        }
    }
    // Called on each unpaused frame until Done2 is set. MsgTimer is zeroed with it, so no older
    // message is still running when the drop loads 500.
    if (E.MissionStages[2] && !E.Paused && !E.MissionEvents[1].Done2) {
        MissionEvent(E, 1, 0, 0);
        E.MsgTimer = 0;
    }
    if (E.MissionEvents[1].Done2) {
        UnmetUnless(!HasLastTwoTanks() || LastTwoTanksDown());
        if (!E.Items[27].Placed) {
            DropAtLastTanks(27, 49, 13, 50);
            // DropAtLastTanks does nothing while both tanks stand, so Placed is read again to
            // start the message only on the frame the item really appears.
            if (E.Items[27].Placed) E.MsgTimer = 500;
        }
        TimedMessage(1);
    } else {
        Unmet();
    }
}

// Won when buildings 1 to 8 are all destroyed; entry 0 is not part of the goal. Building 4 also
// leaves an item beside its position.
void Script::Mission3() {
    TDMissionObjects& O = E.MissionObjects;
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 400, 1600, 34, 39, 17, 1);
        E.MsgTimer = 0;
    }
    LongSight();
    bool all = true;
    for (int32_t b = 1; b <= 8; ++b) all = all && O.Mission3Buildings[b].Destroyed;
    UnmetUnless(all);
    TDPowerUp& shells = E.Items[30];
    if (!E.Paused && O.Mission3Buildings[4].Destroyed && !shells.Empty && !shells.Placed) {
        EmptyItem(shells);
        shells.Place(O.Mission3Buildings[4].GetX() + 30, O.Mission3Buildings[4].GetY() + 30,
                     E.ViewX, E.ViewY, 46, 46, 5, 5);
        shells.SetKind(15, 500);
    }
    // This mission does not call MissionEvent, so event 1's Done2 is used purely as a latch: it
    // loads the 400-frame message once.
    if (shells.Empty && !E.MissionEvents[1].Done2) {
        E.MissionEvents[1].Done2 = true;
        E.MsgTimer = 400;
    }
    TimedMessage(1);
}

// The goal has two steps: the first building's fall starts event 1, and after that the last two
// tanks and the last two towers must go.
void Script::Mission4() {
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 1700, 1750, 34, 39, 17, 1);
    }
    Specials();
    if (!E.MissionEvents[1].Done2 && E.MissionObjects.Mission4Buildings[1].Destroyed)
        MissionEvent(E, 1, 0, 0);
    // A paused frame counts as unmet too, so the win and the weapon drop wait for play to resume.
    // The return only leaves this method; Tail still runs.
    if (E.Paused || !E.MissionEvents[1].Done2) {
        Unmet();
        return;
    }
    UnmetUnless((!HasLastTwoTanks() || LastTwoTanksDown()) &&
                (!HasLastTwoTowers() || LastTwoTowersDown()));
    TDPowerUp& weapon = E.Items[28];
    if (!weapon.Empty && !weapon.Placed) DropAtLastTanks(28, 38, 14, 50);
}

// The goal is judged before stage 1 can be set below. If the player gets weapon 5 with the last
// two towers already down, this frame is still unmet and the next one wins.
void Script::Mission5() {
    if (E.MissionStages[1])
        UnmetUnless(!HasLastTwoTowers() || LastTwoTowersDown());
    else
        Unmet();
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 1650, 1750, 29, 39, 19, 200);
        E.MsgTimer = 0;
    }
    if (Player().HasWeapon(5) && !E.MissionStages[1]) {
        RaiseOrdersOverlay(E);
        E.MissionStages[1] = true;
        E.MsgTimer = 400;
    }
    TimedMessage(1);
}

// The main building and the four in the column are the goal. The three in the row only bring up
// new orders, so the mission can be won with them standing.
void Script::Mission6() {
    TDMissionObjects& O = E.MissionObjects;
    bool column = true;
    for (int32_t c = 1; c <= 4; ++c) column = column && O.Mission6Column[c].Destroyed;
    UnmetUnless(O.Mission6Main.Destroyed && column);
    if (MarkerDue()) E.MissionStages[0] = true;
    if (O.Mission6Row[1].Destroyed && O.Mission6Row[2].Destroyed && O.Mission6Row[3].Destroyed &&
        !E.MissionStages[1]) {
        RaiseOrdersOverlay(E);
        E.MissionStages[1] = true;
    }
}

void Script::Mission7() {
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 1000, 1100, 34, 39, 17, 1);
        PostPlaySound(E, sound::Mission7Start);
    }
    LongSight();
    bool pass = true;
    for (int32_t t = 5; t <= 8; ++t) pass = pass && TowerDown(t);
    // The train is set up once, when the player is in the corner up to 1000, 1000 and towers 5 to
    // 8 are down. Before that its Destroyed flag keeps the goal unmet.
    if (Player().GetX() <= 1000 && Player().GetY() <= 1000 && !E.MissionStages[1] && pass) {
        RaiseOrdersOverlay(E);
        E.MissionStages[1] = true;
        TDTruck& train = E.MissionObjects.Train;
        train.Init(230, 600, E.ViewX, E.ViewY, 0, TPoint{229, 643}, true, TPoint{0, 200});
        train.InitAI(5000, 0);
        train.SetProbeOffset(TPoint{55, -321});
        train.SetBlastRadii(50, 50);
        train.SetMapCheck(true);
        train.Armed = false;
        train.SetWait(TDTruck::kParked);
        // The obstacle's corners are the train's own probe points, so this has to follow Init and
        // SetProbeOffset, which give the train its position and offset.
        AddObstacle(E, train.ProbePoint(1, E.ViewX, E.ViewY), train.ProbePoint(2, E.ViewX, E.ViewY),
                    train.ProbePoint(3, E.ViewX, E.ViewY), train.ProbePoint(4, E.ViewX, E.ViewY));
    }
    UnmetUnless(E.MissionObjects.Train.Destroyed);
}

void Script::Mission8() {
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 100, 100, 34, 39, 17, 1);
    }
    LongSight();
    Specials();
    struct Wave {
        std::initializer_list<int32_t> Down, SetOff;
    };
    // A chain: the tanks one wave sets off are those the next wave waits for. When 0, 1 and 10 are
    // down, 2, 3 and 11 move off; when those are down, 4 and 16 follow. The last wave sets off 19,
    // 20 and 21. Changing one list means changing its neighbour.
    static const Wave kWaves[7] = {
        {{0, 1, 10}, {2, 3, 11}}, {{2, 3, 11}, {4, 16}},   {{4, 16}, {5, 12, 17}},
        {{5, 12, 17}, {6, 7, 13}}, {{6, 7, 13}, {8, 14, 15}}, {{8, 14, 15}, {9, 18}},
        {{9, 18}, {19, 20, 21}},
    };
    for (int32_t w = 0; w < 7; ++w) {
        bool down = true;
        // The range test comes before TankDown, so an index past the table is not read. A wave
        // naming a tank the level lacks does not count as down, and its message stays silent.
        for (int32_t t : kWaves[w].Down) down = down && t < Tanks() && TankDown(t);
        Radio(w + 1, w + 1, down, [&] {
            for (int32_t t : kWaves[w].SetOff)
                if (t < Tanks()) E.Tanks[t].SetMoveSpeed(70);
        });
    }
    UnmetUnless(AllTanksDown());
    // Checked last, yet it outranks the goal: if the lab and the last tank fall in the same frame,
    // Failed makes Tail refuse the win.
    if (E.MissionObjects.Lab.Destroyed) Fail();
}

void Script::Mission9() {
    TDMissionObjects& O = E.MissionObjects;
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 200, 200, 34, 39, 17, 1);
    }
    Specials();
    if (!E.Paused && !E.MissionEvents[1].Done2) MissionEvent(E, 1, 0, 0);
    // The first van found with its route reversed starts the countdown. The inner stage test keeps
    // a second van in the same loop from raising the orders and reloading the timer.
    if (!E.MissionStages[1]) {
        for (int32_t v = 0; v <= 3; ++v)
            if (O.Vans[v].RouteDir == -1 && !E.MissionStages[1]) {
                RaiseOrdersOverlay(E);
                E.MissionStages[1] = true;
                E.MissionEvents[2].Done2 = false;
                E.MsgTimer = kCaptureFrames;
            }
    }
    bool vans = true;
    for (int32_t v = 0; v <= 3; ++v) vans = vans && O.Vans[v].Destroyed;
    if (!E.MissionStages[1] && vans) {
        // The convoy fell before any van turned back with the pilot: there is
        // nothing to count down, and the chase is over. Without this the
        // mission could never be won.
        RaiseOrdersOverlay(E);
        E.MissionStages[1] = true;
        E.MissionEvents[2].Done2 = true;
    }
    if (E.MissionStages[1] && !E.MissionEvents[2].Done2) {
        // The count starts in the frame that loads it: 2000 becomes 1999 and shows as 19. The
        // display reads 0 for the last 99 counts, and the loss comes on the frame after the timer
        // reaches 0.
        if (E.MsgTimer != 0) {
            E.MsgTimer = E.MsgTimer - 1;
            E.DrawText(10, 30, "TIME TO PILOT^S CAPTURE: " + std::to_string(E.MsgTimer / 100), 0);
        } else {
            Fail();
        }
        // Stopping all four vans ends the countdown. If it has just run out in the same frame,
        // Fail has already been called and the loss stands.
        if (vans) E.MissionEvents[2].Done2 = true;
    }
    if (!E.MissionStages[2] && E.MissionEvents[2].Done2 && E.MissionStages[1]) {
        RaiseOrdersOverlay(E);
        E.MissionStages[2] = true;
    }
    // Not done before the vans are stopped; then every tank must go.
    if (E.MissionStages[2])
        UnmetUnless(AllTanksDown());
    else
        Unmet();
}

// Clearing the field is not yet the win: it raises new orders and starts event 1, and the last
// tank in the table is then judged again.
void Script::Mission10() {
    if (MarkerDue()) {
        E.MissionStages[0] = true;
        Marker(27, 400, 200, 34, 39, 17, 1);
        Marker(28, 1600, 200, 34, 39, 17, 1);
    }
    LongSight();
    Specials();
    UnmetUnless(AllTanksDown());
    if (AllTanksDown() && !E.MissionStages[2]) {
        RaiseOrdersOverlay(E);
        E.MissionStages[2] = true;
    }
    // The last tank enters on the first frame that is not paused.
    if (E.MissionStages[2] && !E.MissionEvents[1].Done2) {
        if (!E.Paused) MissionEvent(E, 1, 0, 0);
        // Without this a pause would win the mission: all tanks are down, so nothing else has
        // raised NotComplete, and the last tank has not entered yet.
        if (!E.MissionEvents[1].Done2) Unmet();
    }
    // Asked again because the AllTanksDown test above ran before event 1, which may have brought
    // the last tank in during this very frame.
    if (Tanks() >= 1) UnmetUnless(TankDown(Tanks() - 1));
}

void Script::Tail() {
    int32_t tanks = 0, towers = 0;
    for (int32_t i = 0; i < Tanks(); ++i) tanks += !TankDown(i);
    for (int32_t i = 0; i < Towers(); ++i) towers += !TowerDown(i);
    // Added to the stored value, which works as a plain count because each unmet frame sets it
    // back to 0 below. On the winning frame the early return keeps the totals.
    E.TanksLeft = uint8_t(E.TanksLeft + tanks);
    E.DefencesLeft = uint8_t(E.DefencesLeft + towers);
    TDPlayerTank& p = Player();
    // This frame's death of the last life loses the mission.
    const bool lastLife = p.Lives == 0 || (p.Destroyed && p.Lives == 1);
    // All three tests are needed. With Lives at 1 and the tank destroyed in the frame that meets
    // the goal, lastLife blocks the win, and the code below takes the life and ends the game.
    if (!E.NotComplete && !Failed && !lastLife) {
        E.SetScreen(Screen::None);
        E.StopAllSounds();
        E.PlayVideo(kVideos[M - 1], 1, 4, M + 2);
        return;
    }
    if (E.NotComplete) {
        E.TanksLeft = 0;
        E.DefencesLeft = 0;
        E.HowitzersLeft = 0;
    }
    if (Failed) return;
    // A death with lives left puts the tank back with 200 health for one life: 3 becomes 2 and
    // play goes on, while 1 becomes 0 and the next test ends the game in the same frame.
    if (p.Destroyed && p.Lives != 0) {
        p.Destroyed = false;
        p.Health = 200;
        p.Alive = true;
        p.Solid = true;
        p.Lives = int8_t(p.Lives - 1);
    }
    if (p.Lives == 0) {
        E.SetScreen(Screen::None);
        E.GameOver = true;
        E.MissionLoaded = false;
    }
}

} // namespace

// Runs once per battle frame. NotComplete has to be cleared before the script, which only raises
// it, and Tail has to come after, since it reads the result. A number outside 1 to 10 must not
// reach Tail: with no goal unmet it would count as won and index kVideos out of range.
void RunMissionScript(TDGameEngine& E, int32_t Mission) {
    E.NotComplete = false;
    Script s{E, Mission};
    switch (Mission) {
    case 1: s.Mission1(); break;
    case 2: s.Mission2(); break;
    case 3: s.Mission3(); break;
    case 4: s.Mission4(); break;
    case 5: s.Mission5(); break;
    case 6: s.Mission6(); break;
    case 7: s.Mission7(); break;
    case 8: s.Mission8(); break;
    case 9: s.Mission9(); break;
    case 10: s.Mission10(); break;
    default: return; // no script, and no tail to judge it
    }
    s.Tail();
}
