/*
 * Passes each recovery step straight on to the matching method of the given service.
 */
#include "display/dd_recovery.h"

#include "display/dd_service.h"

void RecoveryReloadMapSet(TDDService& S, uint8_t MapSet) {
    S.ReloadMapSetPictures(MapSet);
}
void RecoveryRedrawPlanes(TDDService& S) {
    S.RedrawLevelPlanes();
}
void RecoveryReloadMainResources(TDDService& S) {
    S.ReloadMainPictures();
}
