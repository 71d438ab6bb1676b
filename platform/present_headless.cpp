#include "platform/present_headless.h"

namespace plat {

bool HeadlessPresenter::Start(std::string&) {
    return true;
}

bool HeadlessPresenter::SetMode(int32_t, int32_t, int32_t, std::string&) {
    return true;
}

void HeadlessPresenter::Present(const FrameView& frame) {
    KeepFrame(frame);
    if (paced_) pacer_.Wait();
}

} // namespace plat
