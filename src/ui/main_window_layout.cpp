// The main window's controls, at the fixed pixel positions the window was
// designed with (nothing is laid out again when the window is resized), and
// the start-up truss shown in them.
#include "ui/main_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui/spin_box.h"

namespace gorva {

using namespace names;

namespace {

// The window's client area: a left click on a free spot of it (not on a
// control) is the window's click; the other buttons click nothing.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    // Called on a left click that both starts and ends on a free spot of the area; while it is
    // left empty, such a click does nothing.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press sets pressed_, and only when no child control lies under the point, so
        // a press on a label or group box leaves it false; other buttons leave it as it was.
        if (event->button() == Qt::LeftButton) pressed_ = childAt(event->position().toPoint()) == nullptr;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        const QPoint at = event->position().toPoint();
        // The click counts only if the press began on a free spot and the release is inside the
        // area and again on no child. If the user presses on a free spot, drags onto a box and
        // releases there, nothing happens.
        const bool click = pressed_ && rect().contains(at) && childAt(at) == nullptr;
        // Cleared on every left release, whether or not it was a click, so the next click needs a
        // fresh press.
        pressed_ = false;
        if (click && onClick) onClick();
    }

private:
    // True from a left press on a free spot until the next left release.
    bool pressed_ = false;
};

// Height of every line edit made here; the spin boxes are 22 high.
constexpr int kEditHeight = 21;

}  // namespace

void MainWindow::createControls() {
    setObjectName(kMainWindow);
    resize(kMainWindowWidth - 8, kMainWindowHeight - 30);

    auto* client = new ClientArea(this);
    client->setObjectName(kClientArea);
    client->onClick = [this] { clientAreaClicked(); };
    setCentralWidget(client);
    // The controls below are children of clientArea or of its groups, so their positions are in
    // those widgets' coordinates.
    clientArea = client;

    dimensionsGroup = new QGroupBox(QStringLiteral("Размеры"), clientArea);
    dimensionsGroup->setObjectName(kDimensionsGroup);
    countsGroup = new QGroupBox(QStringLiteral(" "), clientArea);
    countsGroup->setObjectName(kCountsGroup);

    // Each label is placed by its top-left corner and sized to its text by adjustSize, so a later
    // setText needs another adjustSize, as placeControls does for the support angle label.
    auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    lengthTitle = label(dimensionsGroup, kLengthTitle, "a", 25, 15);
    lowerHeightTitle = label(dimensionsGroup, kLowerHeightTitle, "h1", 75, 15);
    postHeightTitle = label(dimensionsGroup, kPostHeightTitle, "h2", 125, 15);
    // 373 is three pixels right of the counts group's right edge (210 + 160) as placeControls sets
    // it, and placeControls moves these titles there again from that edge.
    loadNodeTitle = label(clientArea, kLoadNodeTitle, "n", 373, 20);
    loadForceTitle = label(clientArea, kLoadForceTitle, "P", 373, 50);
    loadAngleTitle = label(clientArea, kLoadAngleTitle, QStringLiteral("Угол"), 373, 72);
    panelCountLabel = label(countsGroup, kPanelCountLabel, "N", 7, 20);
    loadCountLabel = label(countsGroup, kLoadCountLabel, "Np", 7, 39);
    supportALabel = label(countsGroup, kSupportALabel, "A", 72, 13);
    supportBLabel = label(countsGroup, kSupportBLabel, "B", 72, 39);
    supportAngleLabel = label(countsGroup, kSupportAngleLabel, QStringLiteral("Угол В"), 30, 90);

    // Makes one count spin box in the counts group. handler is the member function run when its
    // text changes, and field is the name given to watchBox together with the box's line edit.
    auto spin = [this](const char* name, const QString& text, int x, int y, int w, const QString& hint,
                       const QString& field, void (MainWindow::*handler)()) {
        auto* s = new SpinBox(countsGroup);
        s->setObjectName(name);
        s->setGeometry(x, y, w, 22);
        s->setText(text);
        s->setToolTip(hint);
        watchBox(s->lineEdit(), field);
        connect(s, &SpinBox::userChanged, this, [this] { userChanged(); });
        // Every text change marks the boxes as changed and runs this box's own handler through
        // runHandler; the member pointer is captured by value, so each box keeps its own.
        connect(s, &SpinBox::textChanged, this, [this, handler] {
            boxes_changed_ = true;
            runHandler([this, handler] { (this->*handler)(); });
        });
        return s;
    };
    // The count boxes start at 2 and 1, so that showing the start-up truss
    // changes them and runs their handlers.
    panelCountBox = spin(kPanelCountBox, "2", 26, 12, 40, QStringLiteral("Число панелей"),
                         QStringLiteral("число панелей"), &MainWindow::panelCountChanged);
    loadCountBox = spin(kLoadCountBox, "1", 26, 38, 40, QStringLiteral("Число нагрузок"),
                        QStringLiteral("число нагрузок"), &MainWindow::loadCountChanged);
    supportABox = spin(kSupportABox, "1", 85, 12, 33, QStringLiteral("Номер узла неподвижной опоры"),
                       QStringLiteral("узел опоры A"), &MainWindow::supportAChanged);
    supportBBox = spin(kSupportBBox, "1", 85, 38, 33, QStringLiteral("Номер узла подвижной опоры"),
                       QStringLiteral("узел опоры B"), &MainWindow::supportBChanged);

    // A plain line edit wired like the spin boxes: user edits call userChanged, and any text
    // change sets boxes_changed_ and runs supportAngleChanged.
    supportAngleBox = new QLineEdit(QStringLiteral("0"), countsGroup);
    supportAngleBox->setObjectName(kSupportAngleBox);
    watchBox(supportAngleBox, QStringLiteral("угол опоры B"));
    // textEdited is emitted only for edits made by the user, while textChanged also follows text
    // set by code, so filling the box from the model does not call userChanged.
    connect(supportAngleBox, &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(supportAngleBox, &QLineEdit::textChanged, this, [this] {
        boxes_changed_ = true;
        runHandler([this] { supportAngleChanged(); });
    });

    // Its geometry is set in placeControls; presses in it reach trussViewPressed with the button
    // and the point in the view's own coordinates.
    trussView = new PaintBox(clientArea);
    trussView->setObjectName(kTrussView);
    connect(trussView, &PaintBox::MouseDown, this,
            [this](Qt::MouseButton button, int x, int y) { trussViewPressed(button, x, y); });
}

// The start-up truss in a window whose controls stand where they were
// designed: the caption, the model, the controls placed, the rows made, and
// the model shown in them, which runs the count handlers and draws once.
void MainWindow::showStartupTruss() {
    showCaption(QStringLiteral(" Горва"));
    model_.DataFileName = kDefaultDataFileName;
    SetDefaultModel(model_);
    // Must come before createInputRows, which reads the counts group's right edge to place the
    // load boxes.
    placeControls();
    createInputRows();
    // The rows exist by now, so modelToControls has boxes to fill.
    modelToControls();
    showPanelRows();
    showLoadRows();
}

void MainWindow::placeControls() {
    dimensionsGroup->setGeometry(15, 5, 190, 490);
    countsGroup->setGeometry(210, 5, 160, 120);
    // The counts group's right edge: 210 + 160 = 370.
    const int x0 = countsGroup->x() + countsGroup->width();

    supportAngleLabel->move(30, 90);
    supportAngleLabel->setText(QStringLiteral("Угол В"));
    supportAngleLabel->adjustSize();
    supportAngleBox->setGeometry(105, 85, 40, kEditHeight);
    // The box is created with "0" and is given "90" here.
    setBoxText(supportAngleBox, QStringLiteral("90"));
    supportAngleBox->setToolTip(QStringLiteral("Направляющий угол стержня подв.опоры к оси X (90-вертик)"));

    // 190 + 20 = 210, the same left edge as the counts group, right of the dimensions group.
    const int view_left = dimensionsGroup->width() + 20;
    // Top 169 lies just below the second row of load angle boxes, whose bottom is 77 + 70 + 21 =
    // 168; the width ends 10 pixels short of kMainWindowWidth.
    trussView->setGeometry(view_left, 169, kMainWindowWidth - view_left - 10, 341);

    lengthTitle->move(25, 15);
    lowerHeightTitle->move(75, 15);
    postHeightTitle->move(125, 15);
    loadNodeTitle->move(x0 + 3, 20);
    loadForceTitle->move(x0 + 3, 50);
    loadAngleTitle->move(x0 + 3, 72);
}

QLineEdit* MainWindow::createInputBox(QWidget* parent, const QString& name, int x, int y, int width,
                                      const QString& text, const QString& hint, const QString& field) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(x, y, width, kEditHeight);
    e->setToolTip(hint);
    watchBox(e, field);
    // Only typing by the user calls userChanged, while any change, including text set by code,
    // sets boxes_changed_. Unlike the count boxes, no handler runs here.
    connect(e, &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(e, &QLineEdit::textChanged, this, [this] { boxes_changed_ = true; });
    return e;
}

// The rows of the panels, heights and loads, all made at once and shown as
// far as the counts reach. The load boxes stand right of the counts group.
void MainWindow::createInputRows() {
    const int x0 = countsGroup->x() + countsGroup->width();

    // Slot 0 stays null, so a row's index equals its number, from 1 to MaxPanels.
    panelNumberLabels.assign(MaxPanels + 1, nullptr);
    lengthBoxes.assign(MaxPanels + 1, nullptr);
    for (int i = 1; i <= MaxPanels; ++i) {
        auto* l = new QLabel(QString::number(i), dimensionsGroup);
        l->setObjectName(Numbered(kPanelNumberLabel, i));
        // Rows are 25 pixels apart, starting at y 35 for panel 1, so panel 3 sits at 85; the
        // number label and the length box share that y.
        l->move(2, 25 * i + 10);
        l->adjustSize();
        l->setToolTip(QStringLiteral("Номер панели"));
        panelNumberLabels[i] = l;
        lengthBoxes[i] = createInputBox(dimensionsGroup, Numbered(kLengthBox, i), 20, 25 * i + 10, 50, "1",
                                        QStringLiteral("Ввод длин панелей"), QStringLiteral("длина панели %1").arg(i));
    }

    loadNodeBoxes.assign(MaxLoads + 1, nullptr);
    loadForceBoxes.assign(MaxLoads + 1, nullptr);
    loadAngleBoxes.assign(MaxLoads + 1, nullptr);
    // The loads fill two rows of ten columns, numbered across, so row 2, column 3 is load 13.
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 10; ++c) {
            const int k = 10 * (r - 1) + c;
            // Columns start 37 pixels right of the counts group's edge and are one box width
            // apart: with x0 = 370, column 1 is at 407 and column 10 at 740.
            const int x = x0 + 37 * c;
            // The second row starts 77 pixels lower, so load 13's node, force and angle boxes sit
            // at y 97, 122 and 147.
            const int top = 77 * (r - 1);
            QLineEdit* node = createInputBox(clientArea, Numbered(kLoadNodeBox, k), x, top + 20, 37, "1",
                                             QStringLiteral("Номер узла, к которому приложена нагрузка"),
                                             QStringLiteral("узел нагрузки %1").arg(k));
            // Node boxes get a lime base so they stand apart from the force and angle boxes below
            // them.
            QPalette lime = node->palette();
            lime.setColor(QPalette::Base, QColor(0, 255, 0));
            node->setPalette(lime);
            loadNodeBoxes[k] = node;
            loadForceBoxes[k] = createInputBox(clientArea, Numbered(kLoadForceBox, k), x, top + 45, 37, "1",
                                               QStringLiteral("Величина силы"),
                                               QStringLiteral("величина нагрузки %1").arg(k));
            loadAngleBoxes[k] = createInputBox(clientArea, Numbered(kLoadAngleBox, k), x, top + 70, 37, "-90",
                                               QStringLiteral("В град. от полож.напр.оси X против час.стр."),
                                               QStringLiteral("угол нагрузки %1").arg(k));
        }
    }

    // Height boxes share the panel rows' y positions, beside the length boxes, and slot 0 again
    // stays null.
    lowerHeightBoxes.assign(kMaxHeightRows + 1, nullptr);
    postHeightBoxes.assign(kMaxHeightRows + 1, nullptr);
    for (int i = 1; i <= kMaxHeightRows; ++i) {
        lowerHeightBoxes[i] = createInputBox(dimensionsGroup, Numbered(kLowerHeightBox, i), 75, 25 * i + 10, 50, "0",
                                             QStringLiteral("Ввод высот узлов нижнего пояса"),
                                             QStringLiteral("высота узла %1 нижнего пояса").arg(i));
        postHeightBoxes[i] = createInputBox(dimensionsGroup, Numbered(kPostHeightBox, i), 130, 25 * i + 10, 50, "1",
                                            QStringLiteral("Ввод высот стоек"),
                                            QStringLiteral("высота стойки %1").arg(i));
    }
}

}  // namespace gorva
