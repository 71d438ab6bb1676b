// A level's computer units and the local tank: the enemy start table read
// from its file, the tanks, towers and howitzers built from it with their
// per-model and per-mission adjustments, and the player's tank placed and
// armed for the mission.
#pragma once
#include "engine/units_data.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

struct TDGameEngine;

// A start table that cannot be read: missing, unreadable or shorter than one
// record. The text names the file (as found on disk) and its size.
class TDUnitsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// BaseDir + "\CONFIG\multi.dat" for the network game, else
// BaseDir + "\CONFIG\units0" + N + ".dat" (level 10 gives units010.dat).
std::string UnitsFileName(const std::string& BaseDir, bool Network, uint8_t N);

// Decodes one file image: the first record of a file at least one record
// long. Counts past their arrays are clamped; Clamped then describes each
// (empty when nothing was clamped). False, and Out untouched, when short.
bool DecodeUnitsData(const uint8_t* Data, size_t Size, TDUnitsData& Out, std::string& Clamped);

// Pulls every start and waypoint lying far off the field into a band round
// it, so that every distance the battle measures stays within its tables;
// each pulled point is logged as a failure naming the table as Shown.
void PullStartsWithinReach(TDUnitsData& D, const std::string& Shown);

// Reads the start table of level N, or the network table, from the folder
// BaseDir into Out. A missing or short file, and every clamped count, are
// logged as failures naming the file. False, with Why naming the file and
// its size for the player, when there is no table to use.
bool ReadUnitsFile(const std::string& BaseDir, bool Network, uint8_t N, TDUnitsData& Out,
                   std::string& Why);

// Fills UnitsData from the file of level N; raises TDUnitsFileError (with
// UnitsData untouched) when ReadUnitsFile fails.
void LoadUnitsFile(TDGameEngine& E, uint8_t N);

// Builds every computer unit of UnitsData for the current Mission, their
// collision quads, and mission 1's truck. Runs once per load: the extra
// towers of missions 5 and 6 and the moved waypoints of mission 8 are
// written into UnitsData.
void InitEnemies(TDGameEngine& E);

// Places and arms PlayerTanks[1] for mission Level (1..10; another value
// leaves the tank as it is), gives it the chosen model's look in a network
// game, resets the HUD's shown values and, in a network game, readies the
// three remote tanks.
void SetupPlayerTank(TDGameEngine& E, uint8_t Level);

// Howitzer entries 1 to 6 wait a full interval before their next shot.
void ResetHowitzerTimers(TDGameEngine& E);

// The surfaces of the local tank's hull and turret for network model M
// (0..4).
struct TDPlayerLook {
    int32_t HullSurface;
    int32_t TurretSurface;
};
TDPlayerLook PlayerLook(int32_t Model);
