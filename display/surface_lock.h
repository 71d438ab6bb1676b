// The one way the display service locks a surface: for the scope of the
// object, the whole surface or a rectangle of it, unlocked when it goes.
#pragma once
#include "platform/display.h"

class TDSurfaceLock {
  public:
    // DDLOCK_READONLY in `flags` for a surface that is only read; `area`
    // null for the whole surface.
    explicit TDSurfaceLock(const plat::SurfacePtr& surface, uint32_t flags = plat::DDLOCK_WAIT,
                           const TRect* area = nullptr)
        : surface_(surface) {
        if (surface_) result_ = surface_->Lock(area, lock_, flags);
    }
    ~TDSurfaceLock() { Unlock(); }
    // Unlocks before the scope ends.
    void Unlock() {
        if (ok()) surface_->Unlock();
        result_ = plat::DDERR_NOTLOCKED;
    }
    TDSurfaceLock(const TDSurfaceLock&) = delete;
    TDSurfaceLock& operator=(const TDSurfaceLock&) = delete;

    bool ok() const { return result_ == plat::DD_OK; }
    plat::HRESULT result() const { return result_; }
    bool lost() const { return result_ == plat::DDERR_SURFACELOST; }
    // The first pixel locked and the bytes from one row to the next.
    uint8_t* bits() const { return static_cast<uint8_t*>(lock_.Bits); }
    int32_t pitch() const { return lock_.Pitch; }

  private:
    plat::SurfacePtr surface_;
    plat::SurfaceLock lock_;
    plat::HRESULT result_ = plat::DDERR_INVALIDOBJECT;
};
