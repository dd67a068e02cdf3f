// The influence lines window, opened by «Линии влияния» in the main window's
// menu «Дополнительно».
//
// The window works on a snapshot of the truss taken when the command runs
// (the model is brought up to date with the boxes first), so that what it
// shows stays one truss however the main window is edited meanwhile; the
// command takes a new one. Tab «Линия влияния»: the truss as the main window
// draws it with the picked bar drawn over it, and under it that bar's
// influence line; a bar is picked by a click on it or from the list. Tab
// «Таблица»: every bar and reaction with its design forces, to copy to the
// clipboard or save as CSV. The chord and the q and P boxes take effect at
// once.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "analysis/influence.h"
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

    // The picked unknown (the solver's numbering) and picking one, as the
    // list and a click on the picture do.
    int Selected() const { return selected_; }
    void Select(int k);

    const InfluenceLines& Lines() const { return *lines_; }
    const ScreenLayout& Layout() const { return layout_; }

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
    QTableWidget* Table = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* SaveButton = nullptr;

private:
    void ChordChanged();
    void LoadsChanged();
    void PictureClicked(int x, int y);
    void Compute(LoadedChord chord);
    void FillList();
    void FillTable();
    void ShowDesign();
    void Redraw();
    // q or P from its box; nothing (and the box marked) when it is not a
    // number.
    std::optional<long double> BoxValue(QLineEdit* box) const;

    TrussData truss_;  // the snapshot: a scratch model filled by CopyInput
    std::unique_ptr<InfluenceLines> lines_;
    ScreenLayout layout_;
    int selected_ = 0;
    bool filling_ = false;
};

// Adds «Линии влияния» to the main window's menu «Дополнительно». The
// command brings the model up to date with the boxes (as a drawing does),
// then shows the window for it; an error of either is reported as the
// window's other commands report theirs.
void AddInfluenceCommand(MainWindow& form);

}  // namespace gorva
