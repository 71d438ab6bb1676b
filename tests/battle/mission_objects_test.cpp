// Each mission's own objects through the game logic: the friendly ones
// stepped along their routes and states and spared by the player's shells,
// the enemy ones stepped and destroyed by them.
#include "tests/battle/logic_fixture.h"

#include "display/window_commands.h"

#include <string>

namespace {

using logic_test::LogicBattle;

TDRoute RouteOf(std::initializer_list<TPoint> points) {
    TDRoute r;
    r.Fill(TPoint{-1, -1});
    int i = 1;
    for (TPoint p : points)
        r[i++] = p;
    return r;
}

class MissionObjects : public LogicBattle {
protected:
    TDMissionObjects& O = E.MissionObjects;

    // The current weapon's shot at a world point, turret aimed first.
    void FireWeaponAt(TPoint At) {
        Player().AimAt(At.X, At.Y);
        Player().Fire(At.X, At.Y, E.ViewX, E.ViewY, FIRE_CURRENT_WEAPON);
    }

    // Main-gun shots at At until Done holds, at most Frames frames.
    template <class Pred> int ShellUntil(TPoint At, Pred Done, int Frames = 6000) {
        int f = 0;
        for (; f < Frames && !Done(); ++f) {
            Frame();
            FireAt(At);
            Player().Shells = 50;
        }
        return f;
    }

    TDTruck& Van(int32_t J, int32_t X, int32_t Y, uint8_t Kind) {
        TDTruck& v = O.Vans[J];
        v.Init(X, Y, E.ViewX, E.ViewY, 0, {115, 115}, true, {0, 0});
        v.InitAI(100, Kind);
        v.SetProbeOffset({40, -60});
        v.SetBlastRadii(30, 10);
        v.SetMapCheck(true);
        return v;
    }

    int StopsOfSound(plat::WPARAM Item) {
        int n = 0;
        auto hook = platform.app.OnMessage;
        platform.app.OnMessage = [&n, Item](plat::MSG& m) {
            if (m.message == WM_STOPSOUND && m.wParam == Item) ++n;
            return true;
        };
        while (platform.app.Pending() > 0)
            platform.app.ProcessMessages();
        platform.app.OnMessage = hook;
        return n;
    }
};

// Mission 1's truck drives up from below the map as the script releases
// it, leaves five rounds of weapon-1 ammunition once where it turns back,
// 10..29 px right of and 0..29 px above itself, and is never hurt by the
// player's shells.
TEST_F(MissionObjects, Mission1TruckBringsItsAmmunitionOnce) {
    E.Mission = 1;
    SetupPlayer(1600, 1500, 10000);
    TDTruck& truck = O.Mission1Truck;
    truck.Init(1300, 2500, 0, 0, 0, {114, 114}, true, {0, 0});
    truck.InitAI(200, TRUCK_PATROL);
    truck.SetMapCheck(false);
    truck.SetRoute(RouteOf({{1300, 2500}, {1300, 1700}}));
    for (int f = 0; f < 30; ++f)
        Frame();
    EXPECT_EQ(truck.Wait, TDTruck::kParked) << "parks until the script lets it go";
    EXPECT_GE(truck.GetY(), 2490);
    platform.random.Push(7);  // 10 + 7 px to the right
    platform.random.Push(21); // 21 px up
    TPoint arrival{};
    for (int f = 0; f < 3000 && !E.TruckArrived; ++f) {
        truck.SetWait(0); // the script's release while the truck has not arrived
        Frame();
        arrival = {truck.GetX(), truck.GetY()};
    }
    ASSERT_TRUE(E.TruckArrived);
    EXPECT_LT(arrival.Y, 1800) << "it came up the map";
    const TDPowerUp& ammo = E.Items[26];
    EXPECT_EQ(ammo.Kind, ITEM_WEAPON1_AMMO);
    EXPECT_EQ(ammo.Amount, 5);
    EXPECT_EQ(ammo.MapX, arrival.X + 17);
    EXPECT_EQ(ammo.MapY, arrival.Y - 21);
    EXPECT_EQ(ammo.Sprite.Width, 42u);
    EXPECT_EQ(truck.Wait, 1000);
    for (int f = 0; f < 2000; ++f) {
        Frame();
        FireAt({truck.GetX(), truck.GetY()});
        Player().Shells = 50;
    }
    EXPECT_EQ(ammo.MapX, arrival.X + 17) << "placed once";
    EXPECT_EQ(truck.Health, 200) << "friendly: the player's shells spare it";
}

// The support howitzer aims at a fixed point and the enemy's shells (not
// the player's) wear it down to its wreck.
TEST_F(MissionObjects, Mission1SupportHowitzerFallsToTheEnemyOnly) {
    E.Mission = 1;
    SetupPlayer(1600, 1700, 100000);
    TDArtillery& s = O.SupportHowitzer;
    s.InitSprite(1600, 1870, 0, 0, TOWER_SUPPORT_HOWITZER);
    s.Body.SetProbeOffset({50, -60});
    s.Init(1000, 0, 0);
    s.SetDeployed(1);
    E.SpecialsDone = true;
    for (int f = 0; f < 300; ++f) {
        Frame();
        FireAt({1600, 1870});
    }
    EXPECT_EQ(s.Health, 1000);
    // A heavy tank nearer to the howitzer than to the player shells it.
    AddTank(0, 1600, 2050, 2, AI_GUARD);
    for (int f = 0; f < 20000 && !s.Destroyed; ++f)
        Frame();
    EXPECT_TRUE(s.Destroyed);
    EXPECT_FALSE(s.Standing);
}

// Mission 2's plane covers two steps a frame, parks beyond X = 2100 and
// from then on has its engine sound stopped in every frame.
TEST_F(MissionObjects, Mission2PlaneFliesTwiceAsFastAndParksBeyondTheMap) {
    E.Mission = 2;
    SetupPlayer(1000, 1800);
    TDTruck& plane = O.Mission2Plane;
    plane.Init(500, 1550, 0, 0, 0, {119, 150}, true, {0, 0});
    plane.SetFrameColumns(1);
    plane.SetFrameRows(1);
    plane.InitAI(200, TRUCK_PATROL);
    plane.SetMapCheck(false);
    plane.SetRoute(RouteOf({{2300, 1550}, {2300, 1550}}));
    plane.SetSpeed(100);
    // A lone vehicle of the same set-up, stepped once a frame.
    TDTruck single = plane;
    for (int f = 0; f < 60; ++f) { // both turn to their heading and set off
        Frame();
        single.UpdateAI(0, 0, 0, 0);
        single.ClearCollision();
        single.Update(0, 0, E.Map);
    }
    const int32_t x0 = plane.GetX(), s0 = single.GetX();
    for (int f = 0; f < 40; ++f) {
        Frame();
        single.UpdateAI(0, 0, 0, 0);
        single.ClearCollision();
        single.Update(0, 0, E.Map);
    }
    ASSERT_GT(single.GetX(), s0);
    EXPECT_EQ(plane.GetX() - x0, 2 * (single.GetX() - s0));
    StopsOfSound(22);
    int frames = 0;
    for (; frames < 2000 && plane.GetX() <= 2100; ++frames)
        Frame();
    ASSERT_GT(plane.GetX(), 2100);
    EXPECT_EQ(StopsOfSound(22), 0);
    Frame();
    const int32_t parkedAt = plane.GetX();
    EXPECT_EQ(plane.Wait, TDTruck::kParked);
    for (int f = 0; f < 10; ++f)
        Frame();
    EXPECT_EQ(plane.GetX(), parkedAt);
    EXPECT_EQ(StopsOfSound(22), 11);
}

// Mission 2's van drives its route once released, stops at the player's
// tank in its way, and is spared by the player's shells.
TEST_F(MissionObjects, Mission2VanDrivesItsRouteAndStopsAtThePlayer) {
    E.Mission = 2;
    TDPlayerTank& p = SetupPlayer(500, 60, 100000); // on its first leg
    TDTruck& van = O.Mission2Van;
    van.Init(500, -100, 0, 0, 0, {87, 87}, true, {0, 0});
    van.SetFrameColumns(6);
    van.SetFrameRows(12);
    van.InitAI(2000, TRUCK_PATROL);
    van.SetMapCheck(false);
    van.SetRoute(RouteOf({{500, 100}, {200, 300}, {200, 1600}, {700, 1600}, {0, 0}}));
    van.SetWait(TDTruck::kParked);
    for (int f = 0; f < 100; ++f)
        Frame();
    EXPECT_EQ(van.GetY(), -100) << "parked";
    van.SetWait(0);
    const TDCorners tank = CornersOf(p.Hull, 0, 0);
    bool touched = false, inside = false;
    for (int f = 0; f < 600; ++f) {
        Frame();
        FireAt({van.GetX(), van.GetY()});
        Player().Shells = 50;
        touched |= van.Body.Collision != 0;
        const TPoint c{van.GetX(), van.GetY()};
        inside |= c.X > tank[0].X && c.X < tank[1].X && c.Y > tank[0].Y && c.Y < tank[2].Y;
    }
    EXPECT_TRUE(touched) << "it met the tank";
    EXPECT_FALSE(inside) << "and never drove into it";
    EXPECT_EQ(van.Health, 2000) << "friendly: the player's shells spare it";
}

// Mission 3: a shell between two buildings damages each within reach once;
// a burning building runs its explosion and fire spots and ends a ruin.
TEST_F(MissionObjects, Mission3BuildingsShareAShellAndBurnToRuins) {
    E.Mission = 3;
    SetupPlayer(1050, 1300, 100000);
    auto& b = O.Mission3Buildings;
    for (int32_t i : {1, 2}) {
        b[i].Init({900 + 100 * i, 1000}, {192, 226}, {0, 0}, {0, 0});
        b[i].SetHitPoints(2000, 0);
        b[i].SetDamageRadii(100, 50);
        b[i].InitFireSpots3();
    }
    ShellUntil({1050, 1000}, [&] { return b[1].HitPoints < 2000; });
    EXPECT_EQ(b[1].HitPoints, 2000 - 50);
    EXPECT_EQ(b[2].HitPoints, 2000 - 50);
    for (int f = 0; f < 60; ++f)
        Frame();
    EXPECT_EQ(b[1].HitPoints, 2000 - 50) << "one shell, one hit";

    b[1].HitPoints = 50;
    bool burnt = false, spotsBurnt = false;
    ShellUntil({1000, 1000}, [&] {
        burnt |= b[1].WreckRunning;
        spotsBurnt |= b[1].FireSpots[1].GetFrameIndex() > 0;
        return b[1].Destroyed;
    });
    EXPECT_TRUE(burnt && spotsBurnt);
    EXPECT_TRUE(b[1].Destroyed);
    EXPECT_EQ(b[1].Body.Sprite.GetFrameIndex(), 1) << "the ruin";
}

// Mission 4: a van destroyed by the player's shells gives up its obstacle
// while its blast covers it, and leaves its drop.
TEST_F(MissionObjects, Mission4VanLosesItsObstacleAndDrops) {
    E.Mission = 4;
    SetupPlayer(1200, 700, 100000);
    TDTruck& van = Van(1, 1200, 372, TRUCK_GO_HOME);
    van.SetWait(TDTruck::kParked);
    E.Obstacles.Count = 8;
    const TDCorners q = CornersOf(van.Body, 0, 0);
    E.Obstacles.Quads[5] = ClosedQuad(q[0], q[1], q[2], q[3]);
    bool clearedWhileBurning = false;
    ShellUntil({1200, 372}, [&] {
        if (!van.Destroyed && E.Obstacles.Quads[5].Points[0].X == 0) clearedWhileBurning = true;
        return van.Destroyed && E.Items[24].Placed;
    });
    EXPECT_TRUE(clearedWhileBurning);
    EXPECT_EQ(E.Obstacles.Count, 8);
    EXPECT_EQ(E.Items[24].MapX, 1200);
}

// Mission 6: shells and missiles leave the main target alone; weapon 1's
// impacts (kind 2) bring it down to its ruin frame. Its row and column
// buildings fall to shells.
TEST_F(MissionObjects, Mission6MainTargetFallsToWeaponOneOnly) {
    E.Mission = 6;
    TDPlayerTank& p = SetupPlayer(1198, 1300, 100000);
    TDBuildingEx& main = O.Mission6Main;
    main.Init({1198, 1060}, {177, 178}, {0, 0}, {0, 0});
    main.SetHitPoints(5000, 0);
    main.SetDamageRadii(100, 50);
    main.InitFireSpots3();
    main.SetMainColumns(2);
    main.SetMainRows(5);
    main.SetMainAnimation(0, 95);
    TDBuilding& row = O.Mission6Row[1];
    row.Init({1300, 1060}, {55, 81}, {0, 0}, {25, -40});
    row.SetHitPoints(1000, 0);
    row.SetDamageRadii(30, 20);

    for (int f = 0; f < 400; ++f) {
        Frame();
        FireAt({1198, 1060});
        p.Shells = 50;
    }
    p.GiveWeapon(3, 50);
    p.SelectWeapon(3);
    for (int f = 0; f < 400; ++f) {
        Frame();
        FireWeaponAt({1198, 1060});
    }
    EXPECT_EQ(main.HitPoints, 5000) << "shells and missiles spare it";

    p.GiveWeapon(1, 100);
    p.SelectWeapon(1);
    bool fell = false;
    for (int f = 0; f < 20000 && !main.Destroyed; ++f) {
        Frame();
        FireWeaponAt({1198, 1060});
        p.Weapons[1].Ammo = 100;
        fell |= main.WreckRunning;
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(main.Destroyed);
    EXPECT_EQ(main.Body.Sprite.FramesY, 6);
    EXPECT_EQ(main.Body.Sprite.GetFrameIndex(), 11);

    p.SelectWeapon(1);
    ShellUntil({1300, 1060}, [&] { return row.Destroyed; });
    EXPECT_TRUE(row.Destroyed);
}

// Mission 7: a weapon impact next to the train damages it, one far from it
// does not, wherever the last main shell landed; once stage 1 is on, the
// burning train shows its frame 1.
TEST_F(MissionObjects, Mission7TrainTakesImpactsNearItOnly) {
    E.Mission = 7;
    TDPlayerTank& p = SetupPlayer(1000, 1300, 100000);
    TDTruck& train = O.Train;
    train.Init(1000, 1000, 0, 0, 0, {100, 300}, true, {0, 0});
    train.InitAI(300, TRUCK_PATROL);
    train.SetBlastRadii(30, 10);
    train.SetWait(TDTruck::kParked);
    p.GiveWeapon(1, 100);
    p.SelectWeapon(1);
    for (int f = 0; f < 400; ++f) {
        Frame();
        FireWeaponAt({1200, 1000});
    }
    EXPECT_EQ(train.Health, 300);
    E.MissionStages[1] = true;
    bool shownAsWreck = false;
    for (int f = 0; f < 20000 && !train.Destroyed; ++f) {
        Frame();
        FireWeaponAt({1000, 1000});
        p.Weapons[1].Ammo = 100;
        if (train.WreckRunning) shownAsWreck |= train.Body.Sprite.GetFrameIndex() == 1;
    }
    EXPECT_TRUE(train.Destroyed);
    EXPECT_TRUE(shownAsWreck);
}

// Mission 8: a tank nearer to the lab than to the player shells the lab,
// whose update runs its explosion when its points run out.
TEST_F(MissionObjects, Mission8LabFallsToTheEnemy) {
    E.Mission = 8;
    SetupPlayer(1600, 1800, 100000);
    TDBuildingEx& lab = O.Lab;
    lab.Init({1000, 1000}, {484, 272}, {0, 0}, {0, 0});
    lab.SetHitPoints(200, 0);
    lab.SetDamageRadii(100, 50);
    lab.InitFireSpots3();
    AddTank(0, 1000, 1150, 2, AI_GUARD);
    bool burnt = false;
    for (int f = 0; f < 20000 && !lab.Destroyed; ++f) {
        Frame();
        burnt |= lab.WreckRunning;
        FireAt({1000, 1000}); // the player's shells never hurt it
        Player().Shells = 50;
    }
    EXPECT_TRUE(burnt);
    EXPECT_TRUE(lab.Destroyed);
}

// Mission 9: a van that has turned back at its route's end parks in the
// same frame and stays; the player's shells destroy it, and it drops.
TEST_F(MissionObjects, Mission9VanParksAtItsRoutesEndAndFalls) {
    E.Mission = 9;
    SetupPlayer(1500, 1000, 100000);
    TDTruck& van = Van(0, 1000, 1000, TRUCK_PATROL);
    van.SetSpeed(80);
    van.SetRoute(RouteOf({{1000, 900}, {1000, 800}}));
    int parkedFrame = -1;
    for (int f = 0; f < 3000 && parkedFrame < 0; ++f) {
        Frame();
        if (van.RouteDir == -1) parkedFrame = f;
    }
    ASSERT_GE(parkedFrame, 0);
    Frame();
    EXPECT_EQ(van.Wait, TDTruck::kParked);
    const TPoint at{van.GetX(), van.GetY()};
    for (int f = 0; f < 200; ++f)
        Frame();
    EXPECT_EQ(van.GetX(), at.X);
    EXPECT_EQ(van.GetY(), at.Y);
    ShellUntil(at, [&] { return van.Destroyed && E.Items[23].Placed; });
    EXPECT_TRUE(van.Destroyed);
    EXPECT_EQ(E.Items[23].MapX, at.X);
}

// A mission object no set-up has made is not there: it neither burns nor
// drops on its mission's first frames.
TEST_F(MissionObjects, BlankObjectsDoNothing) {
    for (uint8_t mission : {uint8_t(4), uint8_t(6), uint8_t(7), uint8_t(9)}) {
        E.Mission = mission;
        SetupPlayer(1000, 1000);
        for (int f = 0; f < 300; ++f)
            Frame();
        EXPECT_FALSE(O.Vans[0].Destroyed) << int(mission);
        EXPECT_FALSE(O.Train.WreckRunning || O.Train.Destroyed) << int(mission);
        EXPECT_FALSE(E.Items[23].Placed) << int(mission);
    }
}

} // namespace
