// Fixed-capacity arrays indexed from a lower bound (1 for the model's arrays),
// every index checked. An index outside the bounds raises "Range check error",
// so no routine can read or write outside a table, whatever the input.
#pragma once

#include <array>

#include "rtl/errors.h"

namespace gorva {

template <class T, int Lo, int Hi>
class CheckedArray {
    static_assert(Lo <= Hi);

public:
    static constexpr int kLow = Lo;
    static constexpr int kHigh = Hi;

    T& operator[](int i) { return data_[Offset(i)]; }
    const T& operator[](int i) const { return data_[Offset(i)]; }

    static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }
    void Fill(const T& v) { data_.fill(v); }

    // Unchecked access for code that has already proved its bounds (the
    // solver's inner loops run over 1..EqCount after checking EqCount once).
    T& Unchecked(int i) { return data_[static_cast<std::size_t>(i - Lo)]; }
    const T& Unchecked(int i) const { return data_[static_cast<std::size_t>(i - Lo)]; }

private:
    static std::size_t Offset(int i) {
        if (!InRange(i)) RaiseRangeCheck();
        return static_cast<std::size_t>(i - Lo);
    }
    std::array<T, Hi - Lo + 1> data_{};
};

}  // namespace gorva
