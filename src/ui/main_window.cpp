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
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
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

// A box's name as the messages give it ("длина панели 3").
const char* const kFieldProperty = "gorvaField";
// Set while a text the program put in a box waits for the focus to select it.
const char* const kProgramSetProperty = "gorvaProgramSet";

// A failure to read one box: the run-time text, then a line naming the box,
// which gets the focus once the message has been shown.
class BoxError : public RunError {
public:
    BoxError(const std::string& text, QLineEdit* box) : RunError(text), box_(box) {}
    QLineEdit* Box() const { return box_; }

private:
    QPointer<QLineEdit> box_;
};

// Reads one box into a field of the model (the store itself may overflow);
// any run-time error of it names the box.
template <class Read>
void FromBox(QLineEdit* box, const Read& read) {
    try {
        read(box->text());
    } catch (const BoxError&) {
        throw;
    } catch (const RunError& e) {
        const QString field = box->property(kFieldProperty).toString();
        throw BoxError(std::string(e.what()) + "\n" + QStringLiteral("Поле: %1").arg(field).toStdString(), box);
    }
}

void ReadBox(QLineEdit* box, Real48& field) {
    FromBox(box, [&field](const QString& text) { field = RealIn(text); });
}

void ReadBox(QLineEdit* box, int& field) {
    FromBox(box, [&field](const QString& text) { field = IntegerIn(text); });
}
void ReadBox(TSpinEdit* box, int& field) { ReadBox(box->lineEdit(), field); }

// Leading blanks and a sign, and nothing more yet: a count or node number
// the user has begun to type ("-", " +").
bool IntegerStillTyped(const QString& text) {
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    return !text.isEmpty() && i == text.size();
}

// The beginning of a real number that is not yet one: a sign or a separator
// without digits ("-", ","), or digits followed by an exponent mark with no
// exponent digits yet ("1e", "2,5E-").
bool RealStillTyped(const QString& text) {
    if (text.isEmpty() || ParseFloat(text.toStdString(), DecimalSeparator())) return false;
    const QChar sep = QLatin1Char(DecimalSeparator());
    auto digits = [&text](int& i) {
        const int from = i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
        return i > from;
    };
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    bool mantissa = digits(i);
    if (i < text.size() && text[i] == sep) {
        ++i;
        mantissa = digits(i) || mantissa;
    }
    if (i == text.size()) return !mantissa;
    if (!mantissa || (text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E'))) return false;
    ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    return i == text.size();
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
    setAcceptDrops(true);  // a data file dropped anywhere on the window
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
                       const QString& field, void (TForm1::*handler)()) {
        auto* s = new TSpinEdit(Box2);
        s->setObjectName(name);
        s->setGeometry(x, y, w, 22);
        s->setText(text);
        s->setToolTip(hint);
        WatchBox(s->lineEdit(), field);
        connect(s, &TSpinEdit::userChanged, this, [this] { UserChanged(); });
        connect(s, &TSpinEdit::textChanged, this, [this, handler] {
            boxes_changed_ = true;
            RunHandler([this, handler] { (this->*handler)(); });
        });
        return s;
    };
    // The count boxes start at 2 and 1, so that showing the start-up truss
    // changes them and runs their handlers.
    SpinEditN = spin("SpinEditN", "2", 26, 12, 40, QStringLiteral("Число панелей"), QStringLiteral("число панелей"),
                     &TForm1::SpinEditNChange);
    SpinEditNp = spin("SpinEditNp", "1", 26, 38, 40, QStringLiteral("Число нагрузок"),
                      QStringLiteral("число нагрузок"), &TForm1::SpinEditNpChange);
    SpinEditA = spin("SpinEditA", "1", 85, 12, 33, QStringLiteral("Номер узла неподвижной опоры"),
                     QStringLiteral("узел опоры A"), &TForm1::SpinEditAChange);
    SpinEditB = spin("SpinEditB", "1", 85, 38, 33, QStringLiteral("Номер узла подвижной опоры"),
                     QStringLiteral("узел опоры B"), &TForm1::SpinEditBChange);

    Edit1 = new QLineEdit(QStringLiteral("0"), Box2);
    Edit1->setObjectName("Edit1");
    WatchBox(Edit1, QStringLiteral("угол опоры B"));
    connect(Edit1, &QLineEdit::textEdited, this, [this] { UserChanged(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        boxes_changed_ = true;
        RunHandler([this] { Edit1Change(); });
    });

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
    AddInfluenceCommand(*this);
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
                       const QString& hint, const QString& field) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(name);
        e->setGeometry(x, y, w, kEditHeight);
        e->setToolTip(hint);
        WatchBox(e, field);
        connect(e, &QLineEdit::textEdited, this, [this] { UserChanged(); });
        connect(e, &QLineEdit::textChanged, this, [this] { boxes_changed_ = true; });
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
                              QStringLiteral("Ввод длин панелей"), QStringLiteral("длина панели %1").arg(i));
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
                                   QStringLiteral("Номер узла, к которому приложена нагрузка"),
                                   QStringLiteral("узел нагрузки %1").arg(k));
            QPalette lime = node->palette();
            lime.setColor(QPalette::Base, QColor(0, 255, 0));
            node->setPalette(lime);
            LoadNodeEdits[k] = node;
            LoadForceEdits[k] = edit(Client, QStringLiteral("LoadForceEdits%1").arg(k), x, top + 45, 37, "1",
                                     QStringLiteral("Величина силы"), QStringLiteral("величина нагрузки %1").arg(k));
            LoadAngleEdits[k] = edit(Client, QStringLiteral("LoadAngleEdits%1").arg(k), x, top + 70, 37, "-90",
                                     QStringLiteral("В град. от полож.напр.оси X против час.стр."),
                                     QStringLiteral("угол нагрузки %1").arg(k));
        }
    }

    LowerHeightEdits.assign(kMaxHeightRows + 1, nullptr);
    PostHeightEdits.assign(kMaxHeightRows + 1, nullptr);
    for (int i = 1; i <= kMaxHeightRows; ++i) {
        LowerHeightEdits[i] = edit(Box1, QStringLiteral("LowerHeightEdits%1").arg(i), 75, 25 * i + 10, 50, "0",
                                   QStringLiteral("Ввод высот узлов нижнего пояса"),
                                   QStringLiteral("высота узла %1 нижнего пояса").arg(i));
        PostHeightEdits[i] = edit(Box1, QStringLiteral("PostHeightEdits%1").arg(i), 130, 25 * i + 10, 50, "1",
                                  QStringLiteral("Ввод высот стоек"), QStringLiteral("высота стойки %1").arg(i));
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
    QLineEdit* box = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const BoxError& e) {
        box = e.Box();
    } catch (...) {
    }
    // A repaint whose failure the user has already been shown stays quiet, so
    // that the message box's own repaint cannot bring the message back; so
    // does one that meets a number the user is still typing.
    if (repaint && (quiet || (box && StillTyping(box)))) return;
    ReportRunError(ErrorText(error));
    // The box that could not be read gets the focus, its text selected, so
    // that the user can put it right at once.
    if (box && box->isVisible()) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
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
    // A key must never land in front of a text the program set ("0" and then
    // "30" would give "300"): the box the user is typing in has it selected,
    // so that the next key replaces it. Any other box shows it from its start
    // (a long number then shows its leading digits) and selects it when the
    // keyboard brings the focus there; a click puts the cursor where it is.
    if (box == box->window()->focusWidget()) {
        box->selectAll();
        box->setProperty(kProgramSetProperty, false);
    } else {
        box->setCursorPosition(0);
        box->setProperty(kProgramSetProperty, true);
    }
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
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (box && event->type() == QEvent::FocusIn && box->property(kProgramSetProperty).toBool()) {
            box->setProperty(kProgramSetProperty, false);
            if (reason != Qt::MouseFocusReason) box->selectAll();
        }
        // Left by the user's own move (Tab, a click elsewhere, a shortcut) with
        // a number half typed: the text is taken as it stands, after this
        // event, so that a message cannot open inside the change of focus.
        const bool moved = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        if (box && event->type() == QEvent::FocusOut && moved && StillTyping(box)) {
            QMetaObject::invokeMethod(this, [this, box = QPointer<QLineEdit>(box)] {
                if (box) BoxLeft(box);
            }, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::WatchBox(QLineEdit* box, const QString& field) {
    box->setProperty(kFieldProperty, field);
    box->installEventFilter(this);
    // A file dropped on a box opens the file; its name is no input.
    box->setAcceptDrops(false);
    // A text the user edits is the user's own: the focus no longer selects it.
    connect(box, &QLineEdit::textEdited, this, [box] { box->setProperty(kProgramSetProperty, false); });
}

bool TForm1::StillTyping(QLineEdit* box) const {
    const bool integer = qobject_cast<TSpinEdit*>(box->parentWidget()) ||
                         std::find(LoadNodeEdits.begin(), LoadNodeEdits.end(), box) != LoadNodeEdits.end();
    return integer ? IntegerStillTyped(box->text()) : RealStillTyped(box->text());
}

void TForm1::BoxLeft(QLineEdit* box) {
    // Only the boxes with a change handler act on a text as it is typed; the
    // others are read at the next drawing.
    const std::pair<QLineEdit*, void (TForm1::*)()> handlers[] = {
        {Edit1, &TForm1::Edit1Change},
        {SpinEditN->lineEdit(), &TForm1::SpinEditNChange},
        {SpinEditNp->lineEdit(), &TForm1::SpinEditNpChange},
        {SpinEditA->lineEdit(), &TForm1::SpinEditAChange},
        {SpinEditB->lineEdit(), &TForm1::SpinEditBChange},
    };
    void (TForm1::*handler)() = nullptr;
    for (const auto& [b, h] : handlers)
        if (b == box) handler = h;
    if (!handler || !StillTyping(box)) return;
    leaving_ = box;
    RunHandler([this, handler] { (this->*handler)(); });
    leaving_ = nullptr;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    // Opened once the drop is over, so that the source is not kept waiting
    // while a message about a bad file is open.
    const QString path = urls.first().toLocalFile();
    QMetaObject::invokeMethod(this, [this, path] { OpenDataFile(path); }, Qt::QueuedConnection);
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
    ReadBox(SpinEditN, t.N);
    t.EqCount = 4 * (t.N + 1);
    ReadBox(SpinEditNp, t.Np);
    ReadBox(SpinEditA, t.SupportA);
    ReadBox(SpinEditB, t.SupportB);
    ReadBox(Edit1, t.SupportAngle);
    for (int i = 1; i <= t.N; ++i) {
        QLineEdit* length = At(LengthEdits, i);
        if (length->text().isEmpty()) SetText(length, "1");
        ReadBox(length, t.a[i]);
    }
    for (int i = 1; i <= t.N + 1; ++i) {
        QLineEdit* lower = At(LowerHeightEdits, i);
        QLineEdit* post = At(PostHeightEdits, i);
        if (lower->text().isEmpty()) SetText(lower, "0");
        if (post->text().isEmpty()) SetText(post, "1");
        ReadBox(lower, t.y[i]);
        ReadBox(post, t.h[i]);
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
        ReadBox(node, t.LoadNode[k]);
        ReadBox(force, t.LoadForce[k]);
        ReadBox(angle, t.LoadAngle[k]);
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

// A number the user is still typing ("-", "1e") is left as it is, like an
// empty box, until it is a number or the user leaves the box.
void TForm1::SpinEditNChange() {
    if (SpinEditN->text().isEmpty()) return;
    if (leaving_ != SpinEditN->lineEdit() && IntegerStillTyped(SpinEditN->text())) return;
    CountBoxChange(SpinEditN, model_.N, MaxPanels);
    model_.EqCount = 4 * (model_.N + 1);
    ShowPanelRows();
    SupportsFollowN();
}

void TForm1::SpinEditNpChange() {
    if (SpinEditNp->text().isEmpty()) return;
    if (leaving_ != SpinEditNp->lineEdit() && IntegerStillTyped(SpinEditNp->text())) return;
    CountBoxChange(SpinEditNp, model_.Np, MaxLoads);
    ShowLoadRows();
    DoFormPaint();
}

void TForm1::SupportBoxChange(TSpinEdit* box, int& chosen) {
    if (leaving_ != box->lineEdit() && IntegerStillTyped(box->text())) return;
    // The supports themselves are read at the next drawing.
    if (box->Value() < 1) SetText(box, "1");
    if (box->Value() > model_.N + 1) SetText(box, QString::number(model_.N + 1));
    if (!following_n_) chosen = box->Value();
}

void TForm1::SpinEditAChange() { SupportBoxChange(SpinEditA, chosen_a_); }
void TForm1::SpinEditBChange() { SupportBoxChange(SpinEditB, chosen_b_); }

void TForm1::SupportsFollowN() {
    // Both supports stay on the lower chord, 1..N+1. A count typed key by key
    // passes through smaller ones ("12" through "1"), so a support moved in
    // by a smaller N goes back out to its chosen node when N grows again.
    following_n_ = true;
    try {
        for (auto [box, chosen] : {std::pair{SpinEditA, chosen_a_}, std::pair{SpinEditB, chosen_b_}}) {
            if (IntegerStillTyped(box->text())) continue;
            SetText(box, QString::number(std::clamp(chosen, 1, model_.N + 1)));
        }
    } catch (...) {
        following_n_ = false;
        throw;
    }
    following_n_ = false;
}

void TForm1::Edit1Change() {
    if (leaving_ != Edit1 && RealStillTyped(Edit1->text())) return;
    if (Edit1->text().isEmpty()) SetText(Edit1, "0");
    try {
        ReadBox(Edit1, model_.SupportAngle);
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
        boxes_changed_ = false;
        const int w = Im2->width(), h = Im2->height();
        QImage bitmap(w, h, kBitmapFormat);
        bitmap.fill(Qt::white);
        QtCanvas& box = Im2->Canvas();
        {
            QtCanvas canvas(&bitmap, Im2->font());
            DrawTruss(canvas, box, model_, layout_, w, h, Box1->height());
        }
        // The frame's fill wipes only what lies inside it; a truss drawn past
        // the frame (a negative length) must not stay beside it on screen.
        Im2->Wipe();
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
void TForm1::SyncModelWithBoxes() {
    if (boxes_changed_) DoFormPaint();
}
void TForm1::FormClick() { RunHandler([this] { DoFormPaint(); }); }
void TForm1::RepaintRequested() { RunHandler([this] { DoFormPaint(); }, true); }

// ---------------------------------------------------------------------------
// Editing on the drawing

void TForm1::Im2MouseDown(Qt::MouseButton, int x, int y) {
    RunHandler([this, x, y] { DoIm2MouseDown(x, y); });
}

void TForm1::DoIm2MouseDown(int x, int y) {
    // The node tables must match the boxes: a press on a picture that the
    // boxes no longer describe, or cannot describe, flips nothing.
    SyncModelWithBoxes();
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
        SyncModelWithBoxes();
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
    DoOpenFile(*chosen);
}

void TForm1::OpenDataFile(const QString& path) { RunHandler([this, path] { DoOpenFile(path); }); }

void TForm1::DoOpenFile(const QString& path) {
    // The reader takes the file whole or not at all: on a failure the model
    // and DataFileName stay as they were.
    OpenTrussFile(model_, LocalFileName(QFileInfo(path).absoluteFilePath()));
    ModelToControls();
    DoFormPaint();
    setWindowTitle(DisplayFileName(model_.DataFileName));
}

void TForm1::Close1Click() { RunHandler([this] { DoClose1Click(); }); }

void TForm1::DoClose1Click() {
    const std::optional<QString> chosen = SaveDialog ? SaveDialog() : DefaultSaveDialog();
    // A cancelled dialog writes nothing: the current file may be one the
    // user opened and wants to keep as it is.
    if (!chosen) return;
    SyncModelWithBoxes();
    model_.DataFileName = LocalFileName(QFileInfo(*chosen).absoluteFilePath());
    SaveTrussFile(model_);
}

bool TForm1::FormClose() {
    bool saved = false;
    RunHandler([this, &saved] {
        SyncModelWithBoxes();
        SaveTrussFile(model_);
        saved = true;
    });
    return saved;
}

void TForm1::DoShape(const std::function<void()>& change) {
    SyncModelWithBoxes();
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
        SyncModelWithBoxes();
        const long double rise = AskRise();
        DoShape([this, rise] { ShapeParabola(model_, rise); });
    });
}

void TForm1::Circle1Click() {
    RunHandler([this] { DoShape([this] { ShapeCircle(model_); }); });
}

void TForm1::Mizes1Click() {
    RunHandler([this] {
        SyncModelWithBoxes();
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
