// The main window: the input boxes of the truss, the menu and the picture.
//
// The boxes are the user's working copy of the input; the model is the copy
// the commands use. ControlsToModel (only at a drawing) and ModelToControls
// (at start-up and after commands that change the model) move values between
// them. Change handlers nest: a box set inside a handler runs its own handler
// at once, before the setting returns, and an error raised in a nested handler
// ends the handlers around it too, as one error of the outermost one.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "draw/truss_drawing.h"
#include "model/truss_data.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace gorva {

class TAboutBox;
class TDeflectionCheck;
class TForm2;
class TPaintBox;
class TSpinEdit;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate, which fills the model with the
    // start-up truss and draws it once.
    explicit TForm1(TrussData& model, QWidget* parent = nullptr);
    ~TForm1() override;

    void SetResultsWindow(TForm2* results) { results_ = results; }
    void SetAboutBox(TAboutBox* about) { about_ = about; }

    // The dialogs, replaceable in tests. A file dialog gives the chosen file
    // or nothing when cancelled; the input box gives the edited text after
    // OK and the initial text after Cancel.
    std::function<std::optional<QString>()> OpenDialog;
    std::function<std::optional<QString>()> SaveDialog;
    std::function<QString(const QString& caption, const QString& prompt, const QString& initial)> InputBox;
    // The files of «Отчёт PDF…» and «Рисунок SVG…», like SaveDialog.
    std::function<std::optional<QString>()> PdfDialog;
    std::function<std::optional<QString>()> SvgDialog;

    // Event handlers. Each runs as the platform runs an event: an error ends
    // it and is reported by the program's error handler.
    void FormPaint();
    void FormClick();
    // Saves the data file; false (after reporting the error) keeps the window.
    bool FormClose();
    void nsolveClick();
    void nhelpClick();
    void Open1Click();
    void Close1Click();
    void simmClick();
    void slinClick();
    void Parabola1Click();
    void Circle1Click();
    void Mizes1Click();
    void Im2MouseDown(Qt::MouseButton button, int x, int y);
    // Opens a data file as Open does once its dialog has named the file: the
    // file given on the command line, or dropped on the window.
    void OpenDataFile(const QString& path);
    // «Дополнительно»: each solves (or draws) the truss the boxes show first.
    void DeflectionCheckClick();
    void PdfReportClick();
    void SvgPictureClick();
    // The window's repaint request: a drawing whose failure is reported once,
    // not again at every repaint until the user changes something.
    void RepaintRequested();

    // The transfers between the boxes and the model. They raise on a box
    // that cannot be converted.
    void ControlsToModel();
    void ModelToControls();
    void ShowPanelRows();
    void ShowLoadRows();

    // The menu «Дополнительно», after every item the user already knows. It
    // is made when the first of its commands is added, so that an empty menu
    // never shows.
    QMenu* ExtraMenu();
    // Brings the model up to date with the boxes, as a drawing does, before a
    // command uses it; raises what the drawing raises. When no box changed
    // since the model last took them in, it does nothing.
    void SyncModelWithBoxes();

    const ScreenLayout& Layout() const { return layout_; }
    TPaintBox* PaintBox() const { return Im2; }
    TrussData& Model() { return model_; }

signals:
    // The window has closed for good (the data file was written).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildDesignedControls();
    void BuildMenu();
    void AddTakeAwayCommands();
    void FormCreate();

    void DoFormPaint();
    void DoIm2MouseDown(int x, int y);
    void DoOpen1Click();
    void DoOpenFile(const QString& path);
    void DoClose1Click();
    void DoShape(const std::function<void()>& change);
    long double AskRise();

    void CountBoxChange(TSpinEdit* box, int& count, int max);
    void SpinEditNChange();
    void SpinEditNpChange();
    void SpinEditAChange();
    void SpinEditBChange();
    void SupportBoxChange(TSpinEdit* box, int& chosen);
    void SupportsFollowN();
    void Edit1Change();
    // A box of the window: its name in messages, and the focus events that
    // select a text the program set and finish a number left half typed.
    void WatchBox(QLineEdit* box, const QString& field);
    void BoxLeft(QLineEdit* box);
    bool StillTyping(QLineEdit* box) const;

    // Runs one handler: errors of nested handlers travel to the handler
    // that set their box, and on to the outermost one, which reports them.
    void RunHandler(const std::function<void()>& body, bool repaint = false);
    // Sets the text of a box, running its handler (nested) when it changes;
    // an error of that handler is raised here.
    void SetText(QLineEdit* box, const QString& text);
    void SetText(TSpinEdit* box, const QString& text);
    void RaisePending();
    void UserChanged() { quiet_repaint_ = false; }
    void PostRepaint();

    std::optional<QString> DefaultOpenDialog();
    std::optional<QString> DefaultSaveDialog();
    QString DefaultInputBox(const QString& caption, const QString& prompt, const QString& initial);
    std::optional<QString> DefaultExportDialog(const char* name, const char* filter, const QString& file);

    TrussData& model_;
    ScreenLayout layout_;
    TForm2* results_ = nullptr;
    TAboutBox* about_ = nullptr;
    TDeflectionCheck* deflection_check_ = nullptr;  // made at its first use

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

public:
    // The controls, named as the user's documentation names them.
    QWidget* Client = nullptr;
    QGroupBox* Box1 = nullptr;
    QGroupBox* Box2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    TSpinEdit* SpinEditN = nullptr;
    TSpinEdit* SpinEditNp = nullptr;
    TSpinEdit* SpinEditA = nullptr;
    TSpinEdit* SpinEditB = nullptr;
    QLineEdit* Edit1 = nullptr;
    TPaintBox* Im2 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* nfile = nullptr;
    QAction* Open1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* nsolve = nullptr;
    QAction* nhelp = nullptr;
    QAction* simm = nullptr;
    QMenu* parab = nullptr;
    QAction* slin = nullptr;
    QAction* Parabola1 = nullptr;
    QAction* Circle1 = nullptr;
    QAction* Mizes1 = nullptr;
    QMenu* nextra = nullptr;  // «Дополнительно», see ExtraMenu()
    QAction* ncheck = nullptr;
    QAction* npdf = nullptr;
    QAction* nsvg = nullptr;

    // Made at run time; index 0 is unused so that entry i is row i.
    std::vector<QLabel*> PanelLabels;
    std::vector<QLineEdit*> LengthEdits;
    std::vector<QLineEdit*> LowerHeightEdits;
    std::vector<QLineEdit*> PostHeightEdits;
    std::vector<QLineEdit*> LoadNodeEdits;
    std::vector<QLineEdit*> LoadForceEdits;
    std::vector<QLineEdit*> LoadAngleEdits;
};

// The outer size of the main window, which fixes the paint box's width.
inline constexpr int kMainWindowWidth = 852;
inline constexpr int kMainWindowHeight = 668;

}  // namespace gorva
