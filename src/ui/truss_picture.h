// The picture of a truss as a JPEG file, without a window: for the batch
// command's --picture. Needs a QGuiApplication (the offscreen platform will
// do) for the font of the node numbers.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

// Draws the truss of `t` as the main window does, on a fresh white picture of
// 632 x 341 pixels, and writes it to `path` as "Truss.jpg" is written. Sets
// t.Span as every drawing does. Raises a RunError when the file cannot be
// written (or the model cannot be drawn).
void WriteTrussPicture(TrussData& t, const std::string& path);

}  // namespace gorva
