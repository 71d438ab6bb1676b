// Reads back what the unit records posted into the application's queue.
#pragma once
#include "objects/sound_messages.h"
#include "platform/app.h"

#include <vector>

namespace testing_support {

// Drains the queue and returns the wave items of the play commands in posting
// order; other messages are dropped.
inline std::vector<int> TakePlayedSounds(plat::Application& app) {
    std::vector<int> items;
    auto hook = app.OnMessage;
    app.OnMessage = [&items](plat::MSG& m) {
        if (m.message == unit_sound::WM_PLAYSOUND && m.hwnd == 0 && m.lParam == 0)
            items.push_back(int(m.wParam));
        return true;
    };
    while (app.Pending() > 0)
        app.ProcessMessages();
    app.OnMessage = hook;
    return items;
}

} // namespace testing_support
