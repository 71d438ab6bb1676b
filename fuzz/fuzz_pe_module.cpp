// Resource modules from outside: headers, section table, resource tree and
// the bitmaps found in it.
#include "fuzz/fuzz_target.h"
#include "platform/bitmap.h"
#include "platform/modules.h"
#include "tools/sampledata/dib_writer.h"
#include "tools/sampledata/graphics.h"
#include "tools/sampledata/pe_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::ResourceModule m;
    std::string error;
    // A file the loader refuses ends the input here. Nothing below compares results, so this
    // target reports only a crash or what a sanitizer catches.
    if (!m.LoadImage(std::vector<uint8_t>(data, data + size), "fuzz.dat", error)) return 0;
    std::vector<std::string> names;
    if (!m.ResourceNames(plat::RT_BITMAP, names, error)) return 0;
    // An extra name sends FindBitmap down its lookup path even when the module lists no bitmaps at
    // all.
    names.push_back("missing");
    for (const std::string& name : names) {
        std::span<const uint8_t> dib;
        if (!m.FindBitmap(name, dib, error)) continue;
        plat::DecodedBitmap bmp;
        // The result is dropped because a bitmap that fails to decode is an acceptable outcome,
        // and the loop goes on to the next name.
        plat::DecodeDib(dib.data(), dib.size(), bmp, error);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    sampledata::Picture8 pic(9, 5, sampledata::kKeyIndex);
    // Taking x modulo 5 keeps the diagonal inside the five rows: x = 7 lands on row 2.
    for (int x = 0; x < 9; ++x)
        pic.Set(x, x % 5, uint8_t(x));
    const auto& pal = sampledata::GamePalette();
    std::vector<sampledata::ModuleResource> res = {
        {"Title", sampledata::WriteDib8(pic, pal, false)},
        {"Logo", sampledata::WriteDib8(pic, pal, true)},
        {"Прицел", sampledata::WriteDib24(2, 2, {0xFF00FF, 0, 0x123456, 0xFFFFFF})},
    };
    return {sampledata::WriteResourceModule(res),
            sampledata::WriteResourceModule(res, {true, true}), sampledata::BuildMainModule(9)};
}
