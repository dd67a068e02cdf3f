#include "ui/influence_window.h"

#include <QAction>
#include <QClipboard>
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
#include <QVBoxLayout>

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/influence_drawing.h"
#include "files/influence_table.h"
#include "rtl/errors.h"
#include "rtl/numtext.h"
#include "ui/error_report.h"
#include "ui/input_rules.h"
#include "ui/main_window.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui/qt_canvas.h"
#include "ui/window_font.h"

namespace gorva {

using namespace names;

namespace {

constexpr int kPictureTotalHeight = kPictureHeight + kInfluencePlotHeight;
constexpr int kListWidth = 190;

// Columns of the table that hold the design forces under q and under P.
constexpr int kQColumns[] = {8, 9};
constexpr int kPColumns[] = {10, 11};

std::string DecimalPoint() { return QLocale().decimalPoint().toStdString(); }

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// q or P for a command: a box that is not a number raises the conversion's
// error, as the main window's boxes do.
long double NumberIn(const QLineEdit* box) { return RealIn(box->text(), DecimalSeparator()); }

void MarkBox(QLineEdit* box, bool bad) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, bad ? QColor(255, 200, 200) : QGuiApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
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
    LiveLoad = new QLineEdit(Text(FormatGeneral(1, DecimalSeparator())));
    Force = new QLineEdit(Text(FormatGeneral(1, DecimalSeparator())));
    LiveLoad->setToolTip(QStringLiteral("Равномерно распределённая подвижная нагрузка"));
    Force->setToolTip(QStringLiteral("Подвижная сосредоточенная сила"));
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
    Picture->setFixedSize(kPictureWidth, kPictureTotalHeight);
    Picture->setFont(WindowFont(10));
    Picture->setCursor(Qt::PointingHandCursor);
    BarList = new QListWidget;
    BarList->setFixedWidth(kListWidth);
    DesignLine = new QLabel;
    DesignLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DesignLine->setWordWrap(true);
    auto* picture_row = new QHBoxLayout;
    picture_row->addWidget(Picture, 0, Qt::AlignTop);
    picture_row->addWidget(BarList);
    auto* line_layout = new QVBoxLayout(line_tab);
    line_layout->addLayout(picture_row);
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
    layout->addWidget(Tabs);

    connect(LowerChord, &QRadioButton::toggled, this, [this] { RunGuarded([this] { ChordChanged(); }); });
    connect(LiveLoad, &QLineEdit::textChanged, this, [this] { LoadsChanged(); });
    connect(Force, &QLineEdit::textChanged, this, [this] { LoadsChanged(); });
    connect(BarList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0) Select(row + 1);
    });
    connect(Picture, &PaintBox::MouseDown, this, [this](Qt::MouseButton, int x, int y) { PictureClicked(x, y); });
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

void InfluenceWindow::ShowFor(const TrussData& model) {
    auto lines = std::make_unique<InfluenceLines>();
    ComputeInfluence(model, LowerChord->isChecked() ? LoadedChord::kLower : LoadedChord::kUpper, *lines);
    const bool same_truss = lines->N == lines_->N;
    CopyInput(model, truss_);
    truss_.EqCount = model.EqCount;
    lines_ = std::move(lines);
    // The picked bar stays where the truss keeps its shape; on a new one the
    // first diagonal, whose line changes sign, is picked.
    if (!same_truss || selected_ < 1) selected_ = Unknowns(truss_.N).Diagonal(1);
    FillList();
    FillTable();
    Select(selected_);
    show();
    raise();
    activateWindow();
}

void InfluenceWindow::Select(int k) {
    if (k < 1 || k > lines_->Unknowns()) RaiseRangeCheck();
    selected_ = k;
    if (BarList->currentRow() != k - 1) {
        filling_ = true;
        BarList->setCurrentRow(k - 1);
        filling_ = false;
    }
    ShowDesign();
    Redraw();
}

void InfluenceWindow::ChordChanged() {
    if (lines_->N == 0) return;  // nothing shown yet
    Compute(LowerChord->isChecked() ? LoadedChord::kLower : LoadedChord::kUpper);
    FillTable();
    Select(selected_);
}

void InfluenceWindow::LoadsChanged() {
    if (lines_->N == 0) return;
    FillTable();
    ShowDesign();
}

void InfluenceWindow::PictureClicked(int x, int y) {
    if (lines_->N == 0 || y >= kPictureHeight) return;
    const int k = BarAt(truss_, layout_, x, y);
    if (k != 0) Select(k);
}

std::optional<long double> InfluenceWindow::BoxValue(QLineEdit* box) const {
    const std::optional<long double> v = ParseFloat(box->text().toStdString(), DecimalSeparator());
    MarkBox(box, !v);
    return v;
}

void InfluenceWindow::FillList() {
    filling_ = true;
    BarList->clear();
    for (int k = 1; k <= lines_->Unknowns(); ++k) BarList->addItem(Text(BarName(k, lines_->N)));
    filling_ = false;
}

void InfluenceWindow::FillTable() {
    const std::optional<long double> q = BoxValue(LiveLoad), P = BoxValue(Force);
    const auto cells = InfluenceTableCells(*lines_, q.value_or(0), P.value_or(0), DecimalPoint());
    const int columns = static_cast<int>(cells[0].size());
    Table->setColumnCount(columns);
    Table->setRowCount(static_cast<int>(cells.size()) - 1);
    for (int c = 0; c < columns; ++c) Table->setHorizontalHeaderItem(c, new QTableWidgetItem(Text(cells[0][c])));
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
    const DesignForces d = Design(*lines_, selected_, q.value_or(0), P.value_or(0));
    const std::string dp = DecimalPoint();
    auto number = [&](double x) { return InfluenceNumber(x, dp); };
    std::string text = BarName(selected_, lines_->N) + ":  S пост. = " + number(d.Dead);
    if (q) text += ";  q: S max = " + number(d.QMax) + ", S min = " + number(d.QMin);
    if (P)
        text += ";  P: S max = " + number(d.PMax) + " (узел " + std::to_string(d.PMaxNode) + "), S min = " +
                number(d.PMin) + " (узел " + std::to_string(d.PMinNode) + ")";
    DesignLine->setText(Text(text));
}

void InfluenceWindow::Redraw() {
    QtCanvas& c = Picture->Canvas();
    // Every picture starts as a fresh surface does, whatever the last one
    // left behind.
    c.SetPenColor(kBlack);
    c.SetPenWidth(1);
    c.SetBrushColor(kWhite);
    DrawTruss(c, c, truss_, layout_, kPictureWidth, kPictureHeight);
    DrawHighlight(c, truss_, layout_, selected_);
    DrawInfluenceLine(c, *lines_, selected_, layout_, kPictureHeight, kPictureWidth, kInfluencePlotHeight,
                      DecimalPoint());
    Picture->Flush();
}

void InfluenceWindow::CopyTable() {
    const long double q = NumberIn(LiveLoad), P = NumberIn(Force);
    QGuiApplication::clipboard()->setText(Text(TabSeparated(InfluenceTableCells(*lines_, q, P, DecimalPoint()))));
}

void InfluenceWindow::SaveTable() {
    const long double q = NumberIn(LiveLoad), P = NumberIn(Force);
    std::optional<QString> path;
    if (SaveDialog) {
        path = SaveDialog();
    } else {
        const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить таблицу"),
                                                            QString::fromLatin1(kInfluenceCsvName),
                                                            QStringLiteral("CSV (*.csv);;Все файлы (*)"));
        if (!chosen.isEmpty()) path = chosen;
    }
    if (!path) return;
    WriteInfluenceCsv(path->toStdString(), *lines_, q, P);
}

void AddInfluenceCommand(MainWindow& form) {
    QAction* action = form.extraMenu()->addAction(QStringLiteral("Линии влияния"));
    action->setObjectName(kInfluenceAction);
    QObject::connect(action, &QAction::triggered, &form, [&form] {
        RunGuarded([&form] {
            form.syncModelWithBoxes();
            auto* window = form.findChild<InfluenceWindow*>();
            if (window == nullptr) window = new InfluenceWindow(&form);
            window->ShowFor(form.model());
        });
    });
}

}  // namespace gorva
