/*
 * Text past 255 bytes is cut without notice, so the count fits the length byte.
 */
#include "engine/player_records.h"

#include <algorithm>
#include <cstring>

void TDShortString::Assign(std::string_view Text) {
    std::memset(Chars, 0, sizeof Chars);
    size_t n = std::min(Text.size(), sizeof Chars);
    std::memcpy(Chars, Text.data(), n);
    Length = static_cast<uint8_t>(n);
}
