#include "engine/net_game.h"

#include "engine/engine.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

using testing_support::DeterministicPlatform;

constexpr int32_t kCamX = 700, kCamY = 760;

// An engine whose four player tanks are set up as a network level leaves
// them, with this machine in place 0 as the given number.
class NetGameTest : public testing::Test {
protected:
    void SetUp() override {
        testing_support::BuildTablesOnce();
        platform.clock.Set(500000);
        E = std::make_unique<TDGameEngine>();
        E->WindowHandle = 7;
        E->ViewX = kCamX;
        E->ViewY = kCamY;
        for (int k = 1; k <= 4; ++k) {
            TDPlayerTank& t = E->PlayerTanks[k];
            t.Init(1000 + 100 * k, 1000, kCamX, kCamY, 0, 0, true);
            t.InitAI(200, AI_PATROL, 0);
            t.Init(kCamX, kCamY, -2);
            t.Shells = 10;
        }
        ResetNetPlayers(*E);
        ResetRemoteTanks(*E);
        platform.clock.Advance(100000); // every gun reloaded
    }

    // A client: itself as Self, the host in place 1.
    void BecomeClient(uint8_t Self) {
        E->Net.IsHost = false;
        SetPlayerNumber(*E, 0, Self);
        TDMPlayerData host;
        host.Address = "127.0.0.1";
        ASSERT_EQ(AddPlayer(*E, host), 1);
        SetPlayerNumber(*E, 1, kHostPlayerNumber);
    }

    void Receive(const std::vector<uint8_t>& M) {
        ReceiveMessage(*E, M.data(), static_cast<int32_t>(M.size()));
    }

    static std::vector<uint8_t> State(uint8_t Number, int32_t X, int32_t Y, int32_t AimX = 0,
                                      int32_t AimY = 0, uint8_t Shot = 0, uint8_t Active = 1) {
        TDNetState s;
        s.X = X;
        s.Y = Y;
        s.AimPointX = AimX ? AimX : X;
        s.AimPointY = AimY ? AimY : Y;
        s.HullAngle = 90;
        s.TurretAngle = 45;
        s.ShotFired = Shot;
        s.TankActive = Active;
        s.PlayerNumber = Number;
        return EncodeNetState(s);
    }

    // Everything a message may change, to show that one changed nothing.
    auto Snapshot() const {
        std::vector<std::tuple<bool, uint8_t, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t,
                               std::string, int32_t, int32_t, bool>>
            s;
        for (int i = 0; i < kNetPlaces; ++i) {
            const TDMPlayerData& p = E->Net.NetPlayers[i];
            const TDPlayerTank& t = E->PlayerTanks[i + 1];
            s.emplace_back(E->Net.InUse[i], p.PlayerNumber, p.X, p.Y, p.TurretAngle, p.AimPointX,
                           p.RemoteMove, p.RemoteTurn, p.Address, t.GetX(), t.GetY(), t.Solid);
        }
        return std::make_tuple(s, E->Net.NetPlayerCount);
    }

    DeterministicPlatform platform;
    std::unique_ptr<TDGameEngine> E;
};

TEST_F(NetGameTest, TheStateMessageCarriesTheLocalTankAsTabled) {
    TDPlayerTank& me = E->PlayerTanks[1];
    me.SetX(1500);
    me.SetY(300);
    me.Hull.Angle = 355;
    me.SetTurretAngle(180);
    me.ShellTargetX = 1400 - 43; // the impact's centre is the aim point
    me.ShellTargetY = 340 - 46;
    E->Net.NetFired = true;
    E->Net.IsHost = true;
    SendNetMessage(*E, kNetStateKind);

    ASSERT_EQ(E->Net.SendLength, 9);
    const std::vector<uint8_t>& m = E->Net.SendBuffer;
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m[0], 2);
    const uint32_t w1 = m[1] | m[2] << 8 | m[3] << 16 | uint32_t(m[4]) << 24;
    const uint32_t w2 = m[5] | m[6] << 8 | m[7] << 16 | uint32_t(m[8]) << 24;
    EXPECT_EQ(w1 & 0x7FF, 1500u);
    EXPECT_EQ(w1 >> 11 & 0x7FF, 300u);
    EXPECT_EQ(w1 >> 22, 100u); // |1500 - 1400|
    EXPECT_EQ(w2 & 0x1FF, 40u);
    EXPECT_EQ(w2 >> 9 & 0x7F, 71u);
    EXPECT_EQ(w2 >> 16 & 0x7F, 36u);
    EXPECT_EQ(w2 >> 23 & 1, 1u);
    EXPECT_EQ(w2 >> 24 & 3, 1u);
    EXPECT_EQ(w2 >> 26 & 1, 1u);
    EXPECT_EQ(w2 >> 27 & 1, 0u); // the aim lies left
    EXPECT_EQ(w2 >> 28 & 1, 1u); // and below
    EXPECT_EQ(w2 >> 29, 2u);
    EXPECT_EQ(E->Net.StateWords[1], w1);
    EXPECT_EQ(E->Net.StateWords[2], w2);
    EXPECT_FALSE(E->Net.NetFired);

    // The shot is told once; the next state has the bit clear.
    SendNetMessage(*E, kNetStateKind);
    EXPECT_EQ(E->Net.SendBuffer[8] >> 2 & 1, 0);

    // Sent to the window: to every client from the host, to the host from a
    // client. Other kinds build nothing.
    E->Net.IsHost = false;
    SendNetMessage(*E, kNetStateKind);
    SendNetMessage(*E, 3);
    std::vector<plat::UINT> posted;
    platform.app.OnMessage = [&](plat::MSG& msg) {
        EXPECT_EQ(msg.hwnd, 7u);
        posted.push_back(msg.message);
        return true;
    };
    platform.app.ProcessMessages();
    EXPECT_EQ(posted, (std::vector<plat::UINT>{WM_SERVERSEND, WM_SERVERSEND, WM_CLIENTSEND}));
}

TEST_F(NetGameTest, AimDistancesPastTheirFieldsAreClamped) {
    struct Case {
        int32_t x, y, aimX, aimY;
        int32_t gotX, gotY;
    };
    const Case cases[] = {
        {1500, 300, 1400, 300, 1400, 300}, // the plain case: distance 100, bit clear
        {100, 100, 1600, 100, 1123, 100},  // 1500 to the right: 1023
        {1900, 1000, 200, 1000, 877, 1000}, // 1700 to the left: 1023
        {500, 100, 500, 900, 500, 611},    // 800 below: 511
        {500, 1900, 500, 100, 500, 1389},  // 1800 above: 511
    };
    for (const Case& c : cases) {
        TDNetState s;
        s.X = c.x;
        s.Y = c.y;
        s.AimPointX = c.aimX;
        s.AimPointY = c.aimY;
        const std::vector<uint8_t> m = EncodeNetState(s);
        const std::optional<TDNetState> back = DecodeNetState(m.data(), 9);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->X, c.x);
        EXPECT_EQ(back->Y, c.y);
        EXPECT_EQ(back->AimPointX, c.gotX) << c.aimX;
        EXPECT_EQ(back->AimPointY, c.gotY) << c.aimY;
    }
}

TEST_F(NetGameTest, AClientAppliesTheHostsStateAndDropsUnknownNumbers) {
    BecomeClient(3);
    Receive(State(2, 1234, 567, 1300, 500));
    const TDMPlayerData& host = E->Net.NetPlayers[1];
    EXPECT_EQ(host.X, 1234);
    EXPECT_EQ(host.Y, 567);
    EXPECT_EQ(host.HullAngle, 90);
    EXPECT_EQ(host.TurretAngle, 45);
    EXPECT_EQ(host.AimPointX, 1300);
    EXPECT_EQ(host.AimPointY, 500);
    EXPECT_EQ(host.TankActive, 1);
    const TDPlayerTank& tank = E->PlayerTanks[2];
    EXPECT_EQ(tank.GetX(), 1234);
    EXPECT_EQ(tank.GetY(), 567);
    EXPECT_EQ(tank.Hull.Sprite.GetFrameIndex(), 18);
    EXPECT_EQ(tank.GetHullAngle(), 90); // its corners lie across, as drawn
    EXPECT_EQ(tank.GetTurretAngle(), 45);
    EXPECT_TRUE(tank.Solid);
    EXPECT_EQ(tank.Turret.X, 1235); // seated on the hull
    EXPECT_EQ(tank.Turret.Y, 565);

    // Player 4 is unknown here, and this machine's own number drives
    // nothing: no message moves the local tank.
    const auto before = Snapshot();
    Receive(State(4, 100, 100));
    Receive(State(3, 100, 100));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(E->PlayerTanks[1].GetX(), 1100);
}

TEST_F(NetGameTest, MessagesThatChangeNothing) {
    BecomeClient(3);
    std::vector<uint8_t> bigAngle = State(2, 500, 500);
    bigAngle[7] = 0x7F; // turret angle step 127
    std::vector<uint8_t> bigHull = State(2, 500, 500);
    bigHull[6] = 0xFE; // hull angle step 127
    const std::vector<std::vector<uint8_t>> cases = {
        bigAngle,
        bigHull,
        {2, 1, 2, 3},                    // a state cut short
        {4, 3, 1, 0, 0, 0, 0},           // a late welcome
        {0},                             // kind 0
        {9, 9, 9},                       // an unknown kind
        {5, '1', '.', '2', '.', '3'},    // a player left whom nobody knows
        {5, '1', '2', '7', '.', '0', '.', '0', '.', '1'}, // the host's own address
        {3, '3'},                        // this machine's own number
        {3, '2'},                        // the host, known already
    };
    for (const auto& m : cases) {
        const auto before = Snapshot();
        Receive(m);
        EXPECT_EQ(Snapshot(), before) << int(m[0]) << " of " << m.size();
    }
    const auto before = Snapshot();
    ReceiveMessage(*E, nullptr, 9);
    const uint8_t b = 0x85;
    ReceiveMessage(*E, &b, 0);
    ReceiveMessage(*E, &b, -1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(NetGameTest, OneByteMessagesSetThisMachinesEntry) {
    struct Case {
        uint8_t byte;
        int32_t turret;
        int16_t move, turn;
    };
    const Case cases[] = {
        {0x85, 25, 0, 0},  // turret 5 steps
        {0x80, 0, 0, 0},
        {0xC7, 355, 0, 0}, // 71 steps
        {0x19, 0, 0, 0},   // move, direction 0
        {0x18, 0, -1, 0},
        {0x1A, 0, 1, 0},
        {0x1C, 0, 0, -1},  // turn
        {0x1E, 0, 0, 1},
    };
    for (const Case& c : cases) {
        TDMPlayerData& self = E->Net.NetPlayers[0];
        self.TurretAngle = 0;
        self.RemoteMove = 0;
        self.RemoteTurn = 0;
        ReceiveMessage(*E, &c.byte, 1);
        EXPECT_EQ(self.TurretAngle, c.turret) << int(c.byte);
        EXPECT_EQ(self.RemoteMove, c.move) << int(c.byte);
        EXPECT_EQ(self.RemoteTurn, c.turn) << int(c.byte);
    }
}

TEST_F(NetGameTest, ARemoteShotFiresThatTankAtItsAimPoint) {
    E->Net.IsHost = true;
    TDMPlayerData client;
    ASSERT_EQ(AddPlayer(*E, client), 1);
    SetPlayerNumber(*E, 1, 3);
    Receive(State(3, 1300, 1200, 1350, 1100, 1));
    const TDPlayerTank& t = E->PlayerTanks[2];
    EXPECT_TRUE(t.NetMainFired);
    EXPECT_TRUE(t.ShellInFlight);
    EXPECT_EQ(t.Shells, 9);
    EXPECT_EQ(E->Net.NetPlayers[1].ShotFired, 1);
    EXPECT_EQ(E->Net.NetPlayers[1].AimPointX, 1350);
    EXPECT_EQ(E->Net.NetPlayers[1].AimPointY, 1100);
    // Without the bit nothing more is fired.
    Receive(State(3, 1300, 1200, 1350, 1100, 0));
    EXPECT_EQ(t.Shells, 9);
}

TEST_F(NetGameTest, ARemoteTankNeverRunsOutOfShells) {
    E->Net.IsHost = true;
    ASSERT_EQ(AddPlayer(*E, TDMPlayerData{}), 1);
    SetPlayerNumber(*E, 1, 3);
    TDPlayerTank& t = E->PlayerTanks[2];
    t.Shells = 0; // all this machine gave it are spent; its player has more
    Receive(State(3, 1300, 1200, 1350, 1100, 1));
    EXPECT_TRUE(t.ShellInFlight);
    EXPECT_TRUE(t.NetMainFired);
}

TEST_F(NetGameTest, PlacesAreTheLowestFreeAndKeepTheirTanks) {
    E->Net.IsHost = true;
    for (int i = 1; i <= 3; ++i) {
        TDMPlayerData p;
        p.Address = "10.0.0." + std::to_string(i);
        ASSERT_EQ(AddPlayer(*E, p), i);
        SetPlayerNumber(*E, i, uint8_t(i + 2));
        EXPECT_TRUE(E->PlayerTanks[i + 1].Solid);
    }
    EXPECT_EQ(E->Net.NetPlayerCount, 4);
    EXPECT_EQ(AddPlayer(*E, TDMPlayerData{}), -1);
    EXPECT_EQ(E->Net.NetPlayerCount, 4);
    Receive(State(5, 1800, 1800));

    // Player 3 leaves: his place and tank are free, player 5 stays on tank 4.
    RemovePlayer(*E, 1);
    EXPECT_FALSE(E->Net.InUse[1]);
    EXPECT_FALSE(E->PlayerTanks[2].Solid);
    EXPECT_EQ(E->Net.NetPlayerCount, 3);
    EXPECT_EQ(FindNetPlayer(*E, 5), 3);
    EXPECT_TRUE(E->PlayerTanks[4].Solid);
    Receive(State(5, 1810, 1790));
    EXPECT_EQ(E->PlayerTanks[4].GetX(), 1810);
    EXPECT_EQ(FindNetPlayer(*E, 3), -1);
    RemovePlayer(*E, 1); // already free
    RemovePlayer(*E, 9);
    EXPECT_EQ(E->Net.NetPlayerCount, 3);

    // The next joiner takes the freed place.
    EXPECT_EQ(AddPlayer(*E, TDMPlayerData{}), 1);
    EXPECT_TRUE(E->PlayerTanks[2].Solid);
}

TEST_F(NetGameTest, AClientLearnsOfOtherPlayersAndOfTheirLeaving) {
    BecomeClient(4);
    Receive({3, '3'});
    ASSERT_EQ(FindNetPlayer(*E, 3), 2);
    EXPECT_TRUE(E->PlayerTanks[3].Solid);
    Receive({3, '3'}); // told twice: one place
    EXPECT_EQ(E->Net.NetPlayerCount, 3);
    Receive({3, '5'});
    ASSERT_EQ(FindNetPlayer(*E, 5), 3);

    // Their relayed states drive their own tanks.
    Receive(State(3, 600, 700));
    Receive(State(5, 900, 800));
    EXPECT_EQ(E->PlayerTanks[3].GetX(), 600);
    EXPECT_EQ(E->PlayerTanks[4].GetX(), 900);

    // The host's notice of a leaver: his tank leaves the field and his place
    // is free; nobody else moves.
    Receive(State(3, 600, 700, 0, 0, 0, 0));
    EXPECT_FALSE(E->PlayerTanks[3].Solid);
    EXPECT_EQ(FindNetPlayer(*E, 3), -1);
    EXPECT_EQ(FindNetPlayer(*E, 5), 3);
    EXPECT_TRUE(E->PlayerTanks[4].Solid);
    EXPECT_EQ(FindNetPlayer(*E, 2), 1);

    // A player-left message naming a known client's address removes him.
    E->Net.NetPlayers[3].Address = "10.0.0.9";
    Receive({5, '1', '0', '.', '0', '.', '0', '.', '9'});
    EXPECT_EQ(FindNetPlayer(*E, 5), -1);
    EXPECT_FALSE(E->PlayerTanks[4].Solid);
    EXPECT_EQ(FindNetPlayer(*E, 2), 1);
}

TEST_F(NetGameTest, ANewPlayerMessageThatIsNoNumberIsReported) {
    BecomeClient(3);
    for (const std::vector<uint8_t>& m : std::vector<std::vector<uint8_t>>{
             {3, '1', '.', '2'}, {3, '2', '5', '6'}, {3, '1', '0', '0', '0'}}) {
        const auto before = Snapshot();
        try {
            Receive(m);
            ADD_FAILURE() << "no error for " << m.size() << " bytes";
        } catch (const TDNetGameError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("fucking troublezzzzzzzzz with add new player to MEEEE - ", 0), 0u)
                << e.what();
        }
        EXPECT_EQ(Snapshot(), before);
    }
    // A number up to 255 is a player, even one no game gives out.
    Receive({3, '2', '5', '5'});
    EXPECT_EQ(FindNetPlayer(*E, 255), 2);
}

TEST_F(NetGameTest, TheStartUpTableAndTheResets) {
    EXPECT_TRUE(E->Net.InUse[0]);
    EXPECT_EQ(E->Net.NetPlayers[0].PlayerNumber, 2);
    EXPECT_EQ(E->Net.NetPlayerCount, 1);
    for (int i = 1; i < kNetPlaces; ++i)
        EXPECT_FALSE(E->Net.InUse[i]);
    AddPlayer(*E, TDMPlayerData{});
    EXPECT_TRUE(E->PlayerTanks[2].Solid);
    ResetRemoteTanks(*E);
    for (int k = 2; k <= 4; ++k)
        EXPECT_FALSE(E->PlayerTanks[k].Solid);
    EXPECT_TRUE(E->PlayerTanks[1].Solid);
    ResetNetPlayers(*E);
    EXPECT_EQ(E->Net.NetPlayerCount, 1);
    EXPECT_FALSE(E->Net.InUse[1]);

    SetMapNumber(*E, 7);
    EXPECT_EQ(GetMapNumber(*E), 7);
    SetPlayerModel(*E, 4, 3);
    EXPECT_EQ(GetPlayerModel(*E, 4), 3);
    EXPECT_THROW(SetPlayerModel(*E, 5, 1), plat::RangeError);
    SetConnected(*E, true);
    EXPECT_TRUE(E->Net.ClientConnected);
}

} // namespace
