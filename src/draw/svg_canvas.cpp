/*
 * SvgCanvas turns each drawing call into SVG element text appended to body_. Each element is
 * styled by the current pen colour, pen width and brush. MoveTo, LineTo and Polygon keep the
 * current point in x_, y_ so that successive LineTo calls chain into a polyline. Document wraps
 * body_ in the XML header and the svg root sized to the canvas, and can be called at any point.
 * ForcesSvg draws the force diagram onto a fresh canvas in file label mode and returns the
 * finished text.
 */
#include "draw/svg_canvas.h"

#include <cmath>
#include <cstdio>

namespace gorva {

namespace {

std::string Int(int v) { return std::to_string(v); }

}  // namespace

std::string SvgColor(Color c) {
    char text[8];
    // Eight characters hold the '#', six hex digits and the terminating zero.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Bytes other than these four pass through unchanged, so multi-byte UTF-8 characters stay
    // whole.
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

SvgCanvas::SvgCanvas(int width, int height) : w_(width), h_(height) {}

void SvgCanvas::LineTo(int x, int y) {
    body_ += "<line x1=\"" + Int(x_) + "\" y1=\"" + Int(y_) + "\" x2=\"" + Int(x) + "\" y2=\"" + Int(y) +
             "\" stroke=\"" + SvgColor(pen_) + "\" stroke-width=\"" + Int(width_) +
             "\" stroke-linecap=\"round\"/>\n";
    // The end becomes the current point, so the next LineTo continues from here.
    x_ = x, y_ = y;
}

void SvgCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    // The pen's outline runs along the inside of the corner just outside.
    body_ += "<rect x=\"" + Int(x1) + "\" y=\"" + Int(y1) + "\" width=\"" + Int(x2 - x1) + "\" height=\"" +
             Int(y2 - y1) + "\" fill=\"" + SvgColor(brush_) + "\" stroke=\"" + SvgColor(pen_) +
             "\" stroke-width=\"" + Int(width_) + "\"/>\n";
}

void SvgCanvas::TextOut(int x, int y, const std::string& text) {
    const int size = FontPixelSize();
    const TextExtent e = TextSize(text, size);
    // The ground box is measured by TextSize at the current font, so it covers exactly the box the
    // caller measured when placing the text.
    body_ += "<rect x=\"" + Int(x) + "\" y=\"" + Int(y) + "\" width=\"" + Int(e.width) + "\" height=\"" +
             Int(e.height) + "\" fill=\"" + SvgColor(brush_) + "\"/>\n";
    // An SVG text's y is its baseline, while TextOut's y is the top of the box, so y is moved down
    // by the font's ascent at this size.
    const int baseline = y + static_cast<int>(std::lround(size * kDejaVuAscent));
    body_ += "<text x=\"" + Int(x) + "\" y=\"" + Int(baseline) + "\" font-size=\"" + Int(size) + "\" fill=\"" +
             SvgColor(pen_) + "\">" + XmlEscaped(text) + "</text>\n";
}

void SvgCanvas::Polygon(const ScreenPoint* points, int count) {
    // An empty polygon writes nothing and leaves the current point where it was.
    if (count <= 0) return;
    std::string list;
    for (int i = 0; i < count; ++i) {
        if (i > 0) list += ' ';
        list += Int(points[i].x) + "," + Int(points[i].y);
    }
    body_ += "<polygon points=\"" + list + "\" fill=\"" + SvgColor(brush_) + "\" stroke=\"" + SvgColor(pen_) +
             "\" stroke-width=\"" + Int(width_) + "\"/>\n";
    // After a polygon the current point is its first vertex.
    x_ = points[0].x, y_ = points[0].y;
}

std::string SvgCanvas::Document() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Int(w_) + "\" height=\"" + Int(h_) +
           "\" viewBox=\"0 0 " + Int(w_) + " " + Int(h_) +
           "\" font-family=\"DejaVu Sans, sans-serif\">\n" + body_ + "</svg>\n";
}

std::string ForcesSvg(const TrussData& t, int width, int height, char decimal_separator) {
    SvgCanvas svg(width, height);
    ForceDiagramOptions options;
    options.mode = LabelMode::kFile;
    options.decimal_separator = decimal_separator;
    DrawForceDiagram(svg, t, width, height, options);
    return svg.Document();
}

}  // namespace gorva
