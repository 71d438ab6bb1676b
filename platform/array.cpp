/*
 * Formats a failed index as text like "Life: index 36 outside 0..35" and throws RangeError.
 */
#include "platform/array.h"

namespace plat {

void ThrowRangeError(const char* name, long long index, long long lo, long long hi) {
    throw RangeError(std::string(name) + ": index " + std::to_string(index) + " outside " +
                     std::to_string(lo) + ".." + std::to_string(hi));
}

} // namespace plat
