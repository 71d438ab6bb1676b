#include "platform/present_headless.h"

namespace plat {

bool HeadlessPresenter::Start(std::string&) {
    return true;
}

bool HeadlessPresenter::SetMode(int32_t, int32_t, int32_t, std::string&) {
    return true;
}

void HeadlessPresenter::Present(const FrameView& frame) {
    ShowsFrame(frame);
    // A level load's flips do not wait for the display.
    if (paced_ && !frame.NoVsync) {
        ++stats.pacedPresents;
        pacer_.Wait();
    }
}

} // namespace plat
