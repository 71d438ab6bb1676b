/*
 * Converts both texts to UTF-8 once, then picks one way out: recording mode stores and prints
 * them, otherwise SDL shows a box. The flag and the list are shared, unlocked globals, so
 * recording must be switched on before the first message to be captured.
 */
#include "platform/msgbox.h"

#include "platform/text.h"

#include <SDL.h>
#include <cstdio>

namespace plat {

namespace {
bool g_recorded = false;
std::vector<RecordedMessageBox> g_boxes;
} // namespace

void SetMessageBoxesRecorded(bool recorded) { g_recorded = recorded; }
const std::vector<RecordedMessageBox>& RecordedMessageBoxes() { return g_boxes; }
void ClearRecordedMessageBoxes() { g_boxes.clear(); }

void ShowMessageBox(const std::string& gameCaption, const std::string& gameText) {
    // The window system takes UTF-8; game texts may be code page 1251.
    const std::string caption = DisplayText(gameCaption);
    const std::string text = DisplayText(gameText);
    if (g_recorded) {
        g_boxes.push_back({caption, text});
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    // Without the video subsystem, or when SDL returns nonzero, control falls through to standard
    // error.
    if (SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) ==
            0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace plat
