// A display in exclusive 640 by 480 mode on the headless presenter, at the
// depth the test is parameterised with (8 or 16).
#pragma once
#include "platform/display.h"
#include "platform/present_headless.h"
#include "tests/support/scoped_globals.h"

#include <gtest/gtest.h>
#include <memory>

class HeadlessDisplayTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        presenter = std::make_shared<plat::HeadlessPresenter>();
        plat::SetPresenter(presenter);
        ASSERT_EQ(plat::CreateDisplay(dd), plat::DD_OK);
        ASSERT_EQ(dd->SetCooperativeLevel(1, plat::DDSCL_FULLSCREEN | plat::DDSCL_EXCLUSIVE),
                  plat::DD_OK);
        ASSERT_EQ(dd->SetDisplayMode(640, 480, GetParam()), plat::DD_OK);
    }
    void TearDown() override { dd.reset(); }

    // An off-screen surface of the display's depth.
    plat::SurfacePtr Plain(int32_t w, int32_t h, uint32_t extraCaps = 0) {
        plat::SurfaceDesc d;
        d.Flags = plat::DDSD_CAPS | plat::DDSD_WIDTH | plat::DDSD_HEIGHT;
        d.Caps = plat::DDSCAPS_OFFSCREENPLAIN | extraCaps;
        d.Width = w;
        d.Height = h;
        plat::SurfacePtr s;
        EXPECT_EQ(dd->CreateSurface(d, s), plat::DD_OK);
        return s;
    }

    // The primary surface with its one back buffer.
    plat::SurfacePtr Primary() {
        plat::SurfaceDesc d;
        d.Flags = plat::DDSD_CAPS | plat::DDSD_BACKBUFFERCOUNT;
        d.Caps = plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_FLIP | plat::DDSCAPS_COMPLEX;
        d.BackBufferCount = 1;
        plat::SurfacePtr s;
        EXPECT_EQ(dd->CreateSurface(d, s), plat::DD_OK);
        return s;
    }

    testing_support::ScopedGlobals globals; // first: put back last
    std::shared_ptr<plat::HeadlessPresenter> presenter;
    plat::DisplayPtr dd;
};
