// The results window: bar forces, reactions and Delta of the last solve,
// and beside that table the pictures and the node displacements of the
// truss the main window shows now.
//
// A separate tool window, created hidden at start-up and only shown and
// hidden afterwards. The table keeps nothing of its own: every showing takes
// a new snapshot of the model (FillFromModel). The other tabs follow the
// truss live: each drawing of the main window has them solve a scratch copy
// of its input (FollowTruss), so the results of the last Solve stay in the
// model untouched.
#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "analysis/displacements.h"
#include "model/truss_data.h"

class QLabel;
class QLineEdit;
class QShowEvent;
class QTabWidget;
class QTableWidget;

namespace gorva {

class DeformedShapeView;
class FactorBox;
class ForceDiagramView;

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

    // The main window has drawn the truss its boxes describe: while this
    // window is open, the live tabs solve it anew; while it is hidden, they
    // do so when it is shown. Raises nothing: a truss that cannot be solved
    // shows why in their place.
    void FollowTruss();
    // The main window could not read its boxes: until it draws a truss
    // again, the live tabs show this reason instead of the last truss.
    void BoxesUnreadable(const QString& reason);

    // EF in kN from the boxes E (MPa) and A (cm²); 0 unless both hold a
    // positive number.
    long double Stiffness() const;

protected:
    // Shown by other means than ShowResults (the system, a test): fill too.
    void showEvent(QShowEvent* event) override;

private:
    void BuildTablePage(QWidget* page);
    QWidget* BuildDisplacementsPage();
    QWidget* BuildDeformedShapePage();
    void SolveLive();
    void ShowDisplacements();
    void StiffnessEdited();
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

    QTabWidget* tabs_ = nullptr;
    ForceDiagramView* diagramView_ = nullptr;
    QTableWidget* displacementGrid_ = nullptr;
    QLineEdit* modulusBox_ = nullptr;
    QLineEdit* areaBox_ = nullptr;
    QLabel* displacementReason_ = nullptr;
    DeformedShapeView* shapeView_ = nullptr;
    FactorBox* factorBox_ = nullptr;

    // The live truss: a scratch model of the main window's input.
    std::unique_ptr<TrussData> live_;
    std::unique_ptr<EliminationSteps> steps_ = std::make_unique<EliminationSteps>();  // for the displacements
    bool live_stale_ = true;    // the main window drew while this one was hidden
    bool displaced_ = false;    // displacements_ belong to live_
    QString live_reason_;       // why there are none
    NodeDisplacements displacements_;  // EF·u, EF·v
    NodeDisplacements shown_;          // as drawn: divided by EF when it is given
};

}  // namespace gorva
