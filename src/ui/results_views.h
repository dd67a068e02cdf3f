// The pictures of the results window: the force diagram and the deformed
// shape of the truss the main window shows, and the box of the deformed
// shape's magnification. Each draws straight on its widget at the widget's
// size, so it grows and shrinks with the window.
#pragma once

#include <functional>

#include <QDoubleSpinBox>
#include <QString>
#include <QWidget>

#include "analysis/displacements.h"
#include "draw/deformed_shape.h"
#include "draw/force_diagram.h"
#include "model/truss_data.h"

namespace gorva {

// The force diagram of a solved truss; a truss that could not be solved
// shows the reason instead. Hovering over a bar names it with L and S.
class ForceDiagramView : public QWidget {
    Q_OBJECT
public:
    explicit ForceDiagramView(QWidget* parent = nullptr);

    // The truss to show, solved; it must live until the next call.
    void ShowTruss(const TrussData& t);
    void ShowReason(const QString& reason);

    // The layout at the widget's present size (worked out when the size or
    // the truss changed); empty while a reason is shown.
    const ForceDiagram& Diagram();
    const QString& Reason() const { return reason_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Hover(int k, const QPoint& global);

    const TrussData* truss_ = nullptr;
    QString reason_;
    ForceDiagram diagram_;
    bool laid_out_ = false;
    int hovered_ = 0;
};

// The truss in grey and the displaced truss over it.
class DeformedShapeView : public QWidget {
    Q_OBJECT
public:
    explicit DeformedShapeView(QWidget* parent = nullptr);

    // The truss and its displacements in its units of length (EF = 1, or
    // divided by the given EF); both must live until the next call.
    void ShowShape(const TrussData& t, const NodeDisplacements& d);
    void ShowReason(const QString& reason);
    // The magnification; 0 draws the automatic one.
    void SetFactor(long double factor);
    // What the last painting drew (the factor and its caption).
    const DeformedShape& Shape() const { return shape_; }
    const QString& Reason() const { return reason_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TrussData* truss_ = nullptr;
    const NodeDisplacements* displacements_ = nullptr;
    QString reason_;
    long double factor_ = 0;
    DeformedShape shape_;
};

// The magnification of the deformed shape: a number in the window's number
// format, or «авто» at 0; its arrows step through 1, 2, 5, 10, 20, ... of
// the value shown (from the automatic one when it shows «авто»).
class FactorBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit FactorBox(QWidget* parent = nullptr);
    std::function<long double()> automatic;  // the factor «авто» stands for

    void stepBy(int steps) override;
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
};

// The next value of the series 1, 2, 5, 10, ... above x (up) or below it.
long double NextRoundFactor(long double x, bool up);

// Draws a reason in place of a picture.
void PaintReason(QWidget* widget, const QString& title, const QString& reason);

}  // namespace gorva
