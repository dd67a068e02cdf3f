// A drawing surface for the tests of the pictures: it keeps every line,
// rectangle, polygon and text drawn on it, with the pen, brush and font size
// of the moment. Text is measured as the default surface measures it.
#pragma once

#include <string>
#include <vector>

#include "draw/canvas.h"
#include "draw/truss_drawing.h"

namespace gorva::testing {

class RecordingCanvas : public Canvas {
public:
    enum class Kind { kLine, kRect, kText, kPolygon };
    struct Op {
        Kind kind;
        Color pen;
        int width;
        Color brush;
        ScreenLine at;
        std::string text;
        int font = 0;                     // the font's pixel size, for a text
        std::vector<ScreenPoint> points;  // the corners, for a polygon
    };

    void SetPenColor(Color c) override {
        pen_ = c;
        ++pen_colour_sets;
    }
    void SetPenWidth(int w) override { width_ = w; }
    void SetBrushColor(Color c) override { brush_ = c; }
    void MoveTo(int x, int y) override { x_ = x, y_ = y; }
    void LineTo(int x, int y) override {
        ops.push_back({Kind::kLine, pen_, width_, brush_, {x_, y_, x, y}, {}, 0, {}});
        x_ = x, y_ = y;
    }
    void Rectangle(int x1, int y1, int x2, int y2) override {
        ops.push_back({Kind::kRect, pen_, width_, brush_, {x1, y1, x2, y2}, {}, 0, {}});
    }
    void TextOut(int x, int y, const std::string& text) override {
        ops.push_back({Kind::kText, pen_, width_, brush_, {x, y, x, y}, text, FontPixelSize(), {}});
    }
    void Polygon(const ScreenPoint* points, int count) override {
        ops.push_back({Kind::kPolygon, pen_, width_, brush_, {}, {}, 0, {points, points + count}});
        if (count > 0) x_ = points[0].x, y_ = points[0].y;
    }

    std::vector<ScreenLine> Lines(Color pen) const {
        std::vector<ScreenLine> out;
        for (const Op& op : ops)
            if (op.kind == Kind::kLine && op.pen == pen) out.push_back(op.at);
        return out;
    }
    int Count(Kind kind) const {
        int n = 0;
        for (const Op& op : ops) n += op.kind == kind;
        return n;
    }
    bool HasText(int x, int y, const std::string& text) const {
        for (const Op& op : ops)
            if (op.kind == Kind::kText && op.at.x1 == x && op.at.y1 == y && op.text == text) return true;
        return false;
    }

    std::vector<Op> ops;
    int pen_colour_sets = 0;

private:
    Color pen_ = kBlack;  // a fresh surface: thin black pen, white brush
    int width_ = 1;
    Color brush_ = kWhite;
    int x_ = 0, y_ = 0;
};

}  // namespace gorva::testing
