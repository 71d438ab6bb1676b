// Each mission's own objects in the battle's frame: the player's shells and
// weapon impacts on the mission's targets, and the per-mission step of its
// vehicles, buildings and small rules (the truck's ammunition, the vans'
// drops, the removal of a burning van's obstacle).
#pragma once

struct TDGameEngine;
struct TDFrameSnapshot;

// The local tank's main-shell and weapon impacts of this frame on the
// current mission's enemy objects; friendly objects never take them.
void PlayerHitsMissionObjects(TDGameEngine& E, const TDFrameSnapshot& S);

// The last step of the frame: the current mission's objects move, collide,
// burn and drop what they carry.
void StepMissionObjects(TDGameEngine& E);
