// The force diagram: the solved truss with every bar coloured by the sign of
// its force and drawn the broader the larger the force, the forces written
// beside the bars, the reactions at A and the rod force at B as arrows, and
// a legend. It fits any picture size, so the window redraws it as it is
// resized; the same layout goes to the SVG file.
//
// The layout is worked out first (LayOutForceDiagram) and drawn after
// (DrawForceDiagram); the window keeps the layout for the hover over a bar.
// Forces are read from Solution[k][1] and lengths from BarLength[k], as the
// last solve left them; the geometry from the input fields.
#pragma once

#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/label_placement.h"
#include "model/truss_data.h"
#include "rtl/float80.h"

namespace gorva {

inline constexpr Color kTensionColor{0, 80, 200};
inline constexpr Color kCompressionColor{200, 30, 30};
inline constexpr Color kZeroForceColor{150, 150, 150};
inline constexpr Color kReactionColor{0, 120, 0};
inline constexpr Color kLeaderColor{120, 120, 120};

inline constexpr int kThinnestBar = 1;
inline constexpr int kBroadestBar = 8;

enum class LabelMode {
    // A label that finds no free place is left out: the window names the
    // bar under the mouse instead.
    kScreen,
    // A file has no mouse: every bar whose force is not 0 is labelled, in a
    // smaller font, further along the bar, or off it with a leader line.
    kFile,
};

struct ForceDiagramOptions {
    LabelMode mode = LabelMode::kScreen;
    char decimal_separator = '.';  // the user's on screen, '.' in files
    int font_pixel_size = kDefaultFontPixelSize;
};

// One text of the picture: a force, a reaction or a legend entry.
struct DiagramLabel {
    std::string text;
    ScreenRect rect;  // exactly the text's box at its font
    int font_pixel_size = 0;
    Color color;
    bool leader = false;  // drawn off its bar, with a line back to it
    ScreenLine leader_line;
};

struct DiagramBar {
    int k = 0;  // the unknown's number
    ScreenLine line;
    Float80 force = 0;
    bool zero = false;  // prints as 0.000 (or -0.000)
    Color color;
    int width = kThinnestBar;
    int label = -1;  // index into ForceDiagram::labels; -1: not labelled
};

struct DiagramArrow {
    int k = 0;             // Xa, Ya or Yb
    bool drawn = false;    // no arrow for a reaction that prints as 0
    ScreenPoint tail, head;  // the head at the node: the force on the truss
    int label = -1;
};

struct ForceDiagram {
    int width = 0, height = 0;
    Float80 scale = 0;  // pixels per unit of length
    std::vector<DiagramBar> bars;       // bar k at [k - 1]
    std::vector<DiagramArrow> reactions;  // Xa, Ya, Yb
    std::vector<DiagramLabel> labels;
    std::vector<ScreenLine> legend_samples;  // one short line per colour
    std::vector<Color> legend_colors;
};

// The force as every drawing writes it: 3 decimals, as the text report,
// with `decimal_separator` for the point.
std::string ForceText(Float80 force, char decimal_separator = '.');
// True when the force prints as 0.000 or -0.000.
bool PrintsAsZero(Float80 force);
// The pen width for |force| against the largest |force| of the truss:
// kThinnestBar..kBroadestBar, never smaller for a larger force.
int ForceLineWidth(Float80 force, Float80 largest);

// The layout on a picture of width x height pixels; `measure` answers the
// sizes of the texts (the canvas it will be drawn on).
ForceDiagram LayOutForceDiagram(const TrussData& t, const Canvas& measure, int width, int height,
                                const ForceDiagramOptions& options = {});
// Draws a layout on a surface of its size: white ground, bars, arrows,
// leader lines, texts, legend. Leaves the surface with a thin black pen, a
// white brush and the font at its default size.
void DrawForceDiagram(Canvas& c, const ForceDiagram& d);
// Both.
ForceDiagram DrawForceDiagram(Canvas& c, const TrussData& t, int width, int height,
                              const ForceDiagramOptions& options = {});

// The bar under (x, y): its label, else the nearest line within a few
// pixels beyond its half width; 0 when there is none.
int ForceBarAt(const ForceDiagram& d, int x, int y);
// The hover text of bar k: its name as in the reports, L and S.
std::string ForceBarHint(const TrussData& t, int k, char decimal_separator = '.');

}  // namespace gorva
