// The results window: bar forces, reactions and Delta of the last solve.
//
// A separate tool window, created hidden at start-up and only shown and
// hidden afterwards. It keeps nothing of its own: every showing takes a new
// snapshot of the model (FormShow).
#pragma once

#include <QWidget>

#include "model/truss_data.h"

class QLabel;
class QLineEdit;
class QShowEvent;
class QTableWidget;

namespace gorva {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TrussData& model, QWidget* parent = nullptr);
    // Fills the window from the model (FormShow), shows it and brings it to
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
    void FormCreate();
    void FormShow();
    void SetCell(int row, int col, const QString& text);

    TrussData& model_;
    bool filled_for_show_ = false;

    QTableWidget* otv = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
};

}  // namespace gorva
