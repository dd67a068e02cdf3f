// The one model of the program: the truss the user edits, the values derived
// from it, the results of the last solve and the name of the data file.
//
// Data flows: the main window's boxes -> ControlsToModel -> TrussData ->
// SolveTruss -> Solution/Delta -> the reports, the results window and the
// picture. The application owns the one model the user edits, for the whole
// run; every routine takes a model by reference. A scratch model (a data
// file read whole before it is taken, the influence lines' own truss) gets
// only the input, through CopyInput; the class itself cannot be copied.
#pragma once

#include <string>

#include "rtl/checked_array.h"
#include "rtl/real48.h"

namespace gorva {

inline constexpr int MaxPanels = 16;
inline constexpr int MaxLoads = 20;
inline constexpr int MaxEq = 4 * (MaxPanels + 1);  // 68 equations and unknowns

// Capacities of the model's arrays (the used ranges are smaller).
inline constexpr int kRealArrayCapacity = 24;
inline constexpr int kDiagCapacity = 17;

inline constexpr char kSlash = '/';
inline constexpr char kBackslash = '\\';

using RealArray = CheckedArray<Real48, 1, kRealArrayCapacity>;

struct TrussData {
    TrussData() = default;
    TrussData(const TrussData&) = delete;  // there is one model; nobody copies it
    TrussData& operator=(const TrussData&) = delete;

    // Input of the truss.
    int N = 0;                                // panels, 1..MaxPanels
    RealArray a;                              // panel lengths, 1..N
    RealArray y;                              // lower-chord node heights, 1..N+1
    RealArray h;                              // post heights, 1..N+1
    CheckedArray<char, 1, kDiagCapacity> Diag{};  // '/' or '\' per panel
    int Np = 0;                               // loads, 1..MaxLoads
    CheckedArray<int, 1, MaxLoads> LoadNode{};
    RealArray LoadForce;
    RealArray LoadAngle;                      // degrees, counter-clockwise from +X
    int SupportA = 0;                         // pinned support node
    int SupportB = 0;                         // roller support node
    Real48 SupportAngle;                      // direction of the rod at B, degrees

    // Derived values: set by UpdateDerived from the input above, which
    // whoever reads them calls first.
    int EqCount = 0;                          // 4(N+1)
    Real48 Span;                              // a(1) + ... + a(N)

    // Results of the last solve.
    int DeflNode = 0;
    CheckedArray<Real48, 1, MaxEq> BarLength;
    CheckedArray<CheckedArray<Real48, 1, 2>, 1, MaxEq> Solution;
    Real48 Delta;

    std::string DataFileName;
};

inline constexpr const char* kDefaultDataFileName = "tmpr.txt";

// Fills the input fields with the start-up truss. Sets neither EqCount nor
// DataFileName nor any result.
void SetDefaultModel(TrussData& t);

// Sets EqCount and Span from N and a. Span is stored after every term, as
// the picture, the shapes and the influence lines have always summed it.
void UpdateDerived(TrussData& t);

// Copies the input fields (everything a data file holds) from one model to
// another: used to read a file into a scratch model and take it only whole.
void CopyInput(const TrussData& from, TrussData& to);

}  // namespace gorva
