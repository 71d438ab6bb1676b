/*
 * Runs a recovery step through the test's function when one is set, else through the service's
 * method, choosing anew at each call.
 */
#include "tests/support/recovery_recorder.h"

#include "display/dd_recovery.h"
#include "display/dd_service.h"

namespace recovery_testing {

Steps& Replaced() {
    static Steps steps;
    return steps;
}

} // namespace recovery_testing

using recovery_testing::Replaced;

void RecoveryReloadMapSet(TDDService& S, uint8_t MapSet) {
    // An empty std::function tests false; calling it would throw, so the check comes first.
    if (Replaced().ReloadMapSet)
        Replaced().ReloadMapSet(S, MapSet);
    else
        S.ReloadMapSetPictures(MapSet);
}
void RecoveryRedrawPlanes(TDDService& S) {
    if (Replaced().RedrawPlanes)
        Replaced().RedrawPlanes(S);
    else
        S.RedrawLevelPlanes();
}
void RecoveryReloadMainResources(TDDService& S) {
    if (Replaced().ReloadMainResources)
        Replaced().ReloadMainResources(S);
    else
        S.ReloadMainPictures();
}
