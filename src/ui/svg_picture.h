// The picture of the truss as vector graphics ("Truss.svg"): the drawing of
// the main window, line for line, through Qt SVG's generator. Needs a
// QGuiApplication (the offscreen platform will do) for the font of the node
// numbers.
#pragma once

#include <string>

#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kSvgPictureName = "Truss.svg";

// Draws the truss of `t` as the main window does, on a picture of 632 x 341
// pixels, and writes it to `path` as SVG. Sets t.Span as every drawing does.
// Raises a RunError when the file cannot be written or the model cannot be
// drawn; the file is then not created, or keeps what it held.
void WriteSvgPicture(TrussData& t, const std::string& path);

}  // namespace gorva
