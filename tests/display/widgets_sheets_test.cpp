// The sample data's widget sheets against the widgets that address them:
// every part of every widget kind, in every state, takes a cell that lies on
// its sheet and shows something, and the states look different.
#include "display/widgets.h"

#include "platform/bitmap.h"
#include "platform/modules.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/graphics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::DeterministicPlatform;

plat::DecodedBitmap Sheet(const char* module, const char* name) {
    plat::ResourceModule m;
    std::string error;
    EXPECT_TRUE(m.Load((testing_support::SampleData() / "DATA" / "GFX" / module).string(), error))
        << error;
    std::span<const uint8_t> data;
    plat::DecodedBitmap bmp;
    EXPECT_TRUE(m.FindBitmap(name, data, error)) << error;
    EXPECT_TRUE(plat::DecodeDib(data.data(), data.size(), bmp, error)) << error;
    return bmp;
}

// The pixels of a source rectangle, which must lie on the sheet.
std::vector<uint8_t> Pixels(const plat::DecodedBitmap& bmp, const TRect& r) {
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, bmp.Width);
    EXPECT_LE(r.Bottom, bmp.Height);
    std::vector<uint8_t> px;
    for (int y = std::max(0, r.Top); y < std::min(bmp.Height, r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x < std::min(bmp.Width, r.Right); ++x)
            px.push_back(bmp.Pixels[size_t(y) * bmp.Width + x]);
    return px;
}

bool ShowsSomething(const std::vector<uint8_t>& px) {
    for (uint8_t p : px)
        if (p != sampledata::kKeyIndex) return true;
    return false;
}

TEST(WidgetSheets, WindowPartsTakeDrawnCells) {
    DeterministicPlatform platform;
    const plat::DecodedBitmap dialogs = Sheet("CONTROLS.DAT", "DIALOGS");
    const plat::DecodedBitmap pergament = Sheet("SYSTEM.DAT", "Pergament");
    for (uint8_t style : {0, 1}) {
        SCOPED_TRACE(int(style));
        TDWindow w{};
        w.Init(220, 180, 210, 185, style);
        const plat::DecodedBitmap& sheet = style == 0 ? dialogs : pergament;
        std::vector<std::vector<uint8_t>> corners;
        for (int i = 1; i <= 5; ++i) {
            std::vector<uint8_t> px = Pixels(sheet, w.GetPartSrcRect(i));
            EXPECT_TRUE(ShowsSomething(px)) << "part " << i;
            if (i > 1) corners.push_back(px);
        }
        // The body is opaque: it fills the whole window.
        for (uint8_t p : Pixels(sheet, w.GetPartSrcRect(1)))
            ASSERT_NE(p, sampledata::kKeyIndex);
        // Each corner is drawn for its own corner.
        for (size_t a = 0; a < corners.size(); ++a)
            for (size_t b = a + 1; b < corners.size(); ++b)
                EXPECT_NE(corners[a], corners[b]) << a + 2 << " and " << b + 2;
    }
}

TEST(WidgetSheets, ButtonsAndCheckBoxesTakeDrawnCells) {
    DeterministicPlatform platform;
    const plat::DecodedBitmap dialogs = Sheet("CONTROLS.DAT", "DIALOGS");
    for (uint8_t style : {0, 1}) {
        TDButton b{};
        b.Init(247, 195, style);
        for (int i = 1; i <= 2; ++i)
            EXPECT_TRUE(ShowsSomething(Pixels(dialogs, b.GetPartSrcRect(i))))
                << "style " << int(style) << " part " << i;
    }
    TDCheckBox c{};
    c.Init(120, 200);
    const std::vector<uint8_t> off = Pixels(dialogs, c.GetSrcRect());
    c.SetChecked(true);
    const std::vector<uint8_t> on = Pixels(dialogs, c.GetSrcRect());
    EXPECT_TRUE(ShowsSomething(off));
    EXPECT_NE(on, off) << "a checked box looks checked";
}

TEST(WidgetSheets, EditBoxStatesLookDifferent) {
    DeterministicPlatform platform;
    const plat::DecodedBitmap sheet = Sheet("SYSTEM.DAT", "EditBox");
    TDEditBox e{};
    e.Init(245, 170, 7, 21);
    e.SetText("Name");
    SetWidgetVisible(e, true);
    auto look = [&] {
        std::vector<std::vector<uint8_t>> parts;
        for (int k = 1; k <= 3; ++k) {
            parts.push_back(Pixels(sheet, e.GetPartSrcRect(k)));
            EXPECT_TRUE(ShowsSomething(parts.back())) << k;
        }
        return parts;
    };
    const auto normal = look();
    e.HitTest(250, 180);
    const auto lit = look();
    SetWidgetHover(e, true);
    e.Click();
    const auto editing = look();
    EXPECT_NE(normal, lit);
    EXPECT_NE(lit, editing);
    EXPECT_NE(normal, editing);
    // The three pieces differ, so the box has two ends and a middle.
    EXPECT_NE(normal[0], normal[1]);
    EXPECT_NE(normal[1], normal[2]);
}

} // namespace
