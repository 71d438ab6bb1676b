// The start-table reader on arbitrary bytes: the decode and its clamped
// counts must hold for any file, and the unit set-up built from any table
// that reads either succeeds or stops with a RangeError naming what is out
// of range (a coordinate too far out for the screen arithmetic), never
// anything worse.
#include "fuzz/fuzz_target.h"

#include "battle/level_setup.h"
#include "display/common.h"
#include "display/tables.h"
#include "engine/engine.h"
#include "tools/sampledata/units.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool tables = [] {
        BuildSinTable();
        BuildCosTable();
        BuildSquareTable();
        return true;
    }();
    (void)tables;
    static auto engine = std::make_unique<TDGameEngine>(); // too large for the stack
    TDGameEngine& E = *engine;
    std::string clamped;
    if (!DecodeUnitsData(data, size, E.UnitsData, clamped)) {
        if (size >= TDUnitsData::kFileSize) __builtin_trap();
        return 0;
    }
    // As the reader does with every table it reads.
    PullStartsWithinReach(E.UnitsData, "fuzz input");
    const TDUnitsData& D = E.UnitsData;
    if (D.nt > 31 || D.ntow > 21 || D.nm > 7) __builtin_trap();
    if (clamped.empty() != (data[4052] <= 31 && data[4053] <= 21 && data[4054] <= 7))
        __builtin_trap();
    // The reserved byte after the counts picks the mission the table is set
    // up for.
    E.Mission = uint8_t(1 + data[4055] % 10);
    E.UnitShapes = TDUnitShapes{};
    try {
        InitEnemies(E);
    } catch (const RangeError&) {
        return 0;
    }
    if (D.ntow > 21 || E.UnitShapes.TowerCount != D.ntow) __builtin_trap();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (int level = 0; level <= 10; ++level) {
        auto seed = sampledata::EncodeUnits(sampledata::SampleUnits(level));
        seed[4055] = uint8_t(level == 0 ? 0 : level - 1);
        seeds.push_back(seed);
    }
    // Every count at its byte maximum, on the missions that add towers.
    std::vector<uint8_t> full = seeds[5];
    full[4052] = full[4053] = full[4054] = 255;
    seeds.push_back(full);
    full[4055] = 5;
    seeds.push_back(full);
    return seeds;
}
