#include "battle/briefings.h"

#include "battle/battle.h"
#include "display/dd_service.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/sound_posting.h"

namespace {

bool InTables(int32_t Mission, int32_t Page, int32_t Last) {
    return Mission >= 1 && Mission <= 10 && Page >= 1 && Page <= Last;
}

void DrawSprite(uint8_t Surface, const TDSprite& S) {
    DDService().DrawResource(Surface, S.GetBoundsRect(), S.GetSourceRect(), 0);
}

} // namespace

void DrawOrdersOverlay(TDGameEngine& E) {
    DrawSprite(kOrdersSurface, E.Items[kOrdersItem].Sprite);
    if (E.OverlayFrames >= kOverlayFrames) {
        E.OrdersOverlay = false;
        E.OverlayFrames = 0;
        // Between overlays the page stands one past the latest orders; a
        // pause that ended the overlay keeps the page it shows.
        if (!E.Paused) E.BriefingPage = E.BriefingPage + 1;
        return;
    }
    E.OverlayFrames = E.OverlayFrames + 1;
    if (E.OverlayFrames == kOverlaySignalFrame) PostPlaySound(E, sound::Orders);
}

void RaiseOrdersOverlay(TDGameEngine& E) {
    if (E.OrdersOverlay) {
        // New orders while the last are still up: that page is done, so
        // the next one is shown from the start and none is skipped.
        if (!E.Paused) E.BriefingPage = E.BriefingPage + 1;
        E.OverlayFrames = 0;
    }
    E.OrdersOverlay = true;
}

void DrawBriefingPage(TDGameEngine& E, int32_t Mission, int32_t Page) {
    PostStopSound(E, sound::EngineRun);
    PostStopSound(E, sound::EngineIdle);
    // So the engine starts again when the game goes on.
    E.PlayerTanks[1].EngineSoundRunning = false;
    E.BriefingBoardSprite.SetFrameIndex(0);
    DrawSprite(kBriefingBoardSurface, E.BriefingBoardSprite);
    if (!InTables(Mission, Page, 3)) return;
    const TDTextPage& lines = Briefings[Mission][Page];
    for (int32_t l = 1; l <= 10; ++l) E.DrawText(70, 100 + 15 * l, lines[l], 0);
}

void DrawDebriefing(TDGameEngine& E, int32_t Mission, int32_t Page) {
    if (!InTables(Mission, Page, 3)) return;
    const TDTextPage& lines = Debriefings[Mission][Page];
    for (int32_t l = 1; l <= 8; ++l) E.DrawText(50, 40 + 15 * l, lines[l], 0);
}

void DrawMissionMessage(TDGameEngine& E, int32_t Mission, int32_t Msg) {
    if (!InTables(Mission, Msg, 10)) return;
    const TDTextPage& lines = LevelMessages[Mission][Msg];
    for (int32_t l = 1; l <= 8; ++l)
        if (!lines[l].empty()) E.DrawText(10, 20 * l, lines[l], 0);
}
