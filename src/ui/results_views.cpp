/*
 * Shows the computed results in Qt widgets, drawing through a QtCanvas over each widget's own
 * painter. Each view holds either a pointer to a truss or a reason text, and ShowTruss/ShowShape
 * or ShowReason switch between these and schedule a repaint. The force diagram caches its layout
 * so that painting and hover hit-tests share one layout. FactorBox reads and writes its number
 * with RealIn/RealText in the window's decimal separator, and its arrows step through
 * NextRoundFactor.
 */
#include "ui/results_views.h"

#include <cmath>
#include <exception>

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "ui/input_rules.h"
#include "ui/qt_canvas.h"

namespace gorva {

namespace {

constexpr int kReasonMargin = 12;

}  // namespace

// White background, then title and reason on two lines, centred and word-wrapped inside a 12-pixel
// margin.
void PaintReason(QWidget* widget, const QString& title, const QString& reason) {
    QPainter p(widget);
    p.fillRect(widget->rect(), Qt::white);
    p.setPen(QColor(kCompressionColor.r, kCompressionColor.g, kCompressionColor.b));
    p.drawText(widget->rect().adjusted(kReasonMargin, kReasonMargin, -kReasonMargin, -kReasonMargin),
               Qt::AlignCenter | Qt::TextWordWrap, title + QLatin1Char('\n') + reason);
}

// ---------------------------------------------------------------------------

ForceDiagramView::ForceDiagramView(QWidget* parent) : QWidget(parent) {
    // Tracking sends move events without a pressed button, which the hover hints need; the opaque
    // flag stops Qt clearing the background before paintEvent.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void ForceDiagramView::ShowTruss(const TrussData& t) {
    // Only the pointer is kept. Clearing laid_out_ forces Diagram() to lay out again, and Hover(0)
    // drops any hint of the previous truss.
    truss_ = &t;
    reason_.clear();
    laid_out_ = false;
    Hover(0, {});
    update();
}

void ForceDiagramView::ShowReason(const QString& reason) {
    truss_ = nullptr;
    reason_ = reason;
    diagram_ = {};
    laid_out_ = false;
    Hover(0, {});
    update();
}

const ForceDiagram& ForceDiagramView::Diagram() {
    if (truss_ == nullptr) return diagram_;
    // A new layout is computed when the truss changed or the widget's size differs from the cached
    // one.
    if (!laid_out_ || diagram_.width != width() || diagram_.height != height()) {
        // Measured with the font the painting writes in.
        const QtCanvas measure(static_cast<QImage*>(nullptr), font());
        ForceDiagramOptions options;
        options.mode = LabelMode::kScreen;
        options.decimal_separator = DecimalSeparator();
        diagram_ = LayOutForceDiagram(*truss_, measure, width(), height(), options);
        laid_out_ = true;
    }
    return diagram_;
}

void ForceDiagramView::paintEvent(QPaintEvent*) {
    if (truss_ == nullptr) {
        PaintReason(this, QStringLiteral("Ферму рассчитать нельзя:"), reason_);
        return;
    }
    // Painting the cached layout keeps the drawn bars where ForceBarAt looks for them.
    const ForceDiagram& d = Diagram();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QtCanvas canvas(p, font());
    canvas.SetTextInPenColor(true);
    DrawForceDiagram(canvas, d);
}

void ForceDiagramView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // With no truss the hover goes to 0, which hides any hint.
    Hover(truss_ ? ForceBarAt(Diagram(), at.x(), at.y()) : 0, event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ForceDiagramView::leaveEvent(QEvent* event) {
    Hover(0, {});
    QWidget::leaveEvent(event);
}

void ForceDiagramView::Hover(int k, const QPoint& global) {
    // Moving within one bar keeps the same k and returns here, so the hint is not shown again on
    // every move.
    if (k == hovered_) return;
    hovered_ = k;
    if (k == 0 || truss_ == nullptr) {
        setToolTip(QString());
        QToolTip::hideText();
        return;
    }
    const QString hint = QString::fromStdString(ForceBarHint(*truss_, k, DecimalSeparator()));
    // Set also as the widget's tooltip, so Qt's own tooltip event shows the same text.
    setToolTip(hint);
    QToolTip::showText(global, hint, this);
}

// ---------------------------------------------------------------------------

DeformedShapeView::DeformedShapeView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void DeformedShapeView::ShowShape(const TrussData& t, const NodeDisplacements& d) {
    truss_ = &t;
    displacements_ = &d;
    reason_.clear();
    update();
}

void DeformedShapeView::ShowReason(const QString& reason) {
    truss_ = nullptr;
    displacements_ = nullptr;
    reason_ = reason;
    shape_ = {};
    update();
}

void DeformedShapeView::SetFactor(long double factor) {
    factor_ = factor;
    update();
}

void DeformedShapeView::paintEvent(QPaintEvent*) {
    if (truss_ == nullptr) {
        PaintReason(this, QStringLiteral("Перемещения найти нельзя:"), reason_);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QtCanvas canvas(p, font());
    canvas.SetTextInPenColor(true);
    DeformedShapeOptions options;
    options.factor = factor_;
    options.decimal_separator = DecimalSeparator();
    // Kept so that Shape() reports what this painting actually used, such as the automatic factor.
    shape_ = DrawDeformedShape(canvas, *truss_, *displacements_, width(), height(), options);
}

// ---------------------------------------------------------------------------

long double NextRoundFactor(long double x, bool up) {
    // Zero, negative, NaN or infinite input gives 1 going up and 0 going down.
    if (!(x > 0) || !std::isfinite(x)) return up ? 1 : 0;
    constexpr long double kSeries[] = {1, 2, 5};
    const long double slack = 1e-9L;
    // The search starts one decade below x: for x = 3, log10 gives 0.477, floor 0, so decade =
    // 0.1. Going up, 0.1, 0.2, 0.5, 1 and 2 are not above 3, and 5 is returned. The slack makes a
    // value a hair above 2 count as 2, so stepping up from it gives 5.
    long double decade = std::pow(10.0L, std::floor(std::log10(x)) - 1);
    if (up) {
        for (;; decade *= 10)
            for (long double m : kSeries)
                if (m * decade > x * (1 + slack)) return m * decade;
    }
    // Going down, the search starts one decade above x: for x = 3, decade = 10 tries 50, 20 and
    // 10, then 5, then 2, and 2 is returned. From x = 1 it returns 0.5.
    decade *= 100;
    for (;; decade /= 10)
        for (int i = 2; i >= 0; --i)
            if (kSeries[i] * decade < x * (1 - slack)) return kSeries[i] * decade;
}

FactorBox::FactorBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(15);  // the value is never rounded to the box's decimals
    setRange(0, 1e15);
    setSpecialValueText(QStringLiteral("авто"));
    setValue(0);
    // valueChanged fires on Enter or focus loss, not on each keystroke, so the view is not
    // repainted mid-typing.
    setKeyboardTracking(false);
}

void FactorBox::stepBy(int steps) {
    // «авто» (0) steps from the automatic factor, or from 1 when no callback is set. With an
    // automatic 3.7, one step up gives 5; two steps down give 2, then 1.
    long double v = value() > 0 ? value() : (automatic ? automatic() : 1);
    for (; steps > 0; --steps) v = NextRoundFactor(v, true);
    for (; steps < 0; ++steps) v = NextRoundFactor(v, false);
    // A result of 0 leaves the value unchanged.
    if (v > 0) setValue(static_cast<double>(v));
}

// Both arrows stay enabled, even at «авто» where the minimum would otherwise disable stepping
// down.
QAbstractSpinBox::StepEnabled FactorBox::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

QString FactorBox::textFromValue(double value) const {
    if (value <= 0) return specialValueText();
    return RealText(value, DecimalSeparator());
}

// Unreadable, non-positive or infinite text reads as 0, that is «авто».
double FactorBox::valueFromText(const QString& text) const {
    if (text.trimmed() == specialValueText()) return 0;
    try {
        const long double v = RealIn(text.trimmed(), DecimalSeparator());
        return v > 0 && std::isfinite(v) ? static_cast<double>(v) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

QValidator::State FactorBox::validate(QString& text, int&) const {
    const QString t = text.trimmed();
    // Empty text or a beginning of «авто» is intermediate until the whole word is typed.
    if (t.isEmpty() || specialValueText().startsWith(t)) return t == specialValueText() ? QValidator::Acceptable : QValidator::Intermediate;
    if (RealStillTyped(t, DecimalSeparator())) return QValidator::Intermediate;
    try {
        const long double v = RealIn(t, DecimalSeparator());
        if (!std::isfinite(v) || v < 0) return QValidator::Invalid;
        // Zero is intermediate rather than invalid, because a decimal such as 0,5 starts with it.
        return v > 0 ? QValidator::Acceptable : QValidator::Intermediate;
    } catch (const std::exception&) {
        return QValidator::Invalid;
    }
}

}  // namespace gorva
