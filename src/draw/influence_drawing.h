// The picture of the influence lines window: the truss as the main window
// draws it with one bar (or support) picked out, and under it the influence
// line of that bar on the truss's own horizontal scale, node under node.
//
// The line is drawn from the stored ordinates only, so picking another bar
// redraws without solving anything. The picture takes whatever size its
// window has: the truss is stretched to the upper part and the line fills
// the rest, and the ordinates' texts never overlap (a text with no room is
// made smaller, moved, or left out for the window to show on hover).
#pragma once

#include <string>
#include <vector>

#include "analysis/influence.h"
#include "draw/canvas.h"
#include "draw/label_placement.h"
#include "draw/truss_drawing.h"
#include "model/truss_data.h"

namespace gorva {

inline constexpr Color kHighlight{0, 0, 255};        // the picked bar
inline constexpr Color kPositiveShade{150, 180, 255};  // where the line is above 0
inline constexpr Color kNegativeShade{255, 160, 160};  // where it is below
inline constexpr Color kCrossingMark{200, 0, 0};     // where it passes through 0

// Height of the band of the influence line under the truss picture at the
// picture's first size, kPictureWidth x (kPictureHeight + kInfluencePlotHeight);
// at any other size the two parts keep these proportions.
inline constexpr int kInfluencePlotHeight = 250;

// The screen line of bar k (1..4N+1, the solver's numbering) from node to
// node; false for an unknown that is not a bar.
bool BarLine(const TrussData& t, const ScreenLayout& layout, int k, ScreenLine& line);

// The bar whose line passes within a few pixels of (x, y), the nearest one
// (the first in the numbering on a tie); 0 when there is none.
int BarAt(const TrussData& t, const ScreenLayout& layout, int x, int y);

// Draws unknown k over the finished truss picture: a bar as a broad line, Xa
// and Ya as the two rods of support A, Yb as the rod of support B.
void DrawHighlight(Canvas& c, const TrussData& t, const ScreenLayout& layout, int k);

// The text of the ordinate at position j (1..N+1) of the line, and where it
// went: a box clear of every other text, at the surface's font or a smaller
// one; or nowhere, when no such box was left.
struct OrdinateLabel {
    int position = 0;
    std::string text;
    ScreenPoint node;  // the line at the node, on the picture
    bool shown = false;
    ScreenRect rect;  // exactly the text's box at its font, when shown
    int font_pixel_size = 0;
};

// The zero line, the shaded positive and negative parts, the line itself,
// the ordinate at every node (ShownOrdinate, 4 decimals, `decimal_point`
// between the whole and the fractional digits), the zero crossings and the
// two areas, in the band of the surface from y = top to y = top + height,
// `width` wide. Node j of the chord stands at x = layout.PostX[j]. An
// ordinate's text goes beside its node, on the side the line is, else moved
// along or to the other side, else smaller; with no room at all it is left
// out. The texts are measured by the canvas, at its font size, which is
// left as it was found.
std::vector<OrdinateLabel> DrawInfluenceLine(Canvas& c, const InfluenceLines& lines, int k,
                                             const ScreenLayout& layout, int top, int width, int height,
                                             const std::string& decimal_point = ".");

// The whole picture of the window.
struct InfluencePicture {
    // The truss's nodes as drawn on this picture, for BarAt and BarLine.
    ScreenLayout layout;
    int plot_top = 0;  // where the band of the line begins
    std::vector<OrdinateLabel> labels;
};

// The picture on a surface of width x height pixels: the truss as the main
// window draws it (DrawTruss at kPictureWidth x kPictureHeight) stretched to
// the width and to the upper part of the height, unknown k picked out over
// it, and under it the band of the line, node under node, down to the foot.
// At kPictureWidth x (kPictureHeight + kInfluencePlotHeight) the truss is
// drawn pixel for pixel as the main window draws it.
InfluencePicture DrawInfluencePicture(Canvas& c, TrussData& t, const InfluenceLines& lines, int k, int width,
                                      int height, const std::string& decimal_point = ".");

// The text of an ordinate or an area as the window shows it: 4 decimals.
std::string InfluenceNumber(Float80 x, const std::string& decimal_point = ".");

}  // namespace gorva
