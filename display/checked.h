// Narrowing of 64-bit intermediate results back into the records' 32-bit
// fields. A value that does not fit is a loud RangeError naming the step,
// never a silently wrapped coordinate.
#pragma once
#include "display/common.h"

#include <cstdint>
#include <limits>
#include <string>

inline int32_t CheckedInt32(int64_t value, const char* what) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw RangeError(std::string(what) + ": " + std::to_string(value) +
                         " does not fit 32 bits");
    return static_cast<int32_t>(value);
}

// A sprite sheet's number of columns or rows, a byte.
inline uint8_t CheckedGridCount(int64_t value, const char* what) {
    if (value < 0 || value > 255)
        throw RangeError(std::string(what) + ": " + std::to_string(value) +
                         " is not a frame count (0..255)");
    return static_cast<uint8_t>(value);
}

inline uint32_t CheckedUInt32(int64_t value, const char* what) {
    if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
        throw RangeError(std::string(what) + ": " + std::to_string(value) +
                         " does not fit 32 bits");
    return static_cast<uint32_t>(value);
}
