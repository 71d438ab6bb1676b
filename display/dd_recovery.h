// The steps with which the recovery of lost surfaces rebuilds the current
// level's pictures, in the order it takes them: the map set, the planes, the
// main pictures. Resolved at link time, so that a test that watches the
// recovery links its own (tests/support/recovery_recorder.*).
#pragma once
#include <cstdint>

struct TDDService;

void RecoveryReloadMapSet(TDDService& S, uint8_t MapSet);
void RecoveryRedrawPlanes(TDDService& S);
void RecoveryReloadMainResources(TDDService& S);
