#include "shell/net_framing.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(uint8_t Kind, const std::string& S) {
    Bytes b(1 + S.size(), Kind);
    for (size_t i = 0; i < S.size(); ++i)
        b[1 + i] = static_cast<uint8_t>(S[i]);
    return b;
}

// Every kind the game's peers send or parse, with the neighbours that end a
// number or an address: a state, the welcome, a new player, a player left,
// the three one-byte kinds.
const std::vector<Bytes>& Messages() {
    static const std::vector<Bytes> m = {
        {2, 0xDC, 0x05, 0x00, 0x19, 0x23, 0x12, 0x80, 0x85},
        {4, 3, 1, 2, 0, 0, 0},
        Text(3, "4"),
        {0x85},
        Text(5, "192.168.1.20"),
        {0x19},
        {0x1E},
        Text(3, "255"),
        {2, 0, 0, 0, 0, 0, 0, 0, 0},
        Text(5, ""),
        {4, 10, 3, 4, 4, 4, 4},
        {0xFF},
        Text(5, std::string(255, '7')),
        {2, 1, 2, 3, 4, 5, 6, 7, 8},
    };
    return m;
}

Bytes Stream(const std::vector<Bytes>& Messages) {
    Bytes s;
    for (const Bytes& m : Messages)
        s.insert(s.end(), m.begin(), m.end());
    return s;
}

std::vector<Bytes> Drain(TDNetReassembler& R) {
    std::vector<Bytes> out;
    Bytes m;
    while (R.Next(m))
        out.push_back(m);
    return out;
}

// Feeds the stream in the given pieces, taking messages after each.
std::vector<Bytes> Cut(const Bytes& S, const std::vector<size_t>& Cuts) {
    TDNetReassembler r;
    std::vector<Bytes> out;
    size_t at = 0;
    for (size_t c : Cuts) {
        EXPECT_TRUE(r.Feed(S.data() + at, c - at));
        for (Bytes& m : Drain(r))
            out.push_back(m);
        at = c;
    }
    EXPECT_TRUE(r.Feed(S.data() + at, S.size() - at));
    for (Bytes& m : Drain(r))
        out.push_back(m);
    EXPECT_EQ(r.Unread(), 0u);
    return out;
}

TEST(NetReassembler, EverySplitAndMergeGivesTheSameMessages) {
    const Bytes s = Stream(Messages());
    // One piece, all merged.
    EXPECT_EQ(Cut(s, {}), Messages());
    // Two pieces, cut at every byte boundary.
    for (size_t c = 1; c < s.size(); ++c)
        EXPECT_EQ(Cut(s, {c}), Messages()) << "cut at " << c;
    // One byte at a time.
    std::vector<size_t> each;
    for (size_t c = 1; c < s.size(); ++c)
        each.push_back(c);
    EXPECT_EQ(Cut(s, each), Messages());
    // Pieces of random sizes.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<size_t> cuts;
        for (size_t c = 0;;) {
            c += 1 + rng() % 20;
            if (c >= s.size()) break;
            cuts.push_back(c);
        }
        EXPECT_EQ(Cut(s, cuts), Messages()) << "round " << round;
    }
}

TEST(NetReassembler, NoiseIsSkippedAndTextsEndWhereTheyMust) {
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Bytes> messages;
        size_t unread;
    };
    const std::vector<Case> cases = {
        {"noise around messages", {0, 1, 6, 0x20, 0x7F, 0x85, 0x17, 0x18}, {{0x85}, {0x18}}, 0},
        {"an address ends at a byte that cannot be part of it",
         Text(5, "10.0.0.1-"), {Text(5, "10.0.0.1")}, 0},
        {"an address waits for the byte after it", Text(5, "10.0.0.1"), {}, 9},
        {"a text of 255 ends at once", Text(3, std::string(256, '1')),
         {Text(3, std::string(255, '1'))}, 0},
        {"a kind byte ends the text before it",
         {3, '3', 3, '4', 2, 0, 0, 0, 0, 0, 0, 0, 0},
         {Text(3, "3"), Text(3, "4"), {2, 0, 0, 0, 0, 0, 0, 0, 0}}, 0},
        {"a partial state waits", {2, 1, 2, 3}, {}, 4},
        {"a partial welcome waits", {0x85, 4, 1, 2}, {{0x85}}, 3},
    };
    for (const Case& c : cases) {
        TDNetReassembler r;
        ASSERT_TRUE(r.Feed(c.stream.data(), c.stream.size()));
        EXPECT_EQ(Drain(r), c.messages) << c.what;
        EXPECT_EQ(r.Unread(), c.unread) << c.what;
    }
}

TEST(NetReassembler, APeerThatSendsFasterThanItIsServedIsRefused) {
    TDNetReassembler r;
    // An endless state: one kind byte, then bytes that never finish it
    // cannot pile up, since a state is whole after nine. A flood of whole
    // messages left unserved can.
    Bytes flood(9 * 1000);
    for (size_t i = 0; i < flood.size(); i += 9)
        flood[i] = 2;
    size_t fed = 0;
    while (fed + flood.size() <= TDNetReassembler::kMaxUnread) {
        ASSERT_TRUE(r.Feed(flood.data(), flood.size()));
        fed += flood.size();
    }
    EXPECT_FALSE(r.Feed(flood.data(), flood.size()));
    EXPECT_EQ(r.Unread(), fed);
    // Serving them makes room again, and the order is kept.
    Bytes m;
    size_t taken = 0;
    while (r.Next(m))
        ++taken;
    EXPECT_EQ(taken, fed / 9);
    EXPECT_TRUE(r.Feed(flood.data(), flood.size()));
    EXPECT_FALSE(r.Feed(nullptr, TDNetReassembler::kMaxUnread + 1));
}

} // namespace
