// The commands of the menu «Дополнительно»: the deflection check, the PDF
// report and the SVG picture, each for the truss the boxes show.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTimer>

#include "../core/test_models.h"
#include "analysis/solve.h"
#include "ui/deflection_check.h"
#include "ui/object_names.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

// Reads at most `bytes` bytes from the start of the file. A file that cannot be opened gives an
// empty array, which never equals the non-empty starts the tests expect.
QByteArray Start(const QString& path, int bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Points a command's file dialog at `path` (nothing: cancelled) and counts
// how often it is asked.
void AnswerDialog(WindowFixture& f, const QString& command, std::optional<QString> path, int* asked) {
    // Captures the path by value and the counter by pointer, so `asked` must outlive the fixture's
    // use of the answer. Each call counts one request, and std::nullopt stands for a cancelled
    // dialog. Any command other than kPdfReportAction replaces the SVG chooser.
    auto answer = [path, asked]() -> std::optional<QString> {
        ++*asked;
        return path;
    };
    (command == kPdfReportAction ? f.form->choosePdfFile : f.form->chooseSvgFile) = answer;
}

}  // namespace

// Each slot builds its own WindowFixture, so no model, window or error list is carried from one
// test into the next.
class TakeAwayCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // The joined item list must contain the three entries next to each other, in this order. Other
    // items may come before or after them, but not between them.
    void commandsComeAfterEverythingElse() {
        WindowFixture f;
        const QList<QAction*> top = f.form->findChild<QMenuBar*>(kMenuBar)->actions();
        QCOMPARE(Plain(top.last()->text()), QString("Дополнительно"));
        QStringList items;
        for (QAction* a : top.last()->menu()->actions()) items << a->objectName() + "=" + Plain(a->text());
        const QStringList ours = {"deflectionCheckAction=Проверка прогиба", "pdfReportAction=Отчёт PDF…", "svgPictureAction=Рисунок SVG…"};
        QVERIFY2(items.join('|').contains(ours.join('|')), qPrintable(items.join('|')));
    }

    // Each row gives the command, the file name the dialog answers with, and the bytes the written
    // file must begin with: the PDF signature or the XML declaration.
    void filesOfTheTrussAsTyped_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("PDF") << kPdfReportAction << "report.pdf" << QByteArray("%PDF-");
        QTest::newRow("SVG") << kSvgPictureAction << "picture.svg" << QByteArray("<?xml");
    }

    // A value typed and not yet drawn counts, as in a drawing; the PDF's
    // results are those of a solve of that truss.
    void filesOfTheTrussAsTyped() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QByteArray, start);
        WindowFixture f;
        int asked = 0;
        AnswerDialog(f, command, f.Path(file), &asked);
        // The value is typed but not drawn. Finding 20 in LoadForce[1] afterwards shows that the
        // command read the boxes before writing.
        Type(f.Box(Numbered(kLoadForceBox, 1)), "20");
        f.form->findChild<QAction*>(command)->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
        QCOMPARE(asked, 1);
        QCOMPARE(Start(f.Path(file), start.size()), start);
        QCOMPARE(static_cast<double>(f.model->LoadForce[1]), 20.0);
        // A start-up model with the same load is solved on its own. An equal Delta shows that the
        // report's results come from a solve of the typed truss.
        if (command == kPdfReportAction) {
            auto expected = testing::StartUpModel();
            expected->LoadForce[1] = 20;
            SolveTruss(*expected);
            QCOMPARE(f.model->Delta.ToDouble(), expected->Delta.ToDouble());
        }
    }

    // A disk that fills up half way: the file of that name keeps its old
    // bytes, no part of the new one is left beside it, and the message
    // names the file.
    void fullDiskKeepsTheOldFile_data() { filesOfTheTrussAsTyped_data(); }
    void fullDiskKeepsTheOldFile() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        WindowFixture f;
        int asked = 0;
        AnswerDialog(f, command, f.Path(file), &asked);
        {
            // Old content under the target name. After the failed write it must survive unchanged.
            QFile old(f.Path(file));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the old file");
        }
        // The listing includes hidden entries, so a temporary or partial file left behind by the
        // failed write would make the later comparison fail.
        const QStringList before = QDir(f.Path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        {
            // The limit holds only inside these braces. The checks below therefore run with normal
            // file sizes.
            FileSizeLimit full(1000);  // far less than the picture
            f.form->findChild<QAction*>(command)->trigger();
        }
        QCOMPARE(asked, 1);
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].contains(f.Path(file)), qPrintable(f.errors[0]));
        // Asking for 100 bytes returns exactly the 12 old bytes only if nothing was appended to
        // the file or written over it.
        QCOMPARE(Start(f.Path(file), 100), QByteArray("the old file"));
        QCOMPARE(QDir(f.Path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void cancelledDialogWritesNothing_data() { filesOfTheTrussAsTyped_data(); }
    void cancelledDialogWritesNothing() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        WindowFixture f;
        int asked = 0;
        // A cancelled dialog must raise no error and must create no file.
        AnswerDialog(f, command, std::nullopt, &asked);
        f.form->findChild<QAction*>(command)->trigger();
        QCOMPARE(asked, 1);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(!QFile::exists(f.Path(file)));
    }

    // A box that is not a number, or a truss that cannot stand, is reported
    // once, before any file is asked for.
    void failuresComeBeforeTheDialog_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString bad = "'zz' is not a valid floating point value";
        const QString singular = "Система уравнений вырождена";
        // Every command gets the bad-box row. The singular-system row is left out for the SVG
        // picture, whose command does not solve.
        for (const char* c : {kPdfReportAction, kSvgPictureAction, kDeflectionCheckAction}) {
            QTest::addRow("%s, bad box", c) << c << Numbered(kLengthBox, 5) << "zz" << bad;
            if (QString(c) != kSvgPictureAction)  // the picture needs no solve
                QTest::addRow("%s, supports on one node", c) << c << kSupportBBox << "1" << singular;
        }
    }
    void failuresComeBeforeTheDialog() {
        QFETCH(QString, command);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, error);
        WindowFixture f;
        int asked = 0;
        // The deflection check asks for no file, so for it `asked` stays 0 whatever happens.
        if (command != kDeflectionCheckAction) AnswerDialog(f, command, f.Path("out"), &asked);
        // The named control may be a spin box or a line edit; Spin returning null selects the
        // line-edit path.
        if (SpinBox* spin = f.Spin(box))
            Type(spin, text);
        else
            Type(f.Box(box), text);
        f.form->findChild<QAction*>(command)->trigger();
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors[0].startsWith(error), qPrintable(f.errors[0]));
        // A count of zero proves that the failure was reported before any dialog was opened.
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(f.Path("out")));
        // The check window must either never have been created or stay hidden.
        QVERIFY(!f.form->findChild<DeflectionCheck*>() || !f.form->findChild<DeflectionCheck*>()->isVisible());
    }

    // One window, refilled by every use of the command.
    void deflectionCheckShowsTheTrussAsTyped() {
        WindowFixture f;
        f.form->deflectionCheckAction->trigger();
        auto* check = f.form->findChild<DeflectionCheck*>();
        QVERIFY(check && check->isVisible());
        // 41 worksheet rows for the start-up truss. After four panels and support B on node 5, 17
        // rows are expected.
        QCOMPARE(check->findChild<QTableWidget*>(kWorksheetGrid)->rowCount(), 41);
        Type(f.Spin(kPanelCountBox), "4");
        Type(f.Spin(kSupportBBox), "5");
        f.form->deflectionCheckAction->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
        // A single DeflectionCheck exists after both triggers, so the first window was refilled
        // rather than a second one being created.
        QCOMPARE(f.form->findChildren<DeflectionCheck*>().size(), 1);
        QCOMPARE(check->findChild<QTableWidget*>(kWorksheetGrid)->rowCount(), 17);
    }

    // The platform's dialog: its filter, the file it suggests, and the
    // extension it adds.
    void defaultDialogSuggestsTheFile_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("file");
        QTest::newRow("PDF") << kPdfReportAction << "Отчёт PDF (*.pdf)" << "Gorva.pdf";
        QTest::newRow("SVG") << kSvgPictureAction << "Рисунок SVG (*.svg)" << "Truss.svg";
    }
    void defaultDialogSuggestsTheFile() {
        QFETCH(QString, command);
        QFETCH(QString, filter);
        QFETCH(QString, file);
        WindowFixture f;
        QStringList filters;
        QString suffix, selected;
        // trigger blocks inside the dialog's own event loop. The check therefore runs from timers,
        // retrying every 20 ms until a QFileDialog is the active modal widget. It reads the
        // dialog's settings, then rejects it so that trigger returns.
        std::function<void()> inspect = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(20, inspect);
                return;
            }
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            selected = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        };
        // Scheduled before trigger so that the first attempt runs inside the dialog's event loop.
        QTimer::singleShot(0, inspect);
        f.form->findChild<QAction*>(command)->trigger();
        QCOMPARE(filters.value(0), filter);
        // The expected default suffix is the suggested file's extension, "pdf" or "svg".
        QCOMPARE(suffix, QFileInfo(file).suffix());
        QCOMPARE(selected, file);
        QVERIFY(f.errors.isEmpty());
        QVERIFY(!QFile::exists(f.Path(file)));
    }
};

// Generates the main function that creates the application and runs every private slot in turn.
QTEST_MAIN(TakeAwayCommandsTest)
#include "take_away_commands_test.moc"

