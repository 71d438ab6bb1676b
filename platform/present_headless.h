// The headless presenter: no output, unpaced unless asked, keeps the last
// presented frame for captures, and carries the display's fault injection.
#pragma once
#include "platform/display.h"

namespace plat {

class HeadlessPresenter : public Presenter {
  public:
    bool Start(std::string& error) override;
    bool SetMode(int32_t width, int32_t height, int32_t bpp, std::string& error) override;
    void RestoreMode() override {}
    void Present(const FrameView& frame) override;
    DisplayFaults* Faults() override { return &faults; }

    // Holds presents to at most 60 a second, as a real display does.
    void SetPaced(bool paced) { paced_ = paced; }
    // Every live video-memory surface is lost, as when the player switches away.
    void LoseVideoSurfaces() { plat::LoseVideoSurfaces(); }

    DisplayFaults faults;

  private:
    bool paced_ = false;
    FramePacer pacer_;
};

} // namespace plat
