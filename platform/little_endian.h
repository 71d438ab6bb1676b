// Numbers as the game's files and messages store them: little-endian, whatever
// the machine's own order. Every reader and writer of outside bytes uses these.
#pragma once
#include <cstdint>

namespace plat {

inline uint16_t ReadLE16(const uint8_t* P) {
    return static_cast<uint16_t>(P[0] | (P[1] << 8));
}
inline uint32_t ReadLE32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
inline int32_t ReadLE32Signed(const uint8_t* P) {
    return static_cast<int32_t>(ReadLE32(P));
}
inline void WriteLE16(uint8_t* P, uint16_t V) {
    P[0] = static_cast<uint8_t>(V);
    P[1] = static_cast<uint8_t>(V >> 8);
}
inline void WriteLE32(uint8_t* P, uint32_t V) {
    for (int i = 0; i < 4; ++i)
        P[i] = static_cast<uint8_t>(V >> (8 * i));
}

} // namespace plat
