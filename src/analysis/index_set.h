// A set of row or column numbers of the joint equations, one bit each: the
// elimination's record of where values other than 0 may stand.
#pragma once

#include <bit>
#include <cstdint>

#include "model/truss_data.h"

namespace gorva {

// Numbers 0..MaxEq.
class IndexSet {
public:
    static constexpr int kNone = MaxEq + 1;  // First() of the empty set

    void Add(int k) { bits_[k >> 6] |= Bit(k); }
    void Remove(int k) { bits_[k >> 6] &= ~Bit(k); }
    // The first index, or kNone.
    int First() const {
        if (bits_[0] != 0) return std::countr_zero(bits_[0]);
        return bits_[1] != 0 ? 64 + std::countr_zero(bits_[1]) : kNone;
    }
    // The indices greater than k, k in 0..MaxEq.
    IndexSet Above(int k) const {
        IndexSet s = *this;
        if (k < 64) {
            s.bits_[0] &= ~std::uint64_t{0} << k << 1;
        } else {
            s.bits_[0] = 0;
            s.bits_[1] &= ~std::uint64_t{0} << (k - 64) << 1;
        }
        return s;
    }
    // The indices up to k, k in 0..MaxEq.
    IndexSet UpTo(int k) const {
        IndexSet s = *this;
        if (k < 64) {
            s.bits_[0] &= ~(~std::uint64_t{0} << k << 1);
            s.bits_[1] = 0;
        } else {
            s.bits_[1] &= ~(~std::uint64_t{0} << (k - 64) << 1);
        }
        return s;
    }
    IndexSet operator|(const IndexSet& o) const {
        IndexSet s = *this;
        s.bits_[0] |= o.bits_[0];
        s.bits_[1] |= o.bits_[1];
        return s;
    }
    // f(k) for every k, in increasing order.
    template <class F>
    void ForEach(F&& f) const {
        for (int w = 0; w < 2; ++w)
            for (std::uint64_t b = bits_[w]; b != 0; b &= b - 1) f(64 * w + std::countr_zero(b));
    }

private:
    static_assert(MaxEq < 128);
    static std::uint64_t Bit(int k) { return std::uint64_t{1} << (k & 63); }
    std::uint64_t bits_[2] = {0, 0};
};

}  // namespace gorva
