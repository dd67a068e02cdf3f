/*
 * A window that shows influence lines for the bars of a truss copied from the main window: a
 * picture tab with the truss, the picked bar's line and a list of bars, and a table tab with every
 * bar's ordinates and design forces under the moving loads q and P typed at the top. TakeTruss
 * computes into fresh tables and only then replaces the copy truss_ and the tables lines_, so a
 * failure leaves the window as it was. The chord buttons recompute; the load boxes only refill the
 * table and the design line. The main window's trussChanged signal reaches FollowTruss; lines_->N
 * == 0 means nothing has been shown, and most handlers return early on it. Every handler runs
 * inside RunGuarded, and picture_ keeps the last drawing's layout for clicks and tooltips.
 */
#include "ui/influence_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "analysis/moving_load.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/influence_drawing.h"
#include "files/data_file.h"
#include "files/influence_table.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "ui/error_report.h"
#include "ui/input_rules.h"
#include "ui/main_window.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui/qt_canvas.h"
#include "ui/table_copy.h"
#include "ui/window_font.h"

namespace gorva {

using namespace names;

namespace {

// The resize at construction uses this total, the truss picture plus the plot below it.
constexpr int kPictureTotalHeight = kPictureHeight + kInfluencePlotHeight;
constexpr int kListWidth = 190;
// The picture may be made smaller than it first is, to about this.
constexpr int kSmallestPictureWidth = 420;
constexpr int kSmallestPictureHeight = 400;
// A left-out ordinate is shown when the mouse is this close to its node.
constexpr int kHoverDistance = 8;

// Columns of the table that hold the design forces under q and under P, and
// the nodes where P stands for them.
constexpr int kQColumns[] = {8, 9};
// kPColumns and the node columns get tooltips; kQColumns and kPColumns are blanked when their load
// cannot be read.
constexpr int kPColumns[] = {10, 11};
constexpr int kPMaxNodeColumn = 3;
constexpr int kPMinNodeColumn = 5;

const char* const kLiveLoadHint = "Равномерно распределённая подвижная нагрузка";
const char* const kForceHint = "Подвижная сосредоточенная сила";
const char* const kPDesignHint =
    "S max (P) = S пост. + P·max(max η, 0), S min (P) = S пост. + P·min(min η, 0): сила P ставится только туда, где "
    "она ухудшает усилие. Если такого узла нет, сила на ферму не ставится, усилие равно S пост., а узел не "
    "указывается.";

std::string DecimalPoint() { return QLocale().decimalPoint().toStdString(); }

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A valid box gets the application palette's base colour back, so a corrected entry loses its
// pink.
void MarkBox(QLineEdit* box, bool bad) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, bad ? QColor(255, 200, 200) : QGuiApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
}

// The picture's surface as the drawing asks for it: the paint box's canvas,
// with the texts in the picture's font at the pixel size the drawing sets,
// and measured in that font.
class PictureSurface : public Canvas {
public:
    // A font given in points has pixelSize() −1, so the drawing then starts from the default size.
    // The canvas's painter is ended so that the next stroke opens it with this font.
    PictureSurface(QtCanvas& to, const QFont& font) : to_(to), font_(font) {
        Canvas::SetFontPixelSize(font.pixelSize() > 0 ? font.pixelSize() : kDefaultFontPixelSize);
        to_.End();
        to_.SetFont(font_);
    }
    void SetPenColor(Color c) override { to_.SetPenColor(c); }
    void SetPenWidth(int w) override { to_.SetPenWidth(w); }
    void SetBrushColor(Color c) override { to_.SetBrushColor(c); }
    void MoveTo(int x, int y) override { to_.MoveTo(x, y); }
    void LineTo(int x, int y) override { to_.LineTo(x, y); }
    void Rectangle(int x1, int y1, int x2, int y2) override { to_.Rectangle(x1, y1, x2, y2); }
    void TextOut(int x, int y, const std::string& text) override { to_.TextOut(x, y, text); }
    // An unchanged size returns at once, so the painter is not closed and reopened for nothing.
    void SetFontPixelSize(int pixels) override {
        if (pixels == FontPixelSize()) return;
        Canvas::SetFontPixelSize(pixels);
        // The canvas's painter takes a font when it opens.
        to_.End();
        to_.SetFont(Sized(pixels));
    }
    // Measures in a font of the asked size, whatever size the canvas holds now.
    TextExtent TextSize(const std::string& text, int pixels) const override {
        const QFontMetrics metrics(Sized(pixels));
        return {metrics.horizontalAdvance(Text(text)), metrics.height()};
    }

private:
    QFont Sized(int pixels) const {
        QFont f = font_;
        f.setPixelSize(pixels);
        return f;
    }
    QtCanvas& to_;
    QFont font_;
};

// The two inputs hold the same truss.
bool SameInput(const TrussData& a, const TrussData& b) {
    // Every slot up to the capacity is compared, not just the first N, and as doubles.
    auto same_reals = [](const RealArray& x, const RealArray& y) {
        for (int i = 1; i <= kRealArrayCapacity; ++i)
            if (x[i].ToDouble() != y[i].ToDouble()) return false;
        return true;
    };
    if (a.N != b.N || a.Np != b.Np || a.SupportA != b.SupportA || a.SupportB != b.SupportB ||
        a.SupportAngle.ToDouble() != b.SupportAngle.ToDouble())
        return false;
    for (int i = 1; i <= kDiagCapacity; ++i)
        if (a.Diag[i] != b.Diag[i]) return false;
    for (int i = 1; i <= MaxLoads; ++i)
        if (a.LoadNode[i] != b.LoadNode[i]) return false;
    return same_reals(a.a, b.a) && same_reals(a.y, b.y) && same_reals(a.h, b.h) &&
           same_reals(a.LoadForce, b.LoadForce) && same_reals(a.LoadAngle, b.LoadAngle);
}

}  // namespace

InfluenceWindow::InfluenceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), lines_(std::make_unique<InfluenceLines>()) {
    setObjectName(kInfluenceWindow);
    setWindowTitle(QStringLiteral("Линии влияния"));
    setFont(WindowFont(12));

    auto* top = new QHBoxLayout;
    LowerChord = new QRadioButton(QStringLiteral("Езда понизу"));
    UpperChord = new QRadioButton(QStringLiteral("Езда поверху"));
    LowerChord->setChecked(true);
    // Both loads start at 1, written with the user's decimal separator.
    LiveLoad = new QLineEdit(Text(FormatGeneral(1, DecimalSeparator())));
    Force = new QLineEdit(Text(FormatGeneral(1, DecimalSeparator())));
    LiveLoad->setToolTip(QString::fromUtf8(kLiveLoadHint));
    Force->setToolTip(QString::fromUtf8(kForceHint));
    LiveLoad->setFixedWidth(70);
    Force->setFixedWidth(70);
    top->addWidget(LowerChord);
    top->addWidget(UpperChord);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("q =")));
    top->addWidget(LiveLoad);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("P =")));
    top->addWidget(Force);
    top->addStretch();

    auto* line_tab = new QWidget;
    Picture = new PaintBox;
    Picture->setMinimumSize(kSmallestPictureWidth, kSmallestPictureHeight);
    Picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Picture->setFont(WindowFont(10));
    Picture->setCursor(Qt::PointingHandCursor);
    // The filter below redraws on resize and answers tooltip events on the picture.
    Picture->installEventFilter(this);
    BarList = new QListWidget;
    BarList->setFixedWidth(kListWidth);
    DesignLine = new QLabel;
    DesignLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DesignLine->setWordWrap(true);
    DesignLine->setToolTip(QString::fromUtf8(kPDesignHint));
    Notice = new QLabel;
    Notice->setWordWrap(true);
    Notice->setStyleSheet(QStringLiteral("color: #b00000"));
    // Hidden until FollowTruss has something to report; TakeTruss hides it again.
    Notice->hide();
    auto* picture_row = new QHBoxLayout;
    picture_row->addWidget(Picture, 1);
    picture_row->addWidget(BarList);
    auto* line_layout = new QVBoxLayout(line_tab);
    line_layout->addLayout(picture_row, 1);
    line_layout->addWidget(DesignLine);

    auto* table_tab = new QWidget;
    Table = new QTableWidget;
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    CopyButton = new QPushButton(QStringLiteral("Копировать"));
    CopyButton->setToolTip(QStringLiteral("Таблица в буфер обмена, через табуляцию: для электронной таблицы"));
    SaveButton = new QPushButton(QStringLiteral("Сохранить CSV…"));
    SaveButton->setToolTip(QStringLiteral("Файл CSV: UTF-8, через запятую, числа полностью"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyButton);
    buttons->addWidget(SaveButton);
    buttons->addStretch();
    auto* table_layout = new QVBoxLayout(table_tab);
    table_layout->addLayout(buttons);
    table_layout->addWidget(Table);

    Tabs = new QTabWidget;
    Tabs->addTab(line_tab, QStringLiteral("Линия влияния"));
    Tabs->addTab(table_tab, QStringLiteral("Таблица"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Notice);
    layout->addWidget(Tabs, 1);
    // As large at first as the picture was when it could not be resized.
    resize(kPictureWidth + kListWidth + 50, kPictureTotalHeight + 118);

    // The titles are read from the table's current headers, whose number FillTable sets.
    AddTableCopy(
        Table,
        [this] {
            QStringList titles;
            for (int c = 0; c < Table->columnCount(); ++c) {
                const QTableWidgetItem* item = Table->horizontalHeaderItem(c);
                titles << (item ? item->text() : QString());
            }
            return titles;
        },
        0);

    // Only the lower button is watched: checking either one toggles it, so each change of chord
    // fires once.
    connect(LowerChord, &QRadioButton::toggled, this, [this] { RunGuarded([this] { ChordChanged(); }); });
    connect(LiveLoad, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { LoadsChanged(); }); });
    connect(Force, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { LoadsChanged(); }); });
    connect(BarList, &QListWidget::currentRowChanged, this, [this](int row) {
        RunGuarded([this, row] {
            // filling_ silences the list while it is refilled or set from Select, and row −1 comes
            // from an emptied list; list rows count from 0, bars from 1.
            if (!filling_ && row >= 0) Select(row + 1);
        });
    });
    connect(Picture, &PaintBox::MouseDown, this, [this](Qt::MouseButton, int x, int y) {
        RunGuarded([this, x, y] { PictureClicked(x, y); });
    });
    connect(CopyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { CopyTable(); }); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveTable(); }); });
}

InfluenceWindow::~InfluenceWindow() = default;

void InfluenceWindow::Compute(LoadedChord chord) {
    // Into fresh tables first: a failure leaves the window as it was.
    auto lines = std::make_unique<InfluenceLines>();
    ComputeInfluence(truss_, chord, *lines);
    lines_ = std::move(lines);
}

void InfluenceWindow::TakeTruss(const TrussData& model) {
    auto lines = std::make_unique<InfluenceLines>();
    // The model's lines are computed before anything is replaced; a throw here leaves truss_,
    // lines_ and the widgets untouched.
    ComputeInfluence(model, LowerChord->isChecked() ? LoadedChord::kLower : LoadedChord::kUpper, *lines);
    // Two trusses with the same N count as the same shape here.
    const bool same_truss = lines->N == lines_->N;
    CopyInput(model, truss_);
    truss_.EqCount = model.EqCount;
    lines_ = std::move(lines);
    Notice->hide();
    // The picked bar stays where the truss keeps its shape; on a new one the
    // first diagonal, whose line changes sign, is picked.
    if (!same_truss || selected_ < 1) selected_ = Unknowns(truss_.N).Diagonal(1);
    // The list is filled before Select, which moves its current row.
    FillList();
    FillTable();
    Select(selected_);
}

void InfluenceWindow::ShowFor(const TrussData& model) {
    TakeTruss(model);
    show();
    raise();
    activateWindow();
}

void InfluenceWindow::FollowTruss(const TrussData& model, bool drawn) {
    // Nothing shown yet, or closed: the command takes the truss when it shows.
    if (lines_->N == 0 || !isVisible()) return;
    // An unreadable box in the main window keeps the last truss and says so.
    if (!drawn) {
        Notice->setText(QStringLiteral("В главном окне есть поле, которое не читается: линии влияния показаны "
                                       "для последней фермы, которую удалось прочитать."));
        Notice->show();
        return;
    }
    // Drawing without a change of input costs no recomputation and clears an old notice.
    if (SameInput(model, truss_)) {
        Notice->hide();
        return;
    }
    // A truss that fails to compute is reported in the notice, not in a message box, and the
    // previous lines stay shown.
    try {
        TakeTruss(model);
    } catch (const std::exception&) {
        Notice->setText(QStringLiteral("Ферма главного окна не рассчитывается (") + ErrorText(std::current_exception()) +
                        QStringLiteral("): линии влияния показаны для последней фермы, которую удалось рассчитать."));
        Notice->show();
    }
}

void InfluenceWindow::Select(int k) {
    // k runs 1..Unknowns(); anything else raises a range check before selected_ changes.
    if (k < 1 || k > lines_->Unknowns()) RaiseRangeCheck();
    selected_ = k;
    if (BarList->currentRow() != k - 1) {
        // filling_ keeps the list's currentRowChanged from calling Select again.
        filling_ = true;
        BarList->setCurrentRow(k - 1);
        filling_ = false;
    }
    ShowDesign();
    Redraw();
}

void InfluenceWindow::ChordChanged() {
    if (lines_->N == 0) return;  // nothing shown yet
    // Recomputes from the copy truss_, not from the main window's model; the list is kept, and
    // Select redraws the line for the new chord.
    Compute(LowerChord->isChecked() ? LoadedChord::kLower : LoadedChord::kUpper);
    FillTable();
    Select(selected_);
}

void InfluenceWindow::LoadsChanged() {
    // The loads enter the table and the design line only; the picture does not depend on them.
    if (lines_->N == 0) return;
    FillTable();
    ShowDesign();
}

void InfluenceWindow::PictureClicked(int x, int y) {
    // Only the truss part above the plot takes clicks; BarAt gives 0 where no bar is hit.
    if (lines_->N == 0 || y >= picture_.plot_top) return;
    const int k = BarAt(truss_, picture_.layout, x, y);
    if (k != 0) Select(k);
}

bool InfluenceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture) {
        // Resizing redraws only once a truss has been taken, since there is nothing to draw
        // before.
        if (event->type() == QEvent::Resize && lines_->N != 0) {
            RunGuarded([this] { Redraw(); });
        } else if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // Every tooltip event on the picture is consumed; an empty hint hides any tip still
            // shown.
            const QString hint = HiddenLabelAt(help->pos().x(), help->pos().y());
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, Picture);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InfluenceWindow::changeEvent(QEvent* event) {
    // Back from the main window, where a box may have been typed in without
    // the truss being drawn: the command's own update of the model, whose
    // drawing tells this window of the truss (FollowTruss). A box that cannot
    // be read shows as the notice, not as a message.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && lines_->N != 0) {
        if (auto* form = qobject_cast<MainWindow*>(parentWidget())) {
            try {
                // The catch swallows any error; the activation change still reaches QWidget below.
                form->syncModelWithBoxes();
            } catch (const std::exception&) {
            }
        }
    }
    QWidget::changeEvent(event);
}

QString InfluenceWindow::HiddenLabelAt(int x, int y) const {
    // Hints come only from the plot below plot_top, where the ordinates are labelled.
    if (lines_->N == 0 || y < picture_.plot_top) return {};
    const OrdinateLabel* nearest = nullptr;
    int best = kHoverDistance + 1;
    // Nearest hidden label within kHoverDistance horizontally: best starts at 9, so d must be at
    // most 8. With hidden labels at x = 100 and 110 and the mouse at 104, d is 4 and 6 and the
    // first wins; ties keep the earlier label.
    for (const OrdinateLabel& l : picture_.labels) {
        const int d = std::abs(x - l.node.x);
        if (!l.shown && d < best) {
            best = d;
            nearest = &l;
        }
    }
    if (nearest == nullptr) return {};
    return QStringLiteral("η = ") + Text(nearest->text) + QStringLiteral(" (узел ") +
           QString::number(lines_->Node[nearest->position]) + QLatin1Char(')');
}

// Reads a load box for display: a bad entry turns the box pink with the reason as its tooltip and
// gives no value; a good one restores the hint.
std::optional<long double> InfluenceWindow::BoxValue(QLineEdit* box) const {
    long double value = 0;
    const std::string text = box->text().toStdString();
    std::string reason = ReadMovingLoad(text, DecimalSeparator(), value);
    // The check against the tables runs only on a value that was read.
    if (reason.empty()) reason = DesignTooLarge(*lines_, box == LiveLoad, value, text);
    MarkBox(box, !reason.empty());
    box->setToolTip(reason.empty() ? QString::fromUtf8(box == LiveLoad ? kLiveLoadHint : kForceHint) : Text(reason));
    if (!reason.empty()) return std::nullopt;
    return value;
}

// The same checks as BoxValue, but a bad entry raises RunError with the reason and the box's look
// is left alone; copying and saving use it, so they stop rather than write blanks.
long double InfluenceWindow::LoadIn(QLineEdit* box) const {
    long double value = 0;
    const std::string text = box->text().toStdString();
    std::string reason = ReadMovingLoad(text, DecimalSeparator(), value);
    if (reason.empty()) reason = DesignTooLarge(*lines_, box == LiveLoad, value, text);
    if (!reason.empty()) throw RunError(reason);
    return value;
}

void InfluenceWindow::FillList() {
    // Clearing and adding items change the current row; filling_ keeps that from selecting a bar.
    filling_ = true;
    BarList->clear();
    // Bar names are built from k and N, so the list is rebuilt for each truss.
    for (int k = 1; k <= lines_->Unknowns(); ++k) BarList->addItem(Text(BarName(k, lines_->N)));
    filling_ = false;
}

void InfluenceWindow::FillTable() {
    const std::optional<long double> q = BoxValue(LiveLoad), P = BoxValue(Force);
    // An unreadable load is computed as 0, and its columns are blanked below.
    const auto cells = InfluenceTableCells(*lines_, q.value_or(0), P.value_or(0), DecimalPoint());
    const int columns = static_cast<int>(cells[0].size());
    Table->setColumnCount(columns);
    // Row 0 of cells is the header, so the table has one row fewer than cells.
    Table->setRowCount(static_cast<int>(cells.size()) - 1);
    for (int c = 0; c < columns; ++c) Table->setHorizontalHeaderItem(c, new QTableWidgetItem(Text(cells[0][c])));
    // Headers are new items on every fill, so their tooltips are set again each time.
    for (int c : kPColumns) Table->horizontalHeaderItem(c)->setToolTip(QString::fromUtf8(kPDesignHint));
    Table->horizontalHeaderItem(kPMaxNodeColumn)
        ->setToolTip(QStringLiteral("Узел, где стоит сила P для S max (P); пусто, если силу на ферму не ставить"));
    Table->horizontalHeaderItem(kPMinNodeColumn)
        ->setToolTip(QStringLiteral("Узел, где стоит сила P для S min (P); пусто, если силу на ферму не ставить"));
    for (int r = 1; r < static_cast<int>(cells.size()); ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(Text(cells[r][c]));
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(r - 1, c, item);
        }
        // A load that is not a number has no design forces.
        if (!q)
            for (int c : kQColumns) Table->item(r - 1, c)->setText({});
        if (!P)
            for (int c : kPColumns) Table->item(r - 1, c)->setText({});
    }
    Table->resizeColumnsToContents();
}

void InfluenceWindow::ShowDesign() {
    const std::optional<long double> q = BoxValue(LiveLoad), P = BoxValue(Force);
    // As in the table, an unreadable load is taken as 0 and its part is left out of the text.
    const DesignForces d = Design(*lines_, selected_, q.value_or(0), P.value_or(0));
    const std::string dp = DecimalPoint();
    auto number = [&](double x) { return InfluenceNumber(x, dp); };
    std::string text = BarName(selected_, lines_->N) + ":  S пост. = " + number(d.Dead);
    if (q) text += ";  q: S max = " + number(d.QMax) + ", S min = " + number(d.QMin);
    // A force best kept off the truss stands at no node.
    auto node = [](int n) { return n == 0 ? std::string() : " (узел " + std::to_string(n) + ")"; };
    if (P) text += ";  P: S max = " + number(d.PMax) + node(d.PMaxNode) + ", S min = " + number(d.PMin) + node(d.PMinNode);
    DesignLine->setText(Text(text));
}

void InfluenceWindow::Redraw() {
    // A picture of another size leaves nothing of the last one behind.
    Picture->Wipe();
    PictureSurface c(Picture->Canvas(), Picture->font());
    // Every picture starts as a fresh surface does, whatever the last one
    // left behind.
    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.SetBrushColor(kWhite);
    // picture_ keeps the layout and labels that clicks and hover hints look up.
    picture_ = DrawInfluencePicture(c, truss_, *lines_, selected_, Picture->width(), Picture->height(),
                                    DecimalPoint());
    Picture->Flush();
}

void InfluenceWindow::CopyTable() {
    // Read before the clipboard is touched: a bad box raises and nothing is copied.
    const long double q = LoadIn(LiveLoad), P = LoadIn(Force);
    QGuiApplication::clipboard()->setText(Text(TabSeparated(InfluenceTableCells(*lines_, q, P, DecimalPoint()))));
}

void InfluenceWindow::SaveTable() {
    // The loads are read before the dialog opens, so a bad box raises before any file is chosen.
    const long double q = LoadIn(LiveLoad), P = LoadIn(Force);
    std::optional<QString> path;
    // A SaveDialog that is set supplies the path in place of the file dialog; no path means
    // cancelled and nothing is written.
    if (SaveDialog) {
        path = SaveDialog();
    } else {
        QFileDialog dialog(this, QStringLiteral("Сохранить таблицу"), QString(),
                           QStringLiteral("CSV (*.csv);;Все файлы (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets it, as in the main window's
        // export dialogs.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.selectFile(QString::fromLatin1(kInfluenceCsvName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path) return;
    // Named as File → Save names the data file it cannot write.
    const std::string file = path->toStdString();
    NamingFileOnIoError(file, [&] { WriteWholeFile(file, InfluenceCsv(*lines_, q, P)); });
}

void AddInfluenceCommand(MainWindow& form) {
    QAction* action = form.extraMenu()->addAction(QStringLiteral("Линии влияния"));
    action->setObjectName(kInfluenceAction);
    QObject::connect(action, &QAction::triggered, &form, [&form] {
        RunGuarded([&form] {
            // The model is brought up to the boxes first; if that raises, RunGuarded reports it
            // and no window opens.
            form.syncModelWithBoxes();
            // One window per main window: the first call creates it as the form's child and
            // connects it to trussChanged once; later calls find it again.
            auto* window = form.findChild<InfluenceWindow*>();
            if (window == nullptr) {
                window = new InfluenceWindow(&form);
                QObject::connect(&form, &MainWindow::trussChanged, window,
                                 [&form, window](bool drawn) { window->FollowTruss(form.model(), drawn); });
            }
            window->ShowFor(form.model());
        });
    });
}

}  // namespace gorva
