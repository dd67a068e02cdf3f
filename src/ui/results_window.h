// The results window: bar forces, reactions and Delta of the last solve.
//
// A separate tool window, created hidden at start-up and only shown and
// hidden afterwards. It keeps nothing of its own: every showing takes a new
// snapshot of the model (FillFromModel).
#pragma once

#include <QWidget>

#include "model/truss_data.h"

class QLabel;
class QLineEdit;
class QShowEvent;
class QTableWidget;

namespace gorva {

class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ResultsWindow(TrussData& model, QWidget* parent = nullptr);
    // Fills the window from the model (FillFromModel), shows it and brings it to
    // the front, also when it is already open. A run-time error of the fill
    // (a model whose N or EqCount lies beyond the tables) reaches the caller
    // before anything is shown.
    void ShowResults();

    // The window's number text: 4 decimals after rounding to 10 significant
    // digits, with the regional decimal separator.
    static QString ResultText(long double x);

protected:
    // Shown by other means than ShowResults (the system, a test): fill too.
    void showEvent(QShowEvent* event) override;

private:
    void PlaceControls();
    void FillFromModel();
    void SetCell(int row, int col, const QString& text);

    TrussData& model_;
    bool filled_for_show_ = false;

    QTableWidget* forceGrid_ = nullptr;
    QLabel* reactionsLine_ = nullptr;
    QLabel* reactionsTitle_ = nullptr;
    QLabel* deltaTitle_ = nullptr;
    QLineEdit* deltaBox_ = nullptr;
};

}  // namespace gorva
