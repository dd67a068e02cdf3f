// Runs a scope of a test with the elimination's FMA and AVX2 units on or
// off, so that both of its ways are held to the plain loop on one machine.
#pragma once

#include "analysis/gauss.h"

namespace gorva::testing {

class FmaSwitch {
public:
    explicit FmaSwitch(bool use) { UseFusedMultiplyAdd(use); }
    ~FmaSwitch() { UseFusedMultiplyAdd(true); }
    FmaSwitch(const FmaSwitch&) = delete;
    FmaSwitch& operator=(const FmaSwitch&) = delete;
};

}  // namespace gorva::testing
