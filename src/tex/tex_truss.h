// The picture of the loaded truss in the TeX report: the supports, every bar
// with a hinge circle at each node, the node numbers, an arrow for every load,
// a height dimension on both sides and the panel lengths under the truss.
//
// ComputeTexNodes places the node columns in model units, FitTexPicture
// scales them into at most 300 x 150 picture units (points) with the lowest
// node at y = 0 and the leftmost at x = 0, and DrawTexTruss writes the
// picture to TexFile. The report computes the variables afresh every time;
// nothing else reads them.
#pragma once

#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/real48.h"

namespace gorva {

inline constexpr int kTexNodeCapacity = 24;
using TexNodeArray = CheckedArray<Real48, 1, kTexNodeCapacity>;

extern TexNodeArray TexX;     // x of node column i (rounded once in picture units)
extern TexNodeArray TexYLow;  // y of lower-chord node i
extern TexNodeArray TexYTop;  // y of the upper-chord node above lower node i
extern Real48 TexXMin, TexXMax, TexYMin, TexYMax;  // bounding box, model units
extern Real48 TexWidth, TexHeight;                 // model units
extern Real48 TexScale;                            // picture units per model unit

void ComputeTexNodes(const TrussData& t);
// Must follow ComputeTexNodes. A truss with every node at one height has no
// scale: the division raises "Floating point division by zero".
void FitTexPicture(const TrussData& t);
// Must follow FitTexPicture; the save boxes of the support symbols must
// already be defined in the document. A bar whose two ends round to one
// point of the picture is drawn as that point; one without length in the
// truss itself raises "Invalid floating point operation".
void DrawTexTruss(const TrussData& t);
void DrawTexDimensions(const TrussData& t);

}  // namespace gorva
