// The input-script reader on arbitrary text: it either takes every line or
// names the line at fault, and every event it takes is one a player could make.
#include "fuzz/fuzz_target.h"
#include "platform/options.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto events = plat::ParseScript(text, "fuzz.txt", error);
    if (!events) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        return 0;
    }
    for (const plat::InputEvent& ev : *events) {
        if (ev.frame == 0) std::abort();
        if (ev.kind == plat::InputEvent::Key && (ev.vk < 1 || ev.vk > 255)) std::abort();
        if (ev.kind == plat::InputEvent::Char && (ev.code < 1 || ev.code > 255)) std::abort();
        if (ev.kind == plat::InputEvent::Capture && ev.file.empty()) std::abort();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    const char* scripts[] = {
        "# the player selection, a name and Novice\n"
        "5 mouse -75 -70\n6 button left down\n7 button left up\n"
        "8 char 65\n9 char 200\n10 key 13 down\n11 key 13 up\n12 capture a.png\n",
        "1 key 38 down\n30 key 38 up\n31 mouse 5 -5\n32 button right down\n33 quit\n",
        "2 capture b.png # after the second frame\n\n   \n3 char 255\n",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* s : scripts) seeds.emplace_back(s, s + std::char_traits<char>::length(s));
    return seeds;
}
