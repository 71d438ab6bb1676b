// Fixed-bound arrays with the bounds the records declare. An index outside the
// bounds throws RangeError naming the array, so an index fault is loud instead
// of silent memory damage.
#pragma once
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace plat {

class RangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A string usable as a template argument, so that an array's declaration can
// carry its name: Array<int, 0, 35, "Life">.
template <size_t N> struct FixedName {
    char text[N]{};
    constexpr FixedName(const char (&s)[N]) { std::copy_n(s, N, text); }
};

[[noreturn]] void ThrowRangeError(const char* name, long long index, long long lo, long long hi);

template <class T, long long Lo, long long Hi, FixedName Name = "array"> struct Array {
    static_assert(Hi >= Lo, "empty array");
    static constexpr long long Low = Lo;
    static constexpr long long High = Hi;
    static constexpr size_t Count = static_cast<size_t>(Hi - Lo + 1);

    T items[Count]{};

    static constexpr bool InRange(long long i) { return i >= Lo && i <= Hi; }

    T& operator[](long long i) {
        if (!InRange(i)) ThrowRangeError(Name.text, i, Lo, Hi);
        return items[static_cast<size_t>(i - Lo)];
    }
    const T& operator[](long long i) const {
        if (!InRange(i)) ThrowRangeError(Name.text, i, Lo, Hi);
        return items[static_cast<size_t>(i - Lo)];
    }

    T* begin() { return items; }
    T* end() { return items + Count; }
    const T* begin() const { return items; }
    const T* end() const { return items + Count; }
    static constexpr size_t size() { return Count; }
    void Fill(const T& v) { std::fill(begin(), end(), v); }
};

} // namespace plat
