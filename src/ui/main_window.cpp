// The main window's actions and menus, its drawing and editing on the
// drawing, every command, the file dialogs and drag and drop. The boxes and
// their handlers are in main_window_boxes.cpp, the controls' places in
// main_window_layout.cpp.
#include "ui/main_window.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>

#include "draw/jpeg_writer.h"
#include "files/data_file.h"
#include "files/solve_pipeline.h"
#include "model/shapes.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "analysis/solve.h"
#include "ui/about_box.h"
#include "ui/deflection_check.h"
#include "ui/error_report.h"
#include "ui/influence_window.h"
#include "ui/input_rules.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui/pdf_report.h"
#include "ui/pdf_title_dialog.h"
#include "ui/qt_canvas.h"
#include "ui/results_window.h"
#include "ui/spin_box.h"
#include "ui/svg_picture.h"
#include "ui/window_font.h"

namespace gorva {

using namespace names;

namespace {

// The off-screen bitmap: 32-bit pixels paint fastest, and libjpeg-turbo takes
// their rows as they are (the padding byte is skipped); the JPEG is 24-bit
// colour either way.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr QImage::Format kBitmapFormat = QImage::Format_RGB32;
constexpr PixelLayout kBitmapLayout = PixelLayout::kBgrx32;
#else
constexpr QImage::Format kBitmapFormat = QImage::Format_RGB888;
constexpr PixelLayout kBitmapLayout = PixelLayout::kRgb24;
#endif

// The file dialogs' filters, in the notation "description|patterns|...".
const char* const kOpenDialogFilter = "Gorva files (*.txt)|*.txt|All files (*.*)|*.*";
const char* const kSaveDialogFilter = "Zoza files (*.txt)|*.txt|All files (*.*)|*.*";

std::string LocalFileName(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString DisplayFileName(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

// "Text (*.a)|*.a|Other (*.*)|*.*" -> one filter per pair: the description,
// which the dialog shows, then the patterns in brackets, which it keeps to
// itself (HideNameFilterDetails). "*.*" means every file, as in the filters'
// own notation; Qt's "*.*" would pass only names with a dot.
QStringList NameFilters(const char* filter) {
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

// Runs a file dialog on the first of `filter`'s filters. Of several files
// chosen only the first counts; nullopt when the user cancels.
std::optional<QString> ChosenFile(QFileDialog& dialog, const char* filter) {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

QString Plain(const QString& caption) { return QString(caption).remove(QLatin1Char('&')); }

}  // namespace

MainWindow::MainWindow(TrussData& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    setFont(WindowFont());
    setAcceptDrops(true);  // a data file dropped anywhere on the window
    undo_stack_ = new QUndoStack(this);
    createControls();
    createActions();
    createMenus();
    runHandler([this] { showStartupTruss(); });
    // The start-up truss is where undo ends, and it counts as saved: it is
    // what closing the window writes if nothing changes.
    recorded_ = std::make_unique<InputState>(captureState());
    connect(undo_stack_, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
}

MainWindow::~MainWindow() = default;

// ---------------------------------------------------------------------------
// Actions and menus

void MainWindow::createActions() {
    auto action = [this](const char* name, const char* caption, void (MainWindow::*slot)()) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    openAction = action(kOpenAction, "&Open", &MainWindow::open);
    saveAction = action(kSaveAction, "&Save", &MainWindow::save);
    solveAction = action(kSolveAction, "&Solve", &MainWindow::solve);
    helpAction = action(kHelpAction, "&Help", &MainWindow::about);
    symmetricAction = action(kSymmetricAction, "S&ymmetric", &MainWindow::makeSymmetric);
    linearShapeAction = action(kLinearShapeAction, "&Linear", &MainWindow::shapeLinear);
    parabolaShapeAction = action(kParabolaShapeAction, "&Parabola", &MainWindow::shapeParabola);
    circleShapeAction = action(kCircleShapeAction, "&Circle", &MainWindow::shapeCircle);
    mizesShapeAction = action(kMizesShapeAction, "&Mizes", &MainWindow::shapeMizes);
    deflectionCheckAction = action(kDeflectionCheckAction, "&Проверка прогиба", &MainWindow::deflectionCheck);
    pdfReportAction = action(kPdfReportAction, "&Отчёт PDF…", &MainWindow::pdfReport);
    svgPictureAction = action(kSvgPictureAction, "&Рисунок SVG…", &MainWindow::svgPicture);
    closeAction = action(kCloseAction, "Close", &MainWindow::closeWindow);

    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    solveAction->setShortcut(QKeySequence(Qt::Key_F9));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Closing has no menu item of its own (the window's close button is
    // it); the shortcut belongs to the window.
    addAction(closeAction);

    undoAction = undo_stack_->createUndoAction(this, QStringLiteral("&Отменить"));
    undoAction->setObjectName(kUndoAction);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = undo_stack_->createRedoAction(this, QStringLiteral("&Повторить"));
    redoAction->setObjectName(kRedoAction);
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Numbers typed since the last drawing are the latest change: they are
    // taken in as a step first, or undo and redo would write over them.
    disconnect(undoAction, &QAction::triggered, undo_stack_, &QUndoStack::undo);
    disconnect(redoAction, &QAction::triggered, undo_stack_, &QUndoStack::redo);
    connect(undoAction, &QAction::triggered, this, [this] {
        if (takeTypingIn()) undo_stack_->undo();
    });
    connect(redoAction, &QAction::triggered, this, [this] {
        if (takeTypingIn()) undo_stack_->redo();
    });
}

bool MainWindow::takeTypingIn() {
    // Only what the user typed: a box the program set along with the last
    // step (a support that followed the panel count) is part of that step.
    if (!recorded_) return true;
    const std::vector<QLineEdit*> boxes = boxOrder();
    bool typed = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) typed = typed || boxes[i]->text() != recorded_->texts[i];
    if (!typed) return true;
    bool taken = false;
    runHandler([this, &taken] {
        syncModelWithBoxes();
        taken = true;
    });
    return taken;
}

// Solve, Help and Symmetric stand on the menu bar itself, as commands.
// Every menu and item has its letter (Alt+letter), none twice in one menu.
void MainWindow::createMenus() {
    mainMenu = menuBar();
    mainMenu->setObjectName(kMenuBar);
    fileMenu = mainMenu->addMenu("&File");
    fileMenu->setObjectName(kFileMenu);
    fileMenu->addAction(openAction);
    fileMenu->addAction(saveAction);
    mainMenu->addAction(solveAction);
    mainMenu->addAction(helpAction);
    mainMenu->addAction(symmetricAction);
    shapeMenu = mainMenu->addMenu("Sh&ape");
    shapeMenu->setObjectName(kShapeMenu);
    shapeMenu->addAction(linearShapeAction);
    shapeMenu->addAction(parabolaShapeAction);
    shapeMenu->addAction(circleShapeAction);
    shapeMenu->addAction(mizesShapeAction);
    // «Правка» after the menus the user knows, so that none of them moves,
    // and before «Дополнительно», which stays last.
    editMenu = mainMenu->addMenu(QStringLiteral("&Правка"));
    editMenu->setObjectName(kEditMenu);
    editMenu->addAction(undoAction);
    editMenu->addAction(redoAction);
    AddInfluenceCommand(*this);
    extraMenu()->addAction(deflectionCheckAction);
    extraMenu()->addAction(pdfReportAction);
    extraMenu()->addAction(svgPictureAction);
    // Its own file adds «Линии влияния»; its letter is given here, with the
    // others of the menu in view.
    for (QAction* a : extraMenu_->actions())
        if (a->objectName() == QLatin1String(kInfluenceAction)) a->setText(QStringLiteral("&Линии влияния"));
}

QMenu* MainWindow::extraMenu() {
    if (!extraMenu_) {
        extraMenu_ = mainMenu->addMenu(QStringLiteral("&Дополнительно"));
        extraMenu_->setObjectName(kExtraMenu);
    }
    return extraMenu_;
}

// ---------------------------------------------------------------------------
// The window's events

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the source is not kept waiting
    // while a message about a bad file is open.
    const QString path = urls.first().toLocalFile();
    QMetaObject::invokeMethod(this, [this, path] { openDataFile(path); }, Qt::QueuedConnection);
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        if (QWindow* w = windowHandle()) w->installEventFilter(this);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (saveOnClose()) {
        event->accept();
        emit closed();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------
// Drawing

void MainWindow::redraw() {
    bool read = false;
    try {
        controlsToModel();
        read = true;
        boxes_changed_ = false;
        if (results_) results_->FollowTruss();
        const int w = trussView->width(), h = trussView->height();
        QImage bitmap(w, h, kBitmapFormat);
        bitmap.fill(Qt::white);
        QtCanvas& box = trussView->Canvas();
        {
            QtCanvas canvas(&bitmap, trussView->font());
            DrawTruss(canvas, box, model_, layout_, w, h, dimensionsGroup->height());
        }
        // The frame's fill wipes only what lies inside it; a truss drawn past
        // the frame (a negative length) must not stay beside it on screen.
        trussView->Wipe();
        DrawTruss(box, box, model_, layout_, w, h, dimensionsGroup->height());
        trussView->Flush();
        WriteJpeg(kPictureFileName, w, h, bitmap.constBits(), static_cast<std::size_t>(bitmap.bytesPerLine()),
                  kBitmapLayout);
        quiet_repaint_ = false;
    } catch (...) {
        trussView->Flush();
        quiet_repaint_ = true;
        // Only a box that cannot be read leaves the model behind the boxes;
        // a picture that cannot be written does not.
        if (!read && results_) results_->BoxesUnreadable(ErrorText(std::current_exception()));
        emit trussChanged(read);
        throw;
    }
    emit trussChanged(true);
}

void MainWindow::drawTruss() { runHandler([this] { redraw(); }); }
void MainWindow::syncModelWithBoxes() {
    if (boxes_changed_) redraw();
}
void MainWindow::clientAreaClicked() { runHandler([this] { redraw(); }); }
void MainWindow::repaintRequested() { runHandler([this] { redraw(); }, true); }

// ---------------------------------------------------------------------------
// Editing on the drawing

void MainWindow::trussViewPressed(Qt::MouseButton, int x, int y) {
    runHandler([this, x, y] { flipDiagonalsAt(x, y); });
}

void MainWindow::flipDiagonalsAt(int x, int y) {
    // The node tables must match the boxes: a press on a picture that the
    // boxes no longer describe, or cannot describe, flips nothing.
    syncModelWithBoxes();
    recordChange();
    change_name_ = QStringLiteral("смена диагонали");
    QtCanvas& box = trussView->Canvas();
    for (int i : HitPanels(model_, layout_, x, y)) {
        DrawQuickFlip(box, layout_, i, model_.Diag[i]);
        model_.Diag[i] = FlippedDiag(model_.Diag[i]);
    }
    trussView->Flush();
    redraw();
}

// ---------------------------------------------------------------------------
// Menu commands

void MainWindow::solve() {
    runHandler([this] {
        syncModelWithBoxes();
        RunSolveCommand(model_);
        if (results_) results_->ShowResults();
    });
}

void MainWindow::about() {
    runHandler([this] {
        if (!about_) return;
        about_->show();
        about_->raise();
        about_->activateWindow();
    });
}

void MainWindow::open() { runHandler([this] { doOpen(); }); }

void MainWindow::doOpen() {
    const std::optional<QString> chosen = chooseOpenFile ? chooseOpenFile() : defaultOpenDialog();
    if (!chosen) return;
    loadFile(*chosen);
}

void MainWindow::openDataFile(const QString& path) { runHandler([this, path] { loadFile(path); }); }

void MainWindow::loadFile(const QString& path) {
    // Undone, Open gives the boxes back as they are now, with numbers typed
    // since the last drawing; the model is as that drawing left it.
    InputState before = captureState();
    // The reader takes the file whole or not at all: on a failure the model
    // and DataFileName stay as they were.
    OpenTrussFile(model_, LocalFileName(QFileInfo(path).absoluteFilePath()));
    change_name_ = QStringLiteral("Open ") + QFileInfo(path).fileName();
    // The file's supports are the chosen ones now: a node remembered from
    // before would otherwise take their place as the file's N is shown,
    // unnoticed where a support box already shows the file's node.
    chosen_a_ = model_.SupportA;
    chosen_b_ = model_.SupportB;
    // Once read, the file is the one closing writes, even when the drawing
    // that shows it fails (a picture file that cannot be written): the
    // caption and the step to undo must name it all the same.
    std::exception_ptr drawing;
    try {
        modelToControls();
        redraw();
    } catch (...) {
        drawing = std::current_exception();
    }
    showCaption(DisplayFileName(model_.DataFileName));
    *recorded_ = std::move(before);
    opening_ = true;
    markClean();
    // A file that holds the truss already makes no step; the boxes it filled
    // are what the next step starts from all the same.
    *recorded_ = captureState();
    if (drawing) std::rethrow_exception(drawing);
}

void MainWindow::save() { runHandler([this] { doSave(); }); }

void MainWindow::doSave() {
    const std::optional<QString> chosen = chooseSaveFile ? chooseSaveFile() : defaultSaveDialog();
    // A cancelled dialog writes nothing: the current file may be one the
    // user opened and wants to keep as it is.
    if (!chosen) return;
    syncModelWithBoxes();
    model_.DataFileName = LocalFileName(QFileInfo(*chosen).absoluteFilePath());
    SaveTrussFile(model_);
    markClean();
}

bool MainWindow::saveOnClose() {
    bool saved = false;
    runHandler([this, &saved] {
        syncModelWithBoxes();
        SaveTrussFile(model_);
        markClean();
        saved = true;
    });
    return saved;
}

void MainWindow::closeWindow() { close(); }

void MainWindow::reshape(const QAction* command, const std::function<void()>& change) {
    syncModelWithBoxes();
    recordChange();
    // A generator that fails half-way (a rise too large for the model's
    // reals) leaves the truss as it was, not half reshaped.
    const InputState before = captureState();
    try {
        change();
    } catch (...) {
        CopyInput(*before.model, model_);
        throw;
    }
    change_name_ = Plain(command->text());
    modelToControls();
    redraw();
}

long double MainWindow::askRise() {
    const QString caption = QStringLiteral("Подъем"), prompt = QStringLiteral("Введите высоту");
    const QString initial = QStringLiteral("1");
    const QString text = askText ? askText(caption, prompt, initial) : defaultInputBox(caption, prompt, initial);
    try {
        const long double rise = RealIn(text, DecimalSeparator());
        [[maybe_unused]] const Real48 stored = rise;  // the model must be able to hold it
        return rise;
    } catch (const RunError& e) {
        throw RunError(std::string(e.what()) + "\n" + QStringLiteral("Поле: высота подъёма").toStdString());
    }
}

void MainWindow::makeSymmetric() {
    runHandler([this] { reshape(symmetricAction, [this] { Symmetric(model_); }); });
}

void MainWindow::shapeLinear() {
    runHandler([this] { reshape(linearShapeAction, [this] { ShapeLinear(model_); }); });
}

void MainWindow::shapeParabola() {
    runHandler([this] {
        syncModelWithBoxes();
        const long double rise = askRise();
        reshape(parabolaShapeAction, [this, rise] { ShapeParabola(model_, rise); });
    });
}

void MainWindow::shapeCircle() {
    runHandler([this] { reshape(circleShapeAction, [this] { ShapeCircle(model_); }); });
}

void MainWindow::shapeMizes() {
    runHandler([this] {
        syncModelWithBoxes();
        const long double rise = askRise();
        reshape(mizesShapeAction, [this, rise] { ShapeMizes(model_, rise); });
    });
}

void MainWindow::deflectionCheck() {
    runHandler([this] {
        syncModelWithBoxes();
        SolveTruss(model_);
        if (!deflection_check_) deflection_check_ = new DeflectionCheck(model_, this);
        deflection_check_->ShowWorksheet();
    });
}

void MainWindow::pdfReport() {
    runHandler([this] {
        syncModelWithBoxes();
        SolveTruss(model_);
        const std::optional<QString> chosen =
            choosePdfFile ? choosePdfFile() : defaultExportDialog(kPdfDialog, "Отчёт PDF|*.pdf", kPdfReportName);
        if (!chosen) return;
        const std::optional<PdfReportOptions> options = AskPdfReportOptions(this, !choosePdfFile);
        if (!options) return;
        // Named as Save names its file, with the system's reason.
        const std::string path = LocalFileName(QFileInfo(*chosen).absoluteFilePath());
        NamingFileOnIoError(path, [&] { WritePdfReport(model_, path, *options); });
    });
}

void MainWindow::svgPicture() {
    runHandler([this] {
        syncModelWithBoxes();
        const std::optional<QString> chosen =
            chooseSvgFile ? chooseSvgFile() : defaultExportDialog(kSvgDialog, "Рисунок SVG|*.svg", kSvgPictureName);
        if (!chosen) return;
        const std::string path = LocalFileName(QFileInfo(*chosen).absoluteFilePath());
        NamingFileOnIoError(path, [&] { WriteSvgPicture(model_, path); });
    });
}

// ---------------------------------------------------------------------------
// The platform's dialogs

std::optional<QString> MainWindow::defaultOpenDialog() {
    QFileDialog dialog(this);
    dialog.setObjectName(kOpenDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return ChosenFile(dialog, kOpenDialogFilter);
}

std::optional<QString> MainWindow::defaultSaveDialog() {
    QFileDialog dialog(this);
    dialog.setObjectName(kSaveDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return ChosenFile(dialog, kSaveDialogFilter);
}

std::optional<QString> MainWindow::defaultExportDialog(const char* name, const char* filter, const QString& file) {
    QFileDialog dialog(this);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QFileInfo(file).suffix());
    dialog.selectFile(file);
    return ChosenFile(dialog, filter);
}

QString MainWindow::defaultInputBox(const QString& caption, const QString& prompt, const QString& initial) {
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : initial;
}

}  // namespace gorva
