#include "ui/pdf_report.h"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QPolygon>

#include "analysis/displacements.h"
#include "analysis/moving_load.h"
#include "analysis/unknowns.h"
#include "analysis/worksheet.h"
#include "draw/deformed_shape.h"
#include "draw/force_diagram.h"
#include "draw/influence_drawing.h"
#include "draw/truss_drawing.h"
#include "draw/truss_fit.h"
#include "files/data_file.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "ui/error_report.h"
#include "ui/qt_canvas.h"
#include "ui/window_font.h"

namespace gorva {

namespace {

constexpr double kMarginMm = 15;
// From fonts-dejavu-core, which the set-up commands install: it has Cyrillic,
// Σ and the combining macron of s̄, and Qt embeds the glyphs it uses.
constexpr const char* kFontFamily = "DejaVu Sans";

constexpr double kTitleSize = 14;
constexpr double kHeadingSize = 11;
constexpr double kTextSize = 9;
constexpr double kTableSize = 8.5;
constexpr double kFooterSize = 7.5;
// The navy of the results window's headings, and a light grey under the
// header rows of the tables.
const QColor kEmphasis(0, 0, 0x80);
const QColor kHeaderShade(0xE8, 0xE8, 0xE8);

// The unit forces are small numbers: the TeX report gives them 4 decimals.
constexpr int kUnitDecimals = 4;

// The pictures of the results, in pixels of their own; each is scaled to the
// width of the page. The influence lines are the window's band, lower, so
// that several go on a page.
constexpr int kDiagramWidth = 760;
constexpr int kDiagramHeight = 440;
constexpr int kDeformedWidth = 760;
constexpr int kDeformedHeight = 360;
constexpr int kInfluenceBandHeight = 170;

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A number as the files print it (`d` decimals, without padding), with the
// report's decimal separator.
QString Fixed(long double x, int d, char sep) {
    std::string text = FormatFixed(x, 0, d);
    if (sep != '.')
        if (const std::size_t point = text.find('.'); point != std::string::npos) text[point] = sep;
    return Q(text);
}

// The report's drawings straight onto the page, as vectors: the window's
// canvas over the page's painter, with the texts at the pixel sizes the
// pictures ask for and the polygons of the arrows filled.
class PageCanvas : public QtCanvas {
public:
    PageCanvas(QPainter& painter, const QFont& font) : QtCanvas(painter, font), painter_(painter), font_(font) {
        PageCanvas::SetFontPixelSize(kDefaultFontPixelSize);
    }
    void SetFontPixelSize(int pixels) override {
        Canvas::SetFontPixelSize(pixels);
        font_.setPixelSize(pixels);
        SetFont(font_);
        painter_.setFont(font_);
    }
    void SetBrushColor(Color c) override {
        QtCanvas::SetBrushColor(c);
        brush_ = QColor(c.r, c.g, c.b);
    }
    void Polygon(const ScreenPoint* points, int count) override {
        if (count <= 0) return;
        QPolygon polygon;
        for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
        painter_.setPen(QPen(PenColor(), PenWidth()));
        painter_.setBrush(brush_);
        painter_.drawPolygon(polygon);
        MoveTo(points[0].x, points[0].y);
    }

private:
    QPainter& painter_;
    QFont font_;
    QColor brush_ = Qt::white;
};

struct Column {
    QString title;
    double width;  // points
    bool number;   // right-aligned
};

// Places the report's blocks from the top of the first page down, starting
// a new page where a block does not fit. It runs twice over the same
// content: first without a painter, only to count the pages for the footers,
// then drawing.
class ReportLayout {
public:
    ReportLayout(QPdfWriter& writer, QPainter* painter, int pages, QString footer)
        : writer_(writer), painter_(painter), pages_(pages), footer_(std::move(footer)) {
        unit_ = writer.resolution() / 72.0;
        width_ = writer.width();
        const QFontMetricsF footer_metrics(FontOf(kFooterSize), &writer);
        bottom_ = writer.height() - 2 * footer_metrics.lineSpacing();
        DrawFooter();
    }

    int Pages() const { return page_; }

    // One weight of one family in the whole report: every font the PDF
    // embeds costs a pass over all of Unicode when the file is finished, the
    // greater part of the time of a small report. Emphasis is colour.
    QFont FontOf(double points) const {
        QFont f(QString::fromLatin1(kFontFamily));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points);
        return f;
    }

    // A line of text, continued on the lines below where it is wider than
    // the page; `right` is drawn on its first line at the right margin.
    void Line(const QString& text, double points, bool emphasis = false, const QString& right = {}) {
        const QFont font = FontOf(points);
        const QFontMetricsF fm(font, &writer_);
        const double room =
            right.isEmpty() ? width_ : width_ - fm.horizontalAdvance(right) - fm.horizontalAdvance(QStringLiteral("    "));
        const QStringList lines = Wrapped(text, font, room);
        for (int i = 0; i < lines.size(); ++i) {
            Need(fm.lineSpacing());
            if (painter_) {
                painter_->setFont(font);
                painter_->setPen(emphasis ? kEmphasis : Qt::black);
                painter_->drawText(QPointF(0, y_ + fm.ascent()), lines[i]);
                if (i == 0 && !right.isEmpty())
                    painter_->drawText(QPointF(width_ - fm.horizontalAdvance(right), y_ + fm.ascent()), right);
                painter_->setPen(Qt::black);
            }
            y_ += fm.lineSpacing();
        }
    }

    void Space(double points) { y_ += points * unit_; }

    // The truss as the main window draws it, scaled to the page width.
    void Picture(TrussData& t) {
        const double scale = width_ / kPictureWidth;
        const double h = kPictureHeight * scale;
        Need(h);
        if (painter_) {
            painter_->save();
            painter_->translate(0, y_);
            painter_->scale(scale, scale);
            painter_->setClipRect(QRect(0, 0, kPictureWidth, kPictureHeight));
            // The node numbers at the window's pixel height, in the report's
            // font: one font less to embed than the window's may be.
            QFont numbers = FontOf(kTextSize);
            numbers.setPixelSize(WindowFont().pixelSize());
            QtCanvas canvas(*painter_, numbers);
            ScreenLayout layout;
            DrawTruss(canvas, canvas, t, layout, kPictureWidth, kPictureHeight, kBox1Height);
            painter_->restore();
        }
        y_ += h;
    }

    // A table under its heading (and a line that introduces it), whose header
    // row comes again on every page it runs onto. A table that fits on one
    // page is not split; the heading always stays with the first rows.
    void Table(const QString& heading, const QString& intro, const std::vector<Column>& columns,
               const std::vector<QStringList>& rows) {
        const QFont font = FontOf(kTableSize);
        const QFontMetricsF fm(font, &writer_);
        const double row_h = fm.lineSpacing() * 1.2;
        const double baseline = (row_h + fm.ascent() - fm.descent()) / 2;
        const double pad = 3 * unit_;
        double table_w = 0;
        for (const Column& c : columns) table_w += c.width * unit_;

        const double above = (6 + 2) * unit_ + QFontMetricsF(FontOf(kHeadingSize), &writer_).lineSpacing() +
                             (intro.isEmpty() ? 0 : QFontMetricsF(FontOf(kTextSize), &writer_).lineSpacing() + 3 * unit_);
        const double whole = above + (static_cast<double>(rows.size()) + 1) * row_h;
        Need(whole <= bottom_ ? whole : above + 3 * row_h);
        Space(6);
        Line(heading, kHeadingSize, true);
        Space(2);
        if (!intro.isEmpty()) {
            Line(intro, kTextSize);
            Space(3);
        }

        // The width of a number from the widths of its characters: measuring
        // it whole would shape it once more before it is drawn, and numbers
        // have no kerning.
        std::array<double, 128> advance{};
        if (painter_)
            for (char c : std::string_view("0123456789.,-")) advance[static_cast<unsigned char>(c)] = fm.horizontalAdvance(QChar::fromLatin1(c));
        auto width_of = [&](const QString& text) {
            double w = 0;
            for (const QChar c : text) {
                if (c.unicode() >= advance.size() || advance[c.unicode()] == 0) return fm.horizontalAdvance(text);
                w += advance[c.unicode()];
            }
            return w;
        };
        auto draw_row = [&](const QStringList& cells) {
            if (!painter_) return;
            painter_->setFont(font);
            double x = 0;
            for (int i = 0; i < static_cast<int>(columns.size()) && i < cells.size(); ++i) {
                const double w = columns[i].width * unit_;
                const double left = columns[i].number ? x + w - pad - width_of(cells[i]) : x + pad;
                painter_->drawText(QPointF(left, y_ + baseline), cells[i]);
                x += w;
            }
        };
        auto rule = [&] {
            if (painter_) painter_->drawLine(QPointF(0, y_), QPointF(table_w, y_));
        };
        auto header = [&] {
            QStringList titles;
            for (const Column& c : columns) titles << c.title;
            if (painter_) painter_->fillRect(QRectF(0, y_, table_w, row_h), kHeaderShade);
            draw_row(titles);
            y_ += row_h;
            rule();
        };
        header();
        for (const QStringList& r : rows) {
            if (y_ + row_h > bottom_) {
                NewPage();
                header();
            }
            draw_row(r);
            y_ += row_h;
        }
        rule();
    }

    // A drawing of w x h pixels made by `draw`, scaled to the page width,
    // under its heading and a line that introduces it (either may be empty),
    // with lines of text under it: all of it on one page.
    void Figure(const QString& heading, const QString& intro, const std::function<void(Canvas&)>& draw, int w,
                int h, const QStringList& below = {}) {
        const double text = LineHeight(kTextSize);
        const auto lines = [&](const QString& s) { return static_cast<double>(Wrapped(s, FontOf(kTextSize), width_).size()); };
        const double drawing = width_ * h / w;
        double whole = drawing;
        if (!heading.isEmpty()) whole += (6 + 2) * unit_ + LineHeight(kHeadingSize);
        if (!intro.isEmpty()) whole += lines(intro) * text + 3 * unit_;
        if (!below.isEmpty()) whole += 2 * unit_;
        for (const QString& line : below) whole += lines(line) * text;
        Need(whole);
        if (!heading.isEmpty()) {
            Space(6);
            Line(heading, kHeadingSize, true);
            Space(2);
        }
        if (!intro.isEmpty()) {
            Line(intro, kTextSize);
            Space(3);
        }
        if (painter_) {
            painter_->save();
            painter_->translate(0, y_);
            painter_->scale(width_ / w, width_ / w);
            painter_->setClipRect(QRect(0, 0, w, h));
            PageCanvas canvas(*painter_, FontOf(kTextSize));
            draw(canvas);
            painter_->restore();
        }
        y_ += drawing;
        if (!below.isEmpty()) {
            Space(2);
            for (const QString& line : below) Line(line, kTextSize);
        }
    }

private:
    double LineHeight(double points) const { return QFontMetricsF(FontOf(points), &writer_).lineSpacing(); }

    // `text` in lines no wider than `room`: broken at blanks, and inside a
    // word only where the word alone is wider.
    QStringList Wrapped(const QString& text, const QFont& font, double room) const {
        QTextLayout layout(text, font, &writer_);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            lines << text.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (lines.isEmpty()) lines << text;
        return lines;
    }

    void Need(double h) {
        if (y_ + h > bottom_ && y_ > 0) NewPage();
    }

    void NewPage() {
        if (painter_) writer_.newPage();
        ++page_;
        y_ = 0;
        DrawFooter();
    }

    void DrawFooter() {
        if (!painter_) return;
        painter_->setFont(FontOf(kFooterSize));
        const QFontMetricsF fm(FontOf(kFooterSize), &writer_);
        const double baseline = writer_.height() - fm.descent();
        const QString page = QStringLiteral("Страница %1 из %2").arg(page_).arg(pages_);
        painter_->drawText(QPointF(0, baseline), footer_);
        painter_->drawText(QPointF(width_ - fm.horizontalAdvance(page), baseline), page);
    }

    QPdfWriter& writer_;
    QPainter* painter_;
    int pages_;
    QString footer_;
    double unit_ = 1;  // device units per point
    double width_ = 0;
    double bottom_ = 0;
    double y_ = 0;
    int page_ = 1;
};

// The forces under the unit load, panel by panel as in the table above.
std::vector<QStringList> UnitForceRows(const TrussData& t, char sep) {
    const int n = t.N;
    const Unknowns u(n);
    std::vector<QStringList> rows;
    auto f = [&t, sep](int k) { return Fixed(t.Solution[k][2], kUnitDecimals, sep); };
    for (int i = 1; i <= n; ++i)
        rows.push_back({QString::number(i), f(u.LowerChord(i)), f(u.Post(i)), f(u.UpperChord(i)), f(u.Diagonal(i))});
    rows.push_back({QString::number(n + 1), QString(), f(u.Post(n + 1)), QString(), QString()});
    return rows;
}

// The dimensions and forces of "Gorva.txt", with its decimals (the last
// post's force with two).
std::vector<QStringList> ForceRows(const TrussData& t, char sep) {
    const int n = t.N;
    const Unknowns u(n);
    std::vector<QStringList> rows;
    auto f = [&t, sep](int k) { return Fixed(t.Solution[k][1], 3, sep); };
    for (int i = 1; i <= n; ++i)
        rows.push_back({QString::number(i), Fixed(t.a[i], 3, sep), Fixed(t.h[i], 3, sep), Fixed(t.y[i], 3, sep),
                        f(u.LowerChord(i)), f(u.Post(i)), f(u.UpperChord(i)), f(u.Diagonal(i))});
    rows.push_back({QString::number(n + 1), QString(), Fixed(t.h[n + 1], 3, sep), Fixed(t.y[n + 1], 3, sep), QString(),
                    Fixed(t.Solution[u.Post(n + 1)][1], 2, sep), QString(), QString()});
    return rows;
}

// The four bar columns of a force table, as in the reports.
std::vector<Column> WithBarColumns(std::vector<Column> columns) {
    for (const char* title : {"Ниж. пояс", "Стойки", "Верх. пояс", "Раскосы"})
        columns.push_back({QString::fromUtf8(title), 75, true});
    return columns;
}

std::vector<QStringList> WorksheetRows(const Worksheet& w, char sep) {
    std::vector<QStringList> rows;
    for (int r = 1; r <= w.Count; ++r) {
        const WorksheetRow& x = w.Rows[r];
        rows.push_back({Q(RowName(w, r)), Fixed(x.L, 3, sep), Fixed(x.S, 3, sep), Fixed(x.s, kUnitDecimals, sep),
                        Fixed(x.SsL, 3, sep)});
    }
    rows.push_back({QStringLiteral("Σ S·s̄·L"), QString(), QString(), QString(), Fixed(w.Sum, 6, sep)});
    return rows;
}

// What the report shows beyond the model and its solve, found once for both
// runs over the layout.
struct Results {
    Worksheet worksheet;
    NodeDisplacements displacements;
    std::unique_ptr<InfluenceLines> influence;  // null: not asked for
};

// The nodes where they stand and how far they move.
std::vector<QStringList> DisplacementRows(const TrussData& t, const NodeDisplacements& d, char sep) {
    const std::vector<ModelPoint> nodes = NodePositions(t);
    std::vector<QStringList> rows;
    for (int m = 1; m <= Unknowns(t.N).NodeCount(); ++m)
        rows.push_back({QString::number(m), Fixed(nodes[m].x, 3, sep), Fixed(nodes[m].y, 3, sep),
                        Fixed(d[m].u, 3, sep), Fixed(d[m].v, 3, sep)});
    return rows;
}

// The title block for handing the report in: the fields given, on one line.
QString TitleBlock(const PdfReportOptions& o) {
    QStringList fields;
    const struct {
        const char* label;
        const std::string& value;
    } items[] = {{"Выполнил", o.author}, {"Группа", o.group}, {"Вариант", o.variant}};
    for (const auto& item : items)
        if (!QString::fromStdString(item.value).trimmed().isEmpty())
            fields << QString::fromUtf8(item.label) + QStringLiteral(": ") + Q(item.value).trimmed();
    return fields.join(QStringLiteral("     "));
}

void ComposeResults(ReportLayout& l, TrussData& t, const Results& r, const PdfReportOptions& o) {
    const char sep = o.decimal_separator;
    ForceDiagramOptions diagram;
    diagram.mode = LabelMode::kFile;
    diagram.decimal_separator = sep;
    l.Figure(
        QStringLiteral("Диаграмма усилий"), QString(),
        [&](Canvas& c) { DrawForceDiagram(c, t, kDiagramWidth, kDiagramHeight, diagram); }, kDiagramWidth,
        kDiagramHeight);

    l.Table(QStringLiteral("Перемещения узлов"),
            QStringLiteral("При EF = 1: u — вправо, v — вверх; x, y — место узла."),
            {{QStringLiteral("Узел"), 40, true},
             {QStringLiteral("x, м"), 70, true},
             {QStringLiteral("y, м"), 70, true},
             {QStringLiteral("EF·u, кН·м"), 100, true},
             {QStringLiteral("EF·v, кН·м"), 100, true}},
            DisplacementRows(t, r.displacements, sep));
    DeformedShapeOptions shape;
    shape.decimal_separator = sep;
    l.Figure(
        QStringLiteral("Деформированная схема"), QString(),
        [&](Canvas& c) { DrawDeformedShape(c, t, r.displacements, kDeformedWidth, kDeformedHeight, shape); },
        kDeformedWidth, kDeformedHeight);

    if (!r.influence) return;
    const InfluenceLines& lines = *r.influence;
    ScreenLayout layout;
    ComputeLayout(t, layout, kBox1Height);
    const std::string point(1, sep);
    auto number = [&](long double x) { return Q(InfluenceNumber(x, point)); };
    const QString heading = QStringLiteral("Линии влияния (езда %1)")
                                .arg(lines.Chord == LoadedChord::kLower ? QStringLiteral("понизу")
                                                                        : QStringLiteral("поверху"));
    const QString intro = QStringLiteral("Расчётные усилия: постоянная нагрузка и подвижная q = %1 или P = %2.")
                              .arg(Q(FormatGeneral(o.live, sep)), Q(FormatGeneral(o.force, sep)));
    for (const bool live : {true, false}) {  // else the run time's overflow, naming neither load
        const long double load = live ? o.live : o.force;
        if (const std::string why = DesignTooLarge(lines, live, load, FormatGeneral(load, sep)); !why.empty())
            throw RunError((live ? "q: " : "P: ") + why);
    }
    for (int k = 1; k <= lines.Unknowns(); ++k) {
        const DesignForces d = Design(lines, k, o.live, o.force);
        auto node = [](int m) { return m == 0 ? QStringLiteral("—") : QString::number(m); };
        const QString design = QStringLiteral("S пост. = %1;  q: S max = %2, S min = %3;  P: S max = %4 (узел %5), "
                                              "S min = %6 (узел %7)")
                                   .arg(number(d.Dead), number(d.QMax), number(d.QMin), number(d.PMax),
                                        node(d.PMaxNode), number(d.PMin), node(d.PMinNode));
        l.Figure(
            k == 1 ? heading : QString(), k == 1 ? intro : QString(),
            [&](Canvas& c) { DrawInfluenceLine(c, lines, k, layout, 0, kPictureWidth, kInfluenceBandHeight, point); },
            kPictureWidth, kInfluenceBandHeight, {design});
        l.Space(4);
    }
}

void Compose(ReportLayout& l, TrussData& t, const Results& r, const PdfReportOptions& o, const QString& file,
             const QString& date) {
    const Worksheet& w = r.worksheet;
    const char sep = o.decimal_separator;
    const int n = t.N;
    const Unknowns u(n);
    l.Line(QStringLiteral("Расчёт фермы «%1»").arg(file), kTitleSize, true, date);
    if (const QString block = TitleBlock(o); !block.isEmpty()) l.Line(block, kTextSize);
    l.Line(QStringLiteral("Панелей: %1, нагрузок: %2; неподвижная опора в узле %3, подвижная — в узле %4")
               .arg(n)
               .arg(t.Np)
               .arg(t.SupportA)
               .arg(t.SupportB),
           kTextSize);
    l.Space(6);
    l.Picture(t);

    std::vector<QStringList> loads;
    for (int k = 1; k <= t.Np; ++k)
        loads.push_back({QString::number(k), QString::number(t.LoadNode[k]), Fixed(t.LoadForce[k], 3, sep),
                         Fixed(t.LoadAngle[k], 2, sep)});
    l.Table(QStringLiteral("Нагрузки"), QString(),
            {{QStringLiteral("№"), 30, true},
             {QStringLiteral("Узел"), 40, true},
             {QStringLiteral("F, кН"), 70, true},
             {QStringLiteral("Угол, град"), 80, true}},
            loads);

    l.Table(QStringLiteral("Размеры (м) фермы и усилия в стержнях (кН)"), QString(),
            WithBarColumns({{QStringLiteral("i"), 30, true},
                            {QStringLiteral("a(i)"), 55, true},
                            {QStringLiteral("h(i)"), 55, true},
                            {QStringLiteral("y(i)"), 55, true}}),
            ForceRows(t, sep));
    l.Space(3);
    QString diagonals;
    for (int i = 1; i <= n; ++i) diagonals += (i > 1 ? QStringLiteral(", ") : QString()) + QChar::fromLatin1(t.Diag[i]);
    l.Line(QStringLiteral("Раскосы: ") + diagonals, kTextSize);
    l.Line(QStringLiteral("Реакции опор: X%1 = %2, Y%1 = %3, Y%4 = %5 (направляющий угол опорного стержня %6°)")
               .arg(t.SupportA)
               .arg(Fixed(t.Solution[u.Xa()][1], 3, sep), Fixed(t.Solution[u.Ya()][1], 3, sep))
               .arg(t.SupportB)
               .arg(Fixed(t.Solution[u.Yb()][1], 3, sep), Fixed(t.SupportAngle, 1, sep)),
           kTextSize);

    l.Table(QStringLiteral("Усилия в стержнях от единичной силы в узле %1").arg(t.DeflNode), QString(),
            WithBarColumns({{QStringLiteral("i"), 30, true}}), UnitForceRows(t, sep));
    l.Space(3);
    const QString printed = Fixed(t.Delta, 3, sep);
    l.Line(QStringLiteral("Прогиб узла %1: %2/EF").arg(t.DeflNode).arg(printed), kTextSize, true);

    l.Table(QStringLiteral("Проверка прогиба (метод единичной нагрузки)"),
            QStringLiteral("EF·Δ = Σ S·s̄·L по всем стержням: S — усилие от нагрузок, s̄ — от единичной силы "
                           "в узле %1, L — длина.")
                .arg(t.DeflNode),
            {{QStringLiteral("Стержень"), 170, false},
             {QStringLiteral("L, м"), 70, true},
             {QStringLiteral("S, кН"), 80, true},
             {QStringLiteral("s̄"), 80, true},
             {QStringLiteral("S·s̄·L"), 90, true}},
            WorksheetRows(w, sep));
    l.Space(3);
    l.Line(SumAgreesWithPrintedDelta(w, t)
               ? QStringLiteral("Сумма совпадает с прогибом в отчётах: %1/EF.").arg(printed)
               : QStringLiteral("Сумма расходится с прогибом в отчётах (%1/EF) в последнем знаке: прогиб "
                                "округляется после каждого слагаемого.")
                     .arg(printed),
           kTextSize);

    ComposeResults(l, t, r, o);
}

}  // namespace

void WritePdfReport(TrussData& t, const std::string& path, const PdfReportOptions& options) {
    Results r;
    BuildWorksheet(t, r.worksheet);
    SolveDisplacements(t, r.displacements);
    if (options.influence) {
        r.influence = std::make_unique<InfluenceLines>();
        ComputeInfluence(t, options.chord, *r.influence);
    }
    const QString file = QFileInfo(QFile::decodeName(QByteArray::fromStdString(t.DataFileName))).fileName();
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString footer = QStringLiteral("ГОРВА — %1 — %2").arg(file, date);

    // Made in memory first: a report that fails leaves no half file behind.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Расчёт фермы «%1»").arg(file));
    writer.setCreator(QString::fromUtf8(kApplicationTitle));

    ReportLayout count(writer, nullptr, 0, footer);
    Compose(count, t, r, options, file, date);
    {
        QPainter painter;
        if (!painter.begin(&writer)) throw RunError("PDF: не удаётся начать документ");
        ReportLayout draw(writer, &painter, count.Pages(), footer);
        Compose(draw, t, r, options, file, date);
    }
    pdf.close();
    WriteWholeFile(path, pdf.data().toStdString());
}

}  // namespace gorva
