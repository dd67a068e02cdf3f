#include "ui/main_window.h"

#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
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
#include "ui/paint_box.h"
#include "ui/pdf_report.h"
#include "ui/qt_canvas.h"
#include "ui/results_window.h"
#include "ui/spin_edit.h"
#include "ui/svg_picture.h"
#include "ui/window_font.h"

namespace gorva {

namespace {

// The window's client area: a left click on a free spot of it (not on a
// control) is the window's click; the other buttons click nothing.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressed_ = childAt(event->position().toPoint()) == nullptr;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        const QPoint at = event->position().toPoint();
        const bool click = pressed_ && rect().contains(at) && childAt(at) == nullptr;
        pressed_ = false;
        if (click && onClick) onClick();
    }

private:
    bool pressed_ = false;
};

constexpr int kEditHeight = 21;
constexpr int kMaxHeightRows = MaxPanels + 1;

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

const char* const kOpenFilter = "Gorva files (*.txt)|*.txt|All files (*.*)|*.*";
const char* const kSaveFilter = "Zoza files (*.txt)|*.txt|All files (*.*)|*.*";

// The regional decimal separator, as one character the number texts can use.
char DecimalSeparator() {
    const QString dp = QLocale().decimalPoint();
    if (dp.size() == 1 && dp[0].unicode() < 128) return static_cast<char>(dp[0].unicode());
    return '.';
}

QString RealText(long double x) { return QString::fromStdString(FormatGeneral(x, DecimalSeparator())); }

long double RealIn(const QString& text) {
    const std::string s = text.toStdString();
    const auto v = ParseFloat(s, DecimalSeparator());
    if (!v) throw RunError(NotValidFloatText(s));
    return *v;
}

int IntegerIn(const QString& text) {
    const std::string s = text.toStdString();
    const auto v = ParseInt(s);
    if (!v) throw RunError(NotValidIntegerText(s));
    return *v;
}

// Entry i of a run-time array of controls, checked like the model's arrays.
template <class T>
T* At(const std::vector<T*>& boxes, int i) {
    if (i < 1 || i >= static_cast<int>(boxes.size())) RaiseRangeCheck();
    return boxes[static_cast<std::size_t>(i)];
}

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

}  // namespace

TForm1::TForm1(TrussData& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    setFont(WindowFont());
    BuildDesignedControls();
    BuildMenu();
    AddTakeAwayCommands();
    RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------
// Construction

void TForm1::BuildDesignedControls() {
    setObjectName("Form1");
    resize(kMainWindowWidth - 8, kMainWindowHeight - 30);

    auto* client = new ClientArea(this);
    client->setObjectName("Client");
    client->onClick = [this] { FormClick(); };
    setCentralWidget(client);
    Client = client;

    Box1 = new QGroupBox(QStringLiteral("Размеры"), Client);
    Box1->setObjectName("Box1");
    Box2 = new QGroupBox(QStringLiteral(" "), Client);
    Box2->setObjectName("Box2");

    auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    Label1 = label(Box1, "Label1", "a", 25, 15);
    Label2 = label(Box1, "Label2", "h1", 75, 15);
    Label3 = label(Box1, "Label3", "h2", 125, 15);
    Label4 = label(Client, "Label4", "n", 373, 20);
    Label5 = label(Client, "Label5", "P", 373, 50);
    Label6 = label(Client, "Label6", QStringLiteral("Угол"), 373, 72);
    Label7 = label(Box2, "Label7", "N", 7, 20);
    Label8 = label(Box2, "Label8", "Np", 7, 39);
    Label9 = label(Box2, "Label9", "A", 72, 13);
    Label10 = label(Box2, "Label10", "B", 72, 39);
    Label11 = label(Box2, "Label11", QStringLiteral("Угол В"), 30, 90);

    auto spin = [this](const char* name, const QString& text, int x, int y, int w, const QString& hint,
                       void (TForm1::*handler)()) {
        auto* s = new TSpinEdit(Box2);
        s->setObjectName(name);
        s->setGeometry(x, y, w, 22);
        s->setText(text);
        s->setToolTip(hint);
        connect(s, &TSpinEdit::userChanged, this, [this] { UserChanged(); });
        connect(s, &TSpinEdit::textChanged, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return s;
    };
    // The count boxes start at 2 and 1, so that showing the start-up truss
    // changes them and runs their handlers.
    SpinEditN = spin("SpinEditN", "2", 26, 12, 40, QStringLiteral("Число панелей"), &TForm1::SpinEditNChange);
    SpinEditNp = spin("SpinEditNp", "1", 26, 38, 40, QStringLiteral("Число нагрузок"), &TForm1::SpinEditNpChange);
    SpinEditA = spin("SpinEditA", "1", 85, 12, 33, QStringLiteral("Номер узла неподвижной опоры"),
                     &TForm1::SpinEditAChange);
    SpinEditB = spin("SpinEditB", "1", 85, 38, 33, QStringLiteral("Номер узла подвижной опоры"),
                     &TForm1::SpinEditBChange);

    Edit1 = new QLineEdit(QStringLiteral("0"), Box2);
    Edit1->setObjectName("Edit1");
    connect(Edit1, &QLineEdit::textEdited, this, [this] { UserChanged(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { RunHandler([this] { Edit1Change(); }); });

    Im2 = new TPaintBox(Client);
    Im2->setObjectName("Im2");
    connect(Im2, &TPaintBox::MouseDown, this,
            [this](Qt::MouseButton button, int x, int y) { Im2MouseDown(button, x, y); });
}

void TForm1::BuildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    auto item = [this](QWidget* owner, const char* name, const char* caption, void (TForm1::*handler)()) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(name);
        owner->addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    nfile = MainMenu1->addMenu("File");
    nfile->setObjectName("nfile");
    Open1 = item(nfile, "Open1", "Open", &TForm1::Open1Click);
    Close1 = item(nfile, "Close1", "Save", &TForm1::Close1Click);
    nsolve = item(MainMenu1, "nsolve", "Solve", &TForm1::nsolveClick);
    nhelp = item(MainMenu1, "nhelp", "Help", &TForm1::nhelpClick);
    simm = item(MainMenu1, "simm", "Symmetric", &TForm1::simmClick);
    parab = MainMenu1->addMenu("Shape");
    parab->setObjectName("parab");
    slin = item(parab, "slin", "Linear", &TForm1::slinClick);
    Parabola1 = item(parab, "Parabola1", "Parabola", &TForm1::Parabola1Click);
    Circle1 = item(parab, "Circle1", "Circle", &TForm1::Circle1Click);
    Mizes1 = item(parab, "Mizes1", "Mizes", &TForm1::Mizes1Click);
}

void TForm1::AddTakeAwayCommands() {
    auto item = [this](const char* name, const char* caption, void (TForm1::*handler)()) {
        auto* a = ExtraMenu()->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    ncheck = item("ncheck", "Проверка прогиба", &TForm1::DeflectionCheckClick);
    npdf = item("npdf", "Отчёт PDF…", &TForm1::PdfReportClick);
    nsvg = item("nsvg", "Рисунок SVG…", &TForm1::SvgPictureClick);
}

QMenu* TForm1::ExtraMenu() {
    if (!nextra) {
        nextra = MainMenu1->addMenu(QStringLiteral("Дополнительно"));
        nextra->setObjectName("nextra");
    }
    return nextra;
}

void TForm1::FormCreate() {
    setWindowTitle(QStringLiteral(" Горва"));
    model_.DataFileName = kDefaultDataFileName;
    SetDefaultModel(model_);

    Box1->setGeometry(15, 5, 190, 490);
    Box2->setGeometry(210, 5, 160, 120);
    const int x0 = Box2->x() + Box2->width();

    Label11->move(30, 90);
    Label11->setText(QStringLiteral("Угол В"));
    Label11->adjustSize();
    Edit1->setGeometry(105, 85, 40, kEditHeight);
    SetText(Edit1, QStringLiteral("90"));
    Edit1->setToolTip(QStringLiteral("Направляющий угол стержня подв.опоры к оси X (90-вертик)"));

    const int im2_left = Box1->width() + 20;
    Im2->setGeometry(im2_left, 169, kMainWindowWidth - im2_left - 10, 341);

    Label1->move(25, 15);
    Label2->move(75, 15);
    Label3->move(125, 15);
    Label4->move(x0 + 3, 20);
    Label5->move(x0 + 3, 50);
    Label6->move(x0 + 3, 72);

    auto edit = [this](QWidget* parent, const QString& name, int x, int y, int w, const QString& text,
                       const QString& hint) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(name);
        e->setGeometry(x, y, w, kEditHeight);
        e->setToolTip(hint);
        connect(e, &QLineEdit::textEdited, this, [this] { UserChanged(); });
        return e;
    };

    PanelLabels.assign(MaxPanels + 1, nullptr);
    LengthEdits.assign(MaxPanels + 1, nullptr);
    for (int i = 1; i <= MaxPanels; ++i) {
        auto* l = new QLabel(QString::number(i), Box1);
        l->setObjectName(QStringLiteral("PanelLabels%1").arg(i));
        l->move(2, 25 * i + 10);
        l->adjustSize();
        l->setToolTip(QStringLiteral("Номер панели"));
        PanelLabels[i] = l;
        LengthEdits[i] = edit(Box1, QStringLiteral("LengthEdits%1").arg(i), 20, 25 * i + 10, 50, "1",
                              QStringLiteral("Ввод длин панелей"));
    }

    LoadNodeEdits.assign(MaxLoads + 1, nullptr);
    LoadForceEdits.assign(MaxLoads + 1, nullptr);
    LoadAngleEdits.assign(MaxLoads + 1, nullptr);
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 10; ++c) {
            const int k = 10 * (r - 1) + c;
            const int x = x0 + 37 * c;
            const int top = 77 * (r - 1);
            QLineEdit* node = edit(Client, QStringLiteral("LoadNodeEdits%1").arg(k), x, top + 20, 37, "1",
                                   QStringLiteral("Номер узла, к которому приложена нагрузка"));
            QPalette lime = node->palette();
            lime.setColor(QPalette::Base, QColor(0, 255, 0));
            node->setPalette(lime);
            LoadNodeEdits[k] = node;
            LoadForceEdits[k] = edit(Client, QStringLiteral("LoadForceEdits%1").arg(k), x, top + 45, 37, "1",
                                     QStringLiteral("Величина силы"));
            LoadAngleEdits[k] = edit(Client, QStringLiteral("LoadAngleEdits%1").arg(k), x, top + 70, 37, "-90",
                                     QStringLiteral("В град. от полож.напр.оси X против час.стр."));
        }
    }

    LowerHeightEdits.assign(kMaxHeightRows + 1, nullptr);
    PostHeightEdits.assign(kMaxHeightRows + 1, nullptr);
    for (int i = 1; i <= kMaxHeightRows; ++i) {
        LowerHeightEdits[i] = edit(Box1, QStringLiteral("LowerHeightEdits%1").arg(i), 75, 25 * i + 10, 50, "0",
                                   QStringLiteral("Ввод высот узлов нижнего пояса"));
        PostHeightEdits[i] = edit(Box1, QStringLiteral("PostHeightEdits%1").arg(i), 130, 25 * i + 10, 50, "1",
                                  QStringLiteral("Ввод высот стоек"));
    }

    ModelToControls();
    ShowPanelRows();
    ShowLoadRows();
}

// ---------------------------------------------------------------------------
// Handler plumbing

void TForm1::RunHandler(const std::function<void()>& body, bool repaint) {
    // Nested: run by a box that a handler is setting. Handlers that the event
    // loop of a dialog runs meanwhile are not nested; they report their own.
    const bool nested = setting_ > 0;
    const bool quiet = quiet_repaint_;
    std::exception_ptr error;
    try {
        body();
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) return;
    if (nested) {
        // Its error ends the handler that set the box as well.
        pending_ = error;
        return;
    }
    // A repaint whose failure the user has already been shown stays quiet, so
    // that the message box's own repaint cannot bring the message back.
    if (repaint && quiet) return;
    ReportRunError(ErrorText(error));
}

void TForm1::RaisePending() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void TForm1::SetText(QLineEdit* box, const QString& text) {
    // Setting the text a box already shows changes nothing, not even the
    // cursor: a count typed as "10" passes through "1", which its handler
    // sets to "1" again, and the next key must still land after it.
    if (box->text() == text) return;
    ++setting_;
    box->setText(text);
    --setting_;
    // A text set by the program is shown from its start, as in an edit box
    // of the platform; a long number then shows its leading digits.
    box->setCursorPosition(0);
    RaisePending();
}

void TForm1::SetText(TSpinEdit* box, const QString& text) { SetText(box->lineEdit(), text); }

void TForm1::PostRepaint() {
    if (repaint_posted_) return;
    repaint_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaint_posted_ = false;
            RepaintRequested();
        },
        Qt::QueuedConnection);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The window system asks for the window to be painted (shown, uncovered,
    // resized): that is a repaint of the window, which draws the truss. It
    // runs later from the event loop, never inside a paint event.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        PostRepaint();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        if (QWindow* w = windowHandle()) w->installEventFilter(this);
    }
    QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FormClose()) {
        event->accept();
        emit Closed();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------
// Transfers between the boxes and the model

void TForm1::ControlsToModel() {
    TrussData& t = model_;
    t.N = IntegerIn(SpinEditN->text());
    t.EqCount = 4 * (t.N + 1);
    t.Np = IntegerIn(SpinEditNp->text());
    t.SupportA = IntegerIn(SpinEditA->text());
    t.SupportB = IntegerIn(SpinEditB->text());
    t.SupportAngle = RealIn(Edit1->text());
    for (int i = 1; i <= t.N; ++i) {
        QLineEdit* length = At(LengthEdits, i);
        if (length->text().isEmpty()) SetText(length, "1");
        t.a[i] = RealIn(length->text());
    }
    for (int i = 1; i <= t.N + 1; ++i) {
        QLineEdit* lower = At(LowerHeightEdits, i);
        QLineEdit* post = At(PostHeightEdits, i);
        if (lower->text().isEmpty()) SetText(lower, "0");
        if (post->text().isEmpty()) SetText(post, "1");
        t.y[i] = RealIn(lower->text());
        t.h[i] = RealIn(post->text());
        // No post may have zero length; the box keeps showing what was typed.
        if (t.h[i] == 0) t.h[i] = 0.0001L;
    }
    for (int k = 1; k <= t.Np; ++k) {
        QLineEdit* node = At(LoadNodeEdits, k);
        QLineEdit* force = At(LoadForceEdits, k);
        QLineEdit* angle = At(LoadAngleEdits, k);
        if (node->text().isEmpty()) SetText(node, QString::number(k));
        if (force->text().isEmpty()) SetText(force, "10");
        if (angle->text().isEmpty()) SetText(angle, "-90");
        t.LoadNode[k] = IntegerIn(node->text());
        t.LoadForce[k] = RealIn(force->text());
        t.LoadAngle[k] = RealIn(angle->text());
    }
}

void TForm1::ModelToControls() {
    const TrussData& t = model_;
    for (int k = 1; k <= t.Np; ++k) {
        SetText(At(LoadForceEdits, k), RealText(t.LoadForce[k]));
        SetText(At(LoadNodeEdits, k), QString::number(t.LoadNode[k]));
        SetText(At(LoadAngleEdits, k), RealText(t.LoadAngle[k]));
    }
    for (int i = 1; i <= t.N; ++i) SetText(At(LengthEdits, i), RealText(t.a[i]));
    for (int i = 1; i <= t.N + 1; ++i) {
        SetText(At(LowerHeightEdits, i), RealText(t.y[i]));
        SetText(At(PostHeightEdits, i), RealText(t.h[i]));
    }
    // The support and angle boxes come before the counts: the count handlers
    // draw, and the drawing must find every box already showing the model.
    SetText(SpinEditA, QString::number(t.SupportA));
    SetText(SpinEditB, QString::number(t.SupportB));
    SetText(Edit1, RealText(t.SupportAngle));
    SetText(SpinEditN, QString::number(t.N));
    SetText(SpinEditNp, QString::number(t.Np));
}

void TForm1::ShowPanelRows() {
    for (int i = 1; i <= MaxPanels; ++i) {
        LengthEdits[i]->hide();
        PanelLabels[i]->hide();
    }
    for (int i = 1; i <= kMaxHeightRows; ++i) {
        LowerHeightEdits[i]->hide();
        PostHeightEdits[i]->hide();
    }
    for (int i = 1; i <= model_.N; ++i) {
        At(LengthEdits, i)->show();
        At(PanelLabels, i)->show();
    }
    for (int i = 1; i <= model_.N + 1; ++i) {
        At(LowerHeightEdits, i)->show();
        At(PostHeightEdits, i)->show();
    }
}

void TForm1::ShowLoadRows() {
    for (int k = 1; k <= MaxLoads; ++k) {
        LoadNodeEdits[k]->hide();
        LoadForceEdits[k]->hide();
        LoadAngleEdits[k]->hide();
    }
    for (int k = 1; k <= model_.Np; ++k) {
        At(LoadNodeEdits, k)->show();
        At(LoadForceEdits, k)->show();
        At(LoadAngleEdits, k)->show();
    }
}

// ---------------------------------------------------------------------------
// Change handlers of the boxes

void TForm1::CountBoxChange(TSpinEdit* box, int& count, int max) {
    // The count is stored before the box is corrected: the correction runs
    // the box's handler again, and an error raised there ends this one.
    count = box->Value();
    if (count > max) {
        count = max;
        SetText(box, QString::number(max));
    }
    if (count < 2) {
        count = 1;
        SetText(box, "1");
    }
}

void TForm1::SpinEditNChange() {
    if (SpinEditN->text().isEmpty()) return;
    CountBoxChange(SpinEditN, model_.N, MaxPanels);
    model_.EqCount = 4 * (model_.N + 1);
    ShowPanelRows();
}

void TForm1::SpinEditNpChange() {
    if (SpinEditNp->text().isEmpty()) return;
    CountBoxChange(SpinEditNp, model_.Np, MaxLoads);
    ShowLoadRows();
    DoFormPaint();
}

void TForm1::SupportBoxChange(TSpinEdit* box) {
    // The supports themselves are read at the next drawing.
    if (box->Value() < 1) SetText(box, "1");
    if (box->Value() > model_.N + 1) SetText(box, QString::number(model_.N + 1));
}

void TForm1::SpinEditAChange() { SupportBoxChange(SpinEditA); }
void TForm1::SpinEditBChange() { SupportBoxChange(SpinEditB); }

void TForm1::Edit1Change() {
    if (Edit1->text().isEmpty()) SetText(Edit1, "0");
    try {
        model_.SupportAngle = RealIn(Edit1->text());
    } catch (...) {
        // Every drawing now fails on this box too: the repaint that follows
        // this message must not show the same failure again.
        quiet_repaint_ = true;
        throw;
    }
}

// ---------------------------------------------------------------------------
// Drawing

void TForm1::DoFormPaint() {
    try {
        ControlsToModel();
        const int w = Im2->width(), h = Im2->height();
        QImage bitmap(w, h, kBitmapFormat);
        bitmap.fill(Qt::white);
        QtCanvas& box = Im2->Canvas();
        {
            QtCanvas canvas(&bitmap, Im2->font());
            DrawTruss(canvas, box, model_, layout_, w, h, Box1->height());
        }
        DrawTruss(box, box, model_, layout_, w, h, Box1->height());
        Im2->Flush();
        WriteJpeg(kPictureFileName, w, h, bitmap.constBits(), static_cast<std::size_t>(bitmap.bytesPerLine()),
                  kBitmapLayout);
        quiet_repaint_ = false;
    } catch (...) {
        Im2->Flush();
        quiet_repaint_ = true;
        throw;
    }
}

void TForm1::FormPaint() { RunHandler([this] { DoFormPaint(); }); }
void TForm1::SyncModelWithBoxes() { DoFormPaint(); }
void TForm1::FormClick() { RunHandler([this] { DoFormPaint(); }); }
void TForm1::RepaintRequested() { RunHandler([this] { DoFormPaint(); }, true); }

// ---------------------------------------------------------------------------
// Editing on the drawing

void TForm1::Im2MouseDown(Qt::MouseButton, int x, int y) {
    RunHandler([this, x, y] { DoIm2MouseDown(x, y); });
}

void TForm1::DoIm2MouseDown(int x, int y) {
    // The window repaints first, so that the node tables match the boxes. A
    // failure there is met again, and reported, by the rebuild at the end.
    try {
        DoFormPaint();
    } catch (...) {
    }
    QtCanvas& box = Im2->Canvas();
    for (int i : HitPanels(model_, layout_, x, y)) {
        DrawQuickFlip(box, layout_, i, model_.Diag[i]);
        model_.Diag[i] = FlippedDiag(model_.Diag[i]);
    }
    Im2->Flush();
    DoFormPaint();
}

// ---------------------------------------------------------------------------
// Menu commands

void TForm1::nsolveClick() {
    RunHandler([this] {
        RunSolveCommand(model_);
        if (results_) results_->ShowResults();
    });
}

void TForm1::nhelpClick() {
    RunHandler([this] {
        if (!about_) return;
        about_->show();
        about_->raise();
        about_->activateWindow();
    });
}

void TForm1::Open1Click() { RunHandler([this] { DoOpen1Click(); }); }

void TForm1::DoOpen1Click() {
    const std::optional<QString> chosen = OpenDialog ? OpenDialog() : DefaultOpenDialog();
    if (!chosen) return;
    // The reader takes the file whole or not at all: on a failure the model
    // and DataFileName stay as they were.
    OpenTrussFile(model_, LocalFileName(QFileInfo(*chosen).absoluteFilePath()));
    ModelToControls();
    DoFormPaint();
    setWindowTitle(DisplayFileName(model_.DataFileName));
}

void TForm1::Close1Click() { RunHandler([this] { DoClose1Click(); }); }

void TForm1::DoClose1Click() {
    const std::optional<QString> chosen = SaveDialog ? SaveDialog() : DefaultSaveDialog();
    if (chosen) model_.DataFileName = LocalFileName(QFileInfo(*chosen).absoluteFilePath());
    // Also after a cancelled dialog: the current file is written.
    SaveTrussFile(model_);
}

bool TForm1::FormClose() {
    bool saved = false;
    RunHandler([this, &saved] {
        SaveTrussFile(model_);
        saved = true;
    });
    return saved;
}

void TForm1::DoShape(const std::function<void()>& change) {
    change();
    ModelToControls();
    DoFormPaint();
}

long double TForm1::AskRise() {
    const QString caption = QStringLiteral("Подъем"), prompt = QStringLiteral("Введите высоту");
    const QString initial = QStringLiteral("1");
    return RealIn(InputBox ? InputBox(caption, prompt, initial) : DefaultInputBox(caption, prompt, initial));
}

void TForm1::simmClick() {
    RunHandler([this] { DoShape([this] { Symmetric(model_); }); });
}

void TForm1::slinClick() {
    RunHandler([this] { DoShape([this] { ShapeLinear(model_); }); });
}

void TForm1::Parabola1Click() {
    RunHandler([this] {
        const long double rise = AskRise();
        DoShape([this, rise] { ShapeParabola(model_, rise); });
    });
}

void TForm1::Circle1Click() {
    RunHandler([this] { DoShape([this] { ShapeCircle(model_); }); });
}

void TForm1::Mizes1Click() {
    RunHandler([this] {
        const long double rise = AskRise();
        DoShape([this, rise] { ShapeMizes(model_, rise); });
    });
}

void TForm1::DeflectionCheckClick() {
    RunHandler([this] {
        SyncModelWithBoxes();
        SolveTruss(model_);
        if (!deflection_check_) deflection_check_ = new TDeflectionCheck(model_, this);
        deflection_check_->ShowWorksheet();
    });
}

void TForm1::PdfReportClick() {
    RunHandler([this] {
        SyncModelWithBoxes();
        SolveTruss(model_);
        const std::optional<QString> chosen =
            PdfDialog ? PdfDialog() : DefaultExportDialog("PdfDialog", "Отчёт PDF|*.pdf", kPdfReportName);
        if (chosen) WritePdfReport(model_, LocalFileName(QFileInfo(*chosen).absoluteFilePath()));
    });
}

void TForm1::SvgPictureClick() {
    RunHandler([this] {
        SyncModelWithBoxes();
        const std::optional<QString> chosen =
            SvgDialog ? SvgDialog() : DefaultExportDialog("SvgDialog", "Рисунок SVG|*.svg", kSvgPictureName);
        if (chosen) WriteSvgPicture(model_, LocalFileName(QFileInfo(*chosen).absoluteFilePath()));
    });
}

// ---------------------------------------------------------------------------
// The platform's dialogs

std::optional<QString> TForm1::DefaultOpenDialog() {
    QFileDialog dialog(this);
    dialog.setObjectName("OpenDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return ChosenFile(dialog, kOpenFilter);
}

std::optional<QString> TForm1::DefaultSaveDialog() {
    QFileDialog dialog(this);
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return ChosenFile(dialog, kSaveFilter);
}

std::optional<QString> TForm1::DefaultExportDialog(const char* name, const char* filter, const QString& file) {
    QFileDialog dialog(this);
    dialog.setObjectName(name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QFileInfo(file).suffix());
    dialog.selectFile(file);
    return ChosenFile(dialog, filter);
}

QString TForm1::DefaultInputBox(const QString& caption, const QString& prompt, const QString& initial) {
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : initial;
}

}  // namespace gorva
