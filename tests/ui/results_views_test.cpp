// The live tabs of the results window: the force diagram, the node
// displacements and the deformed shape of the truss the main window shows.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

#include "../core/test_models.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/force_diagram.h"
#include "model/truss_data.h"
#include "ui/main_window.h"
#include "ui/object_names.h"
#include "ui/results_views.h"
#include "ui/results_window.h"
#include "ui_fixture.h"

using namespace gorva::names;

using gorva::DeformedShapeView;
using gorva::FactorBox;
using gorva::ForceDiagram;
using gorva::ForceDiagramView;
using gorva::ResultsWindow;
using gorva::TrussData;
using gorva::test::Type;
using gorva::test::WindowFixture;

namespace {

// The worked example by hand: nodes 1..3 along the lower chord at x = 0, 3,
// 6, nodes 4..6 above them at y = 4; a load of 10 down at node 2, the pin at
// node 1, a vertical rod at node 3. Bars in the order of their unknowns,
// with their forces from the joints.
struct HandBar {
    int from, to;
    double force;
};
const double kNodeX[] = {0, 0, 3, 6, 0, 3, 6};
const double kNodeY[] = {0, 0, 0, 0, 4, 4, 4};
const HandBar kWorkedBars[] = {
    {1, 2, 0},     {2, 3, 0},                      // lower chords
    {1, 4, -5},    {2, 5, 0},     {3, 6, -5},      // posts
    {4, 5, -3.75}, {5, 6, -3.75},                  // upper chords
    {4, 2, 6.25},  {2, 6, 6.25},                   // diagonals '\' and '/'
};

// The solver's results are those of hand calculation to its precision.
bool Near(long double got, double want) { return std::fabs(double(got) - want) < 1e-9 * (1 + std::fabs(want)); }

double Number(const QString& text) {
    QString t = text;
    return t.replace(QLocale().decimalPoint(), QStringLiteral(".")).toDouble();
}

bool HasColor(const QImage& image, gorva::Color c) {
    const QRgb want = qRgb(c.r, c.g, c.b);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
    return false;
}

void MoveMouse(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

}  // namespace

class ResultsViewsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir settings_dir_;
    QStringList errors_;
    std::unique_ptr<TrussData> model_;
    std::unique_ptr<ResultsWindow> form_;

    template <class T>
    T* Find(const char* name) const {
        return form_->findChild<T*>(name);
    }
    ForceDiagramView* Diagram() const { return Find<ForceDiagramView>(kForceDiagramView); }
    QTableWidget* Displacements() const { return Find<QTableWidget>(kDisplacementGrid); }
    void ShowTab(QWidget* page) const {
        QTabWidget* tabs = Find<QTabWidget>(kResultsTabs);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i) == page || tabs->widget(i)->isAncestorOf(page)) tabs->setCurrentIndex(i);
    }
    void ShowWorkedExample() {
        gorva::testing::SetWorkedExample(*model_);
        gorva::SolveTruss(*model_);
        form_->ShowResults();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    double Cell(int row, int col) const { return Number(Displacements()->item(row, col)->text()); }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
        gorva::SetErrorSink([this](const QString& text) { errors_ << text; });
    }
    void init() {
        QSettings("gorva", "gorva").clear();
        model_ = std::make_unique<TrussData>();
        form_ = std::make_unique<ResultsWindow>(*model_);
    }
    void cleanup() {
        form_.reset();
        QCOMPARE(errors_, QStringList());
        errors_.clear();
    }

    void tabsBesideTheTable() {
        QTabWidget* tabs = Find<QTabWidget>(kResultsTabs);
        QVERIFY(tabs);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
        QVERIFY(titles.contains("Схема усилий"));
        QVERIFY(titles.contains("Перемещения узлов"));
        QCOMPARE(tabs->widget(0)->objectName(), QString(kResultsTablePage));
        // The table keeps its size; the window may grow.
        ShowWorkedExample();
        const QSize page = tabs->widget(0)->size();
        QVERIFY(page.width() >= 644 && page.height() >= 404);
        QVERIFY(form_->maximumWidth() > 644 && form_->maximumHeight() > 404);
    }

    // Coloured by sign, the forces written with the user's separator, no two
    // labels over each other nor off the picture.
    void diagramOfTheSolvedTruss() {
        ShowWorkedExample();
        ShowTab(Diagram());
        const ForceDiagram& d = Diagram()->Diagram();
        QCOMPARE(int(d.bars.size()), 9);
        for (int k = 1; k <= 9; ++k) QVERIFY(Near(d.bars[k - 1].force, kWorkedBars[k - 1].force));
        int labelled = 0;
        for (const gorva::DiagramBar& b : d.bars) {
            if (b.label < 0) continue;
            ++labelled;
            const QString text = QString::fromStdString(d.labels[b.label].text);
            QCOMPARE(text, QString::number(double(b.force), 'f', 3).replace('.', ','));
        }
        QVERIFY(labelled >= 4);  // room enough for the six forces that are not 0 at this size
        const QRect picture(0, 0, d.width, d.height);
        for (std::size_t i = 0; i < d.labels.size(); ++i) {
            const auto& r = d.labels[i].rect;
            QVERIFY(picture.contains(QRect(r.x1, r.y1, r.Width(), r.Height())));
            for (std::size_t j = i + 1; j < d.labels.size(); ++j) QVERIFY(!gorva::Intersects(r, d.labels[j].rect));
        }
        const QImage shown = Diagram()->grab().toImage();
        QVERIFY(HasColor(shown, gorva::kTensionColor));
        QVERIFY(HasColor(shown, gorva::kCompressionColor));
        QVERIFY(HasColor(shown, gorva::kZeroForceColor));
        QVERIFY(HasColor(shown, gorva::kReactionColor));
    }

    void hoverNamesTheBar() {
        ShowWorkedExample();
        ShowTab(Diagram());
        const int k = gorva::Unknowns(2).Diagonal(1);
        const gorva::ScreenLine l = Diagram()->Diagram().bars[k - 1].line;
        // A quarter along the bar, clear of the other bars' labels.
        MoveMouse(Diagram(), QPoint((3 * l.x1 + l.x2) / 4, (3 * l.y1 + l.y2) / 4));
        QCOMPARE(Diagram()->toolTip(), QString("раскос панели 1\nL = 5,000 м\nS = 6,250 кН"));
        MoveMouse(Diagram(), QPoint(1, 1));  // a corner: no bar
        QCOMPARE(Diagram()->toolTip(), QString());
    }

    void resizedLargerThePictureGrows() {
        ShowWorkedExample();
        ShowTab(Diagram());
        const ForceDiagram before = Diagram()->Diagram();
        form_->resize(form_->size() + QSize(300, 200));
        QTRY_VERIFY(Diagram()->width() > before.width);
        const ForceDiagram& after = Diagram()->Diagram();
        QCOMPARE(after.width, Diagram()->width());
        QVERIFY(after.height > before.height);
        QVERIFY(after.scale > before.scale);
        const gorva::ScreenLine a = before.bars[0].line, b = after.bars[0].line;
        QVERIFY(std::abs(b.x2 - b.x1) > std::abs(a.x2 - a.x1));
    }

    // With EF = 1 the table gives EF·u and EF·v, which must fit the bars:
    // each bar lengthens by S·L along itself, the pin stays, the node on the
    // vertical rod does not move up or down; node 2 sinks by Delta.
    void displacementsFitTheBars() {
        ShowWorkedExample();
        QTableWidget* grid = Displacements();
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(grid->columnCount(), 3);
        double u[7], v[7];
        for (int m = 1; m <= 6; ++m) {
            QCOMPARE(grid->item(m - 1, 0)->text(), QString::number(m));
            u[m] = Cell(m - 1, 1);
            v[m] = Cell(m - 1, 2);
        }
        constexpr double kShown = 1e-4;  // 4 decimals
        QVERIFY(std::fabs(u[1]) < kShown && std::fabs(v[1]) < kShown);
        QVERIFY(std::fabs(v[3]) < kShown);
        for (const HandBar& b : kWorkedBars) {
            const double dx = kNodeX[b.to] - kNodeX[b.from], dy = kNodeY[b.to] - kNodeY[b.from];
            const double length = std::hypot(dx, dy);
            const double stretch = ((u[b.to] - u[b.from]) * dx + (v[b.to] - v[b.from]) * dy) / length;
            QVERIFY2(std::fabs(stretch - b.force * length) < 4 * kShown, qPrintable(QString::number(stretch)));
        }
        QCOMPARE(grid->item(1, 2)->text(), QString("-67,5000"));
        QVERIFY(Near(model_->Delta, 67.5));
    }

    void displacementTableCopiesWithItsHeader() {
        ShowWorkedExample();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        Displacements()->findChild<QAction*>(kCopyAllAction)->trigger();
        const QStringList lines = clipboard->text().split('\n');
        QCOMPARE(lines[0], QString("Узел\tEF·u, кН·м\tEF·v, кН·м"));
        QCOMPARE(lines.size(), 1 + 6 + 1);  // the header, 6 nodes, the final line end
        QVERIFY(lines[2].startsWith("2\t"));
        QVERIFY(lines[2].endsWith("\t-67,5000"));
    }

    // E in MPa and A in cm² give millimetres: EF = 200000 · 10 · 0.1 kN, and
    // node 2 sinks 67.5 / 200000 m. They are there again in the next run;
    // what is no positive number is marked and counts as none.
    void stiffnessGivesMillimetresAndIsRemembered() {
        ShowWorkedExample();
        QLineEdit* e = Find<QLineEdit>(kModulusBox);
        QLineEdit* a = Find<QLineEdit>(kAreaBox);
        QVERIFY(e->text().isEmpty() && a->text().isEmpty());
        QTest::keyClicks(e, "200000");
        QCOMPARE(Displacements()->columnCount(), 3);  // A is still empty: EF = 1
        QTest::keyClicks(a, "10");
        QTableWidget* grid = Displacements();
        QCOMPARE(grid->columnCount(), 5);
        QCOMPARE(grid->horizontalHeaderItem(3)->text(), QString("u, мм"));
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QString("v, мм"));
        QCOMPARE(grid->item(1, 4)->text(), QString("-0,3375"));
        QCOMPARE(grid->item(1, 2)->text(), QString("-67,5000"));  // EF·v stays beside

        form_ = std::make_unique<ResultsWindow>(*model_);
        QCOMPARE(Find<QLineEdit>(kModulusBox)->text(), QString("200000"));
        QCOMPARE(Find<QLineEdit>(kAreaBox)->text(), QString("10"));
        ShowWorkedExample();
        QCOMPARE(Displacements()->item(1, 4)->text(), QString("-0,3375"));

        const QString bad[] = {"abc", "-5", "0"};
        for (const QString& text : bad) {
            a = Find<QLineEdit>(kAreaBox);
            a->selectAll();
            QTest::keyClicks(a, text);
            QVERIFY2(a->styleSheet().contains("background"), qPrintable(text));
            QVERIFY2(!a->toolTip().isEmpty(), qPrintable(text));
            QCOMPARE(Displacements()->columnCount(), 3);
        }
        a->selectAll();
        QTest::keyClicks(a, "2,5");
        QVERIFY(a->styleSheet().isEmpty() && a->toolTip().isEmpty());
        QCOMPARE(Displacements()->item(1, 4)->text(), QString("-1,3500"));  // EF = 50000 kN
    }

    // The magnification starts automatic and steps through 1, 2, 5, ...
    void deformedShapeScaleIsAdjustable() {
        ShowWorkedExample();
        auto* view = Find<DeformedShapeView>(kDeformedShapeView);
        auto* box = Find<FactorBox>(kDeformationFactorBox);
        ShowTab(view);
        view->grab();
        // Span 6 over 10 against the largest displacement, sqrt(u² + 67.5²).
        const double automatic = double(view->Shape().factor);
        QVERIFY(automatic > 0 && automatic < 0.6 / 67.5 * 1.1);
        QCOMPARE(box->text(), QString("авто"));
        box->stepBy(1);
        QVERIFY(box->value() > automatic);
        view->grab();
        QCOMPARE(double(view->Shape().factor), box->value());
        QVERIFY(QString::fromStdString(view->Shape().caption).endsWith(box->text()));
        box->selectAll();
        QTest::keyClicks(box, "0,5");
        QTest::keyClick(box, Qt::Key_Return);
        view->grab();
        QCOMPARE(double(view->Shape().factor), 0.5);
    }

    void roundFactorSteps_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("to");
        QTest::newRow("1 up") << 1.0 << true << 2.0;
        QTest::newRow("2 up") << 2.0 << true << 5.0;
        QTest::newRow("5 up") << 5.0 << true << 10.0;
        QTest::newRow("3 up") << 3.0 << true << 5.0;
        QTest::newRow("3 down") << 3.0 << false << 2.0;
        QTest::newRow("10 down") << 10.0 << false << 5.0;
        QTest::newRow("1 down") << 1.0 << false << 0.5;
        QTest::newRow("0.0089 up") << 0.0089 << true << 0.01;
        QTest::newRow("0.0089 down") << 0.0089 << false << 0.005;
        QTest::newRow("730 up") << 730.0 << true << 1000.0;
    }
    void roundFactorSteps() {
        QFETCH(double, from);
        QFETCH(bool, up);
        QFETCH(double, to);
        QVERIFY(std::fabs(double(gorva::NextRoundFactor(from, up)) - to) < to * 1e-12);
    }

    // The main window's boxes change the truss: the diagram follows at the
    // next drawing, while the model keeps what the last Solve left; a truss
    // that cannot be solved shows why instead of the old forces.
    void followsTheMainWindow() {
        WindowFixture f;  // its own error sink, until it ends
        ResultsWindow results(*f.model, nullptr);
        f.form->setResultsWindow(&results);
        gorva::testing::SetWorkedExample(*f.model);
        f.form->modelToControls();
        f.form->drawTruss();
        f.form->solveAction->trigger();
        QVERIFY(f.errors.isEmpty());
        QVERIFY(results.isVisible());
        auto* view = results.findChild<ForceDiagramView*>(kForceDiagramView);
        const int diagonal = gorva::Unknowns(2).Diagonal(1);
        QVERIFY(Near(view->Diagram().bars[diagonal - 1].force, 6.25));

        Type(f.Box(gorva::names::Numbered(kLoadForceBox, 1)), "20");
        f.form->drawTruss();
        QVERIFY(f.errors.isEmpty());
        QVERIFY(Near(view->Diagram().bars[diagonal - 1].force, 12.5));
        QVERIFY(Near(f.model->Solution[diagonal][1], 6.25));  // the last Solve's
        QVERIFY(Near(f.model->Delta, 67.5));
        auto* grid = results.findChild<QTableWidget*>(kDisplacementGrid);
        QCOMPARE(grid->item(1, 2)->text(), QString("-135,0000"));  // twice the load, twice as far

        Type(f.Box(gorva::names::Numbered(kLoadNodeBox, 1)), "99");
        f.form->drawTruss();  // a load on no node is not drawn, and is no error of the drawing
        QVERIFY(view->Diagram().bars.empty());
        QVERIFY2(view->Reason().contains("99"), qPrintable(view->Reason()));
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(results.findChild<QLabel*>(kDisplacementReason)->text().contains("99"));
        QVERIFY(results.findChild<DeformedShapeView*>(kDeformedShapeView)->Reason().contains("99"));
        QVERIFY(Near(f.model->Solution[diagonal][1], 6.25));
        f.form->setResultsWindow(nullptr);
    }

    // A box of the main window that cannot be read leaves no truss to show:
    // the forces and displacements of the last one that could be read must
    // not stand there as if they were the boxes', whether the window is open
    // or is opened afterwards.
    void unreadableBoxShowsNoOldTruss() {
        WindowFixture f;
        ResultsWindow results(*f.model, nullptr);
        f.form->setResultsWindow(&results);
        gorva::testing::SetWorkedExample(*f.model);
        f.form->modelToControls();
        f.form->drawTruss();
        f.form->solveAction->trigger();
        QVERIFY(results.isVisible());
        auto* view = results.findChild<ForceDiagramView*>(kForceDiagramView);
        auto* shape = results.findChild<DeformedShapeView*>(kDeformedShapeView);
        auto* grid = results.findChild<QTableWidget*>(kDisplacementGrid);
        QCOMPARE(int(view->Diagram().bars.size()), 9);

        for (const bool open : {true, false}) {
            if (!open) results.hide();
            f.errors.clear();
            Type(f.Box(gorva::names::Numbered(kLengthBox, 2)), "abc");
            f.form->drawTruss();
            QCOMPARE(f.errors.size(), 1);  // the main window's own message
            if (!open) results.show();
            QVERIFY2(view->Diagram().bars.empty(), open ? "open" : "opened afterwards");
            QVERIFY2(view->Reason().contains("abc"), qPrintable(view->Reason()));
            QCOMPARE(grid->rowCount(), 0);
            QVERIFY(results.findChild<QLabel*>(kDisplacementReason)->text().contains("abc"));
            QVERIFY(shape->Reason().contains("abc"));

            // Put right: the truss is shown again, the load of 10 giving 6.25.
            Type(f.Box(gorva::names::Numbered(kLengthBox, 2)), "3");
            f.form->drawTruss();
            const int diagonal = gorva::Unknowns(2).Diagonal(1);
            QVERIFY(Near(view->Diagram().bars[diagonal - 1].force, 6.25));
            QCOMPARE(grid->rowCount(), 6);
        }
        f.errors.clear();
        f.form->setResultsWindow(nullptr);
    }
    void cleanupTestCase() { gorva::SetErrorSink({}); }
};

QTEST_MAIN(ResultsViewsTest)
#include "results_views_test.moc"
