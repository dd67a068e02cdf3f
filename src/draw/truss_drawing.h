// The picture of the truss: layout, drawing and the hit test of the panels.
//
// DrawTruss fits the truss into a 600-pixel wide area with a vertical scale
// of half the horizontal one, draws chords, posts, diagonals, node numbers,
// supports and loads, and leaves the screen position of every node in a
// ScreenLayout, which the editing by mouse reads to find the panel under the
// cursor. It brings the model's derived values (Span) up to date first.
#pragma once

#include <string>
#include <vector>

#include "draw/canvas.h"
#include "model/truss_data.h"
#include "rtl/checked_array.h"
#include "rtl/real48.h"

namespace gorva {

// One entry per post; N <= MaxPanels, so at most 17 posts.
using NodeTable = CheckedArray<int, 1, MaxPanels + 1>;

struct ScreenLayout {
    int DrawWidth = 0;   // always 600
    int DrawHeight = 0;  // Box1's height less 200
    int BaseLine = 0;    // screen y of elevation 0
    Real48 MaxTop;       // highest h(i) + y(i), never below 0
    Real48 Scale;        // pixels per unit of length across; half of it upward
    int OriginX = 0;     // screen x of post 1
    NodeTable PostX;     // x of post i (its lower and its upper node)
    NodeTable LowerY;    // y of lower-chord node i
    NodeTable UpperY;    // y of the upper-chord node above post i
};

inline constexpr int kDrawWidth = 600;
// The credit line written at the foot of every picture.
inline constexpr const char* kCreditLine = "ГОРВА — расчёт плоских ферм";

// Width and height of the picture: the paint box of the start-up window, and
// the size of every "Truss.jpg".
inline constexpr int kPictureWidth = 632;
inline constexpr int kPictureHeight = 341;
inline constexpr int kBox1Height = 490;

// Fills the layout from the model, after UpdateDerived(t). Returns false when no
// scale can be formed (Span <= 0 and MaxTop = 0): there is then no truss to
// draw and every entry of the node tables is 0, so that no panel can be hit.
bool ComputeLayout(TrussData& t, ScreenLayout& layout, int box1Height);

// The screen point of node n (lower chord 1..N+1, upper chord N+2..2N+2);
// false for a node the truss does not have.
bool NodePoint(const TrussData& t, const ScreenLayout& layout, int n, ScreenPoint& p);

// The line primitive: both ends rounded to whole pixels (halves to even),
// then a move to the first and a line to the second.
void DrawLine(Canvas& c, Float80 x1, Float80 y1, Float80 x2, Float80 y2);
inline void DrawLine(Canvas& c, const ScreenLine& l) { DrawLine(c, l.x1, l.y1, l.x2, l.y2); }

// A support rod at node n whose reaction acts along `angle` degrees; nothing
// for a node outside 1..2N+2.
void DrawSupportRod(Canvas& c, const TrussData& t, const ScreenLayout& layout, int n, Float80 angle);
// A load arrow at node n pointing along `angle` degrees; nothing for a node
// outside 1..2N+2.
void DrawLoadArrow(Canvas& c, const TrussData& t, const ScreenLayout& layout, int n, Float80 angle);

// The diagonal of panel i as drawn for the direction `diag` ('\' runs from
// the upper left to the lower right, any other character as '/').
ScreenLine DiagonalLine(const ScreenLayout& layout, int i, char diag);

// The whole picture on one surface of width x height pixels: frame, layout,
// truss, credit line. `paintBox` is the window's surface, whose pen is set
// back to black at the end whichever surface is drawn (pass `surface` when
// there is no window).
void DrawTruss(Canvas& surface, Canvas& paintBox, TrussData& t, ScreenLayout& layout, int width,
               int height, int box1Height = kBox1Height);

// The panels (1..N) whose area holds the point (x, y), every comparison
// strict: between the two posts, and between the upper node of one post and
// the lower node of the other.
bool PanelHit(const ScreenLayout& layout, int i, int x, int y);
std::vector<int> HitPanels(const TrussData& t, const ScreenLayout& layout, int x, int y);

// The quick flip of panel i on the paint box: the diagonal of direction
// `diag` drawn over in white, the other one drawn in black, with the pen
// width the surface already has. Leaves the surface with a black pen.
void DrawQuickFlip(Canvas& c, const ScreenLayout& layout, int i, char diag);

// The direction a flip gives: '\' becomes '/', anything else '\'.
inline char FlippedDiag(char diag) { return diag == kBackslash ? kSlash : kBackslash; }

}  // namespace gorva
