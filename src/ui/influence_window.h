// The influence lines window, opened by «Линии влияния» in the main window's
// menu «Дополнительно».
//
// The window works on a snapshot of the truss taken when the command runs
// (the model is brought up to date with the boxes first), and takes a new
// one whenever the main window draws the truss anew, and when the user
// comes back to it from the main window; while the main window holds a box
// that cannot be read, a notice says that the lines are those of the last
// truss that could. Tab «Линия влияния»: the truss as the main window draws
// it with the picked bar drawn over it, and under it that bar's influence
// line, both as large as the window lets them be; a bar is picked by a
// click on it or from the list. Tab «Таблица»: every bar and reaction with
// its design forces, to copy to the clipboard (all of it, or the selection
// with Ctrl+C) or save as CSV. The chord and the q and P boxes take effect at
// once; a q or P that is no load is marked, with the reason as its hint.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "analysis/influence.h"
#include "draw/influence_drawing.h"
#include "draw/truss_drawing.h"
#include "model/truss_data.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace gorva {

class MainWindow;
class PaintBox;

class InfluenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit InfluenceWindow(QWidget* parent = nullptr);
    ~InfluenceWindow() override;

    // Takes the snapshot, computes the lines, fills the window and shows it
    // in front. Raises what the Solve command raises for the truss, before
    // anything of the window changes.
    void ShowFor(const TrussData& model);

    // The main window has drawn its truss: `drawn` when `model` holds the
    // boxes as they stand. A new truss is taken and shown; one that cannot
    // be (a box that cannot be read, a truss that cannot be solved) leaves
    // the lines as they are, with the notice saying so. Raises nothing.
    void FollowTruss(const TrussData& model, bool drawn);

    // The picked unknown (the solver's numbering) and picking one, as the
    // list and a click on the picture do.
    int Selected() const { return selected_; }
    void Select(int k);

    const InfluenceLines& Lines() const { return *lines_; }
    const ScreenLayout& Layout() const { return picture_.layout; }
    const InfluencePicture& Drawing() const { return picture_; }

    // The file dialog of «Сохранить CSV…», replaceable in tests: the chosen
    // file, or nothing when cancelled.
    std::function<std::optional<QString>()> SaveDialog;

    // The commands of the table tab.
    void CopyTable();
    void SaveTable();

    // The controls, for the tests.
    QRadioButton* LowerChord = nullptr;
    QRadioButton* UpperChord = nullptr;
    QLineEdit* LiveLoad = nullptr;  // q
    QLineEdit* Force = nullptr;     // P
    QTabWidget* Tabs = nullptr;
    PaintBox* Picture = nullptr;
    QListWidget* BarList = nullptr;
    QLabel* DesignLine = nullptr;
    QLabel* Notice = nullptr;  // the lines are not those of the main window's truss
    QTableWidget* Table = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* SaveButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ChordChanged();
    void LoadsChanged();
    void PictureClicked(int x, int y);
    void Compute(LoadedChord chord);
    void FillList();
    void FillTable();
    void ShowDesign();
    void Redraw();
    void TakeTruss(const TrussData& model);
    // q or P from its box; nothing (and the box marked, the reason as its
    // hint) when it is not a load.
    std::optional<long double> BoxValue(QLineEdit* box) const;
    // q or P for a command, which cannot go on without it: raises the reason.
    long double LoadIn(QLineEdit* box) const;
    // The hint of the ordinate left out nearest to (x, y) on the picture.
    QString HiddenLabelAt(int x, int y) const;

    TrussData truss_;  // the snapshot: a scratch model filled by CopyInput
    std::unique_ptr<InfluenceLines> lines_;
    InfluencePicture picture_;
    int selected_ = 0;
    bool filling_ = false;
};

// Adds «Линии влияния» to the main window's menu «Дополнительно». The
// command brings the model up to date with the boxes (as a drawing does),
// then shows the window for it; an error of either is reported as the
// window's other commands report theirs.
void AddInfluenceCommand(MainWindow& form);

}  // namespace gorva
