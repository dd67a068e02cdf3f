// The main window: the input boxes of the truss, the menu and the picture.
//
// The boxes are the user's working copy of the input; the model is the copy
// the commands use. controlsToModel (only at a drawing) and modelToControls
// (at start-up and after commands that change the model) move values between
// them. Change handlers nest: a box set inside a handler runs its own handler
// at once, before the setting returns, and an error raised in a nested handler
// ends the handlers around it too, as one error of the outermost one.
//
// What the model has taken in when a handler ends is one step on the undo
// stack: a snapshot of the whole input (the model's input fields and every
// box's text) before and after. Undo and redo put a snapshot back as Open
// does. The caption carries the platform's mark while the truss differs from
// the file last opened or saved (or from the start-up truss).
//
// The class is spread over three files by concern:
//   main_window_layout.cpp  the controls at their fixed pixel positions
//   main_window_boxes.cpp   the change handlers of the boxes, the transfers,
//                           the engine that nests and reports handlers, and
//                           the undo steps
//   main_window.cpp         the actions and menus, the drawing and every
//                           command, the dialogs, drag and drop
// What a box accepts while the user types, and how its text becomes a
// value, are pure functions in input_rules.h.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "draw/truss_drawing.h"
#include "model/truss_data.h"

class QAction;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QUndoStack;

namespace gorva {

class AboutBox;
class DeflectionCheck;
class ResultsWindow;
class PaintBox;
class SpinBox;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window, fills the model with the start-up truss and draws
    // it once.
    explicit MainWindow(TrussData& model, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setResultsWindow(ResultsWindow* results) { results_ = results; }
    void setAboutBox(AboutBox* about) { about_ = about; }

    // The dialogs, replaceable in tests. A file dialog gives the chosen file
    // or nothing when cancelled; the input box gives the edited text after
    // OK and the initial text after Cancel.
    std::function<std::optional<QString>()> chooseOpenFile;
    std::function<std::optional<QString>()> chooseSaveFile;
    std::function<QString(const QString& caption, const QString& prompt, const QString& initial)> askText;
    // The files of «Отчёт PDF…» and «Рисунок SVG…», like chooseSaveFile.
    std::function<std::optional<QString>()> choosePdfFile;
    std::function<std::optional<QString>()> chooseSvgFile;

    // The commands and events. Each runs as the platform runs an event: an
    // error ends it and is reported by the program's error handler.
    void drawTruss();          // the boxes into the model, then the picture
    void clientAreaClicked();  // a click on a free spot of the window: draws
    // Saves the data file; false (after reporting the error) keeps the window.
    bool saveOnClose();
    void solve();
    void about();
    void open();
    void save();
    void makeSymmetric();
    void shapeLinear();
    void shapeParabola();
    void shapeCircle();
    void shapeMizes();
    void trussViewPressed(Qt::MouseButton button, int x, int y);
    // Opens a data file as Open does once its dialog has named the file: the
    // file given on the command line, or dropped on the window.
    void openDataFile(const QString& path);
    // «Дополнительно»: each solves (or draws) the truss the boxes show first.
    void deflectionCheck();
    void pdfReport();
    void svgPicture();
    // The window's repaint request: a drawing whose failure is reported once,
    // not again at every repaint until the user changes something.
    void repaintRequested();

    // The transfers between the boxes and the model. They raise on a box
    // that cannot be converted.
    void controlsToModel();
    void modelToControls();
    void showPanelRows();
    void showLoadRows();

    // The menu «Дополнительно», after every item the user already knows. It
    // is made when the first of its commands is added, so that an empty menu
    // never shows.
    QMenu* extraMenu();
    // Brings the model up to date with the boxes, as a drawing does, before a
    // command uses it; raises what the drawing raises. When no box changed
    // since the model last took them in, it does nothing.
    void syncModelWithBoxes();

    const ScreenLayout& screenLayout() const { return layout_; }
    TrussData& model() { return model_; }

    // Every change of the truss the model takes in (a box, a count, a
    // diagonal, a shape, Symmetric, Open) as one step to undo and redo.
    // Clean is the truss as last opened or saved, or at start-up.
    QUndoStack* undoStack() const { return undo_stack_; }

    // The whole input as the window holds it: the model's input fields and
    // the text of every box. Undo and redo put one back as Open does.
    struct InputState {
        std::shared_ptr<TrussData> model;  // a scratch model; only its input counts
        std::vector<QString> texts;        // every box, in boxOrder()
        int chosen_a = 1, chosen_b = 1;
        // The data file and the caption, which only the steps of Open put back.
        std::string file_name;
        QString caption;
    };
    InputState captureState() const;
    void restoreState(const InputState& state, bool with_file = false);

signals:
    // The window has closed for good (the data file was written).
    void closed();
    // After every drawing of the truss: `drawn` when the model now holds the
    // boxes as they stand, also when the drawing failed after reading them
    // (Truss.jpg could not be written); false when a box could not be read
    // (the model then keeps the last truss that could). Its receivers must
    // not raise.
    void trussChanged(bool drawn);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // main_window_layout.cpp
    void createControls();
    void showStartupTruss();
    void placeControls();
    void createInputRows();
    QLineEdit* createInputBox(QWidget* parent, const QString& name, int x, int y, int width, const QString& text,
                              const QString& hint, const QString& field);
    // main_window.cpp
    void createActions();
    void createMenus();

    void redraw();
    void flipDiagonalsAt(int x, int y);
    void doOpen();
    void loadFile(const QString& path);
    void doSave();
    void reshape(const QAction* command, const std::function<void()>& change);
    long double askRise();
    void closeWindow();

    // Undo: every box in one order, the change the model last took in, and
    // the name of the change a command is making.
    std::vector<QLineEdit*> boxOrder() const;
    void recordChange();
    // Brings the model up to date with the boxes as one step of its own;
    // false (after reporting the box) when a box cannot be read.
    bool takeTypingIn();
    void markClean();
    void showCaption(const QString& caption);
    // True where a key typed into a number box must not be typed: a chord
    // with Alt or Meta is a command (a menu's letter), never a character.
    static bool isCommandChord(const QKeyEvent* key);

    // main_window_boxes.cpp
    void countBoxChanged(SpinBox* box, int& count, int max);
    void panelCountChanged();
    void loadCountChanged();
    void supportAChanged();
    void supportBChanged();
    void supportBoxChanged(SpinBox* box, int& chosen);
    void supportsFollowPanelCount();
    void supportAngleChanged();
    // A box of the window: its name in messages, and the focus events that
    // select a text the program set and finish a number left half typed.
    void watchBox(QLineEdit* box, const QString& field);
    void boxLeft(QLineEdit* box);
    bool stillTyping(QLineEdit* box) const;

    // Runs one handler: errors of nested handlers travel to the handler
    // that set their box, and on to the outermost one, which reports them.
    void runHandler(const std::function<void()>& body, bool repaint = false);
    // Sets the text of a box, running its handler (nested) when it changes;
    // an error of that handler is raised here.
    void setBoxText(QLineEdit* box, const QString& text);
    void setBoxText(SpinBox* box, const QString& text);
    void raisePending();
    void userChanged() { quiet_repaint_ = false; }
    void postRepaint();

    std::optional<QString> defaultOpenDialog();
    std::optional<QString> defaultSaveDialog();
    QString defaultInputBox(const QString& caption, const QString& prompt, const QString& initial);
    std::optional<QString> defaultExportDialog(const char* name, const char* filter, const QString& file);

    static constexpr int kMaxHeightRows = MaxPanels + 1;

    TrussData& model_;
    ScreenLayout layout_;
    ResultsWindow* results_ = nullptr;
    AboutBox* about_ = nullptr;
    DeflectionCheck* deflection_check_ = nullptr;  // made at its first use
    QMenu* extraMenu_ = nullptr;                   // «Дополнительно», see extraMenu()

    int setting_ = 0;                 // boxes being set by a handler, innermost last
    std::exception_ptr pending_;      // error of a nested handler, on its way out
    bool quiet_repaint_ = false;      // the last drawing failed and was reported
    bool repaint_posted_ = false;
    bool centred_ = false;
    bool boxes_changed_ = false;      // a box changed since the model took them in
    QLineEdit* leaving_ = nullptr;    // the box whose half-typed number is being finished
    // The nodes of the supports as last put in their boxes (by the user, a
    // file or a command), which the boxes show as far as the truss reaches.
    int chosen_a_ = 1;
    int chosen_b_ = 1;
    bool following_n_ = false;        // the support boxes are being set for a new N

    QUndoStack* undo_stack_ = nullptr;
    std::unique_ptr<InputState> recorded_;  // the input as the last step left it
    bool restoring_ = false;                // undo or redo is putting a state back
    QString change_name_;                   // the command's name for the step it makes
    bool opening_ = false;                  // the step being made is an Open
    int typing_session_ = 0;                // a new one whenever a box loses the focus

public:
    // The controls. Their object names (object_names.h) are the same words.
    QWidget* clientArea = nullptr;
    QGroupBox* dimensionsGroup = nullptr;  // «Размеры»: the lengths and heights
    QGroupBox* countsGroup = nullptr;      // the counts, supports and support angle
    QLabel* lengthTitle = nullptr;         // "a"
    QLabel* lowerHeightTitle = nullptr;    // "h1"
    QLabel* postHeightTitle = nullptr;     // "h2"
    QLabel* loadNodeTitle = nullptr;       // "n"
    QLabel* loadForceTitle = nullptr;      // "P"
    QLabel* loadAngleTitle = nullptr;      // "Угол"
    QLabel* panelCountLabel = nullptr;     // "N"
    QLabel* loadCountLabel = nullptr;      // "Np"
    QLabel* supportALabel = nullptr;       // "A"
    QLabel* supportBLabel = nullptr;       // "B"
    QLabel* supportAngleLabel = nullptr;   // "Угол В"
    SpinBox* panelCountBox = nullptr;
    SpinBox* loadCountBox = nullptr;
    SpinBox* supportABox = nullptr;
    SpinBox* supportBBox = nullptr;
    QLineEdit* supportAngleBox = nullptr;
    PaintBox* trussView = nullptr;
    QMenuBar* mainMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* solveAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* symmetricAction = nullptr;
    QMenu* shapeMenu = nullptr;
    QAction* linearShapeAction = nullptr;
    QAction* parabolaShapeAction = nullptr;
    QAction* circleShapeAction = nullptr;
    QAction* mizesShapeAction = nullptr;
    QAction* deflectionCheckAction = nullptr;
    QAction* pdfReportAction = nullptr;
    QAction* svgPictureAction = nullptr;
    QMenu* editMenu = nullptr;             // «Правка»
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* closeAction = nullptr;        // Ctrl+Q, as the window's close button

    // Made at run time; index 0 is unused so that entry i is row i.
    std::vector<QLabel*> panelNumberLabels;
    std::vector<QLineEdit*> lengthBoxes;
    std::vector<QLineEdit*> lowerHeightBoxes;
    std::vector<QLineEdit*> postHeightBoxes;
    std::vector<QLineEdit*> loadNodeBoxes;
    std::vector<QLineEdit*> loadForceBoxes;
    std::vector<QLineEdit*> loadAngleBoxes;
};

// The outer size of the main window, which fixes the paint box's width.
inline constexpr int kMainWindowWidth = 852;
inline constexpr int kMainWindowHeight = 668;

}  // namespace gorva
