// The PDF report, read back by a real PDF reader (poppler-utils): its text
// holds what "Gorva.txt" prints, it has A4 pages and its font is embedded;
// after the force tables come the results drawn, the displacements and, when
// asked, the influence lines, never cut by a page.
#include <algorithm>
#include <memory>
#include <random>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "../core/random_truss.h"
#include "../core/test_models.h"
#include "analysis/solve.h"
#include "files/text_report.h"
#include "rtl/errors.h"
#include "ui/pdf_report.h"

using namespace gorva;

namespace {

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The standard output of a poppler tool run on `pdf`.
QString Run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfText(const QString& pdf) { return Run("pdftotext", {"-layout", pdf, "-"}); }
QString PageText(const QString& pdf, int page) {
    return Run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}
int PageCount(const QString& pdf) {
    return QRegularExpression("Pages:\\s+(\\d+)").match(Run("pdfinfo", {pdf})).captured(1).toInt();
}

QStringList Tokens(const QString& line) { return line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

// The lines of the reader's text, each as its words.
QList<QStringList> TokenLines(const QString& text) {
    QList<QStringList> lines;
    for (const QString& l : text.split('\n')) lines << Tokens(l);
    return lines;
}

QStringList Numbers(const QString& text) {
    QStringList out;
    auto it = QRegularExpression("-?\\d+\\.\\d+").globalMatch(text);
    while (it.hasNext()) out << it.next().captured();
    return out;
}

}  // namespace

class PdfReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("poppler-utils is not installed (no pdftotext, pdfinfo, pdffonts): the PDF cannot be "
                      "read back. scripts/test.sh installs it.");
    }

    // The start-up truss: the loads, every row of dimensions and forces and
    // the reactions as "Gorva.txt" prints them, the deflection and the
    // worksheet's sum; one or two A4 pages; the font embedded.
    void startUpTrussReadsLikeTheTextReport() {
        QTemporaryDir dir;
        auto t = testing::StartUpModel();
        SolveTruss(*t);
        const QString pdf = dir.filePath("Gorva.pdf");
        WritePdfReport(*t, Local(pdf));
        WriteTextReport(*t, Local(dir.filePath("Gorva.txt")));
        QFile txt(dir.filePath("Gorva.txt"));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        // Only the ASCII parts of the Windows-1251 lines are compared.
        const QStringList report = QString::fromLatin1(txt.readAll()).split("\r\n");

        const QString text = PdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read the file");
        const QList<QStringList> lines = TokenLines(text);
        QVERIFY(text.contains("Расчёт фермы «tmpr.txt»"));
        QVERIFY(text.contains(QDate::currentDate().toString("dd.MM.yyyy")));
        QVERIFY(text.contains("Прогиб узла 5: 5746.464/EF"));

        // "УЗЕЛ 2: F=10.000, Alf=  -90.00": a row "k node F angle".
        const QRegularExpression load("(\\d+): F=\\s*(\\S+), Alf=\\s*(\\S+)$");
        int loads = 0, rows = 0;
        for (const QString& line : report) {
            const auto m = load.match(line);
            if (!m.hasMatch()) continue;
            ++loads;
            const QStringList row = {QString::number(loads), m.captured(1), m.captured(2), m.captured(3)};
            QVERIFY2(lines.contains(row), qPrintable(row.join(' ')));
        }
        QCOMPARE(loads, 9);
        // The rows of dimensions and forces: the same words in the same order.
        const QRegularExpression table("^[ 0-9.-]+$");
        for (const QString& line : report) {
            if (line.trimmed().isEmpty() || !table.match(line).hasMatch()) continue;
            ++rows;
            QVERIFY2(lines.contains(Tokens(line)), qPrintable(line));
        }
        QCOMPARE(rows, 11);
        // "X1=  0.000, Y1= 45.000, Y11= 45.000 (... 90.0)": the same numbers.
        const QString reactions = report.filter(QRegularExpression("^X\\d+=")).value(0);
        const QString pdf_reactions = text.split('\n').filter("Реакции опор:").value(0);
        QVERIFY(!Numbers(reactions).isEmpty());
        QCOMPARE(Numbers(pdf_reactions), Numbers(reactions));
        // The worksheet: its 41 bars and the sum, which prints as Delta.
        QVERIFY(text.contains(QRegularExpression("Σ S·s̄·L\\s+5746\\.46\\d{4}\\n")));
        QVERIFY(text.contains("Сумма совпадает с прогибом в отчётах: 5746.464/EF."));

        // What the report printed before the drawn results still ends on
        // page 2; those results follow on at most two pages more.
        const QString info = Run("pdfinfo", {pdf});
        QVERIFY(PageText(pdf, 1).contains("Расчёт фермы") && !PageText(pdf, 2).contains("Расчёт фермы"));
        QVERIFY(PageText(pdf, 1).contains("Сумма совпадает") || PageText(pdf, 2).contains("Сумма совпадает"));
        QVERIFY2(PageCount(pdf) >= 3 && PageCount(pdf) <= 4, qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")),
                 qPrintable(info));

        // Every font embedded, and it is the one with Cyrillic the set-up installs.
        const QStringList fonts = Run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& f : fonts) {
            const QStringList cols = Tokens(f);
            QVERIFY2(cols.size() >= 7 && cols[cols.size() - 5] == "yes", qPrintable(f));
            QVERIFY2(f.startsWith("DejaVuSans") || f.contains("+DejaVuSans"), qPrintable(f));
        }
    }

    // The largest truss runs over three pages: every bar of the worksheet is
    // there once, the header row comes again on the page the table runs
    // onto, and every page counts the pages.
    void largestTrussRunsOverPages() {
        QTemporaryDir dir;
        auto t = std::make_unique<TrussData>();
        std::mt19937 rng(16);
        do testing::RandomTruss(*t, rng, true);
        while (t->N != MaxPanels || t->Np < 15);
        SolveTruss(*t);
        const QString pdf = dir.filePath("Gorva.pdf");
        WritePdfReport(*t, Local(pdf));
        const QString text = PdfText(pdf);
        const QRegularExpression bar("^\\s*(нижний пояс панели|стойка|верхний пояс панели|раскос панели) (\\d+)\\s+-?\\d",
                                     QRegularExpression::MultilineOption);
        QStringList bars;
        auto it = bar.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            bars << m.captured(1) + " " + m.captured(2);
        }
        QCOMPARE(bars.size(), 4 * MaxPanels + 1);
        bars.removeDuplicates();
        QCOMPARE(bars.size(), 4 * MaxPanels + 1);
        QVERIFY(text.count(QRegularExpression("Стержень\\s+L, м")) >= 2);
        const QString info = Run("pdfinfo", {pdf});
        const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
        QVERIFY(pages >= 3);
        for (int p = 1; p <= pages; ++p) QVERIFY(text.contains(QString("Страница %1 из %2").arg(p).arg(pages)));
    }

    // The worked example with the whole of the options: the title block, the
    // decimal comma in every number, the new sections after the force tables
    // in their order, and one small plot per influence line with its areas
    // and design forces, four or so to a page and none cut by a page.
    void resultsAfterTheForceTablesWithTheTitleAndTheSeparator() {
        QTemporaryDir dir;
        auto t = testing::WorkedExample();
        t->DataFileName = "example.txt";
        SolveTruss(*t);
        const QString plain = dir.filePath("plain.pdf");
        WritePdfReport(*t, Local(plain));
        PdfReportOptions o;
        o.decimal_separator = ',';
        o.author = "Иванов И. И.";
        o.group = "СТ-21";
        o.variant = "7";
        o.influence = true;
        o.live = 2.5;
        const QString pdf = dir.filePath("Gorva.pdf");
        WritePdfReport(*t, Local(pdf), o);
        const QString text = PdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read the file");

        QVERIFY(text.contains(QRegularExpression("Выполнил: Иванов И\\. И\\.\\s+Группа: СТ-21\\s+Вариант: 7")));
        QVERIFY(!PdfText(plain).contains("Выполнил"));
        // By hand: Delta = 67.5, and node 2 (DeflNode) moves down by it.
        QVERIFY(text.contains("Прогиб узла 2: 67,500/EF"));
        QVERIFY(text.contains("q = 2,5 или P = 1"));
        const QRegularExpression stop("(?<![\\d.])-?\\d+\\.\\d+(?![\\d.])");  // the date's points are no number's
        QVERIFY2(!text.contains(stop), qPrintable(stop.match(text).captured()));

        int at = 0;
        for (const char* heading : {"Размеры (м) фермы и усилия в стержнях", "Проверка прогиба", "Диаграмма усилий",
                                    "Перемещения узлов", "Деформированная схема", "Линии влияния (езда понизу)"}) {
            const int next = text.indexOf(QString::fromUtf8(heading), at);
            QVERIFY2(next > at, heading);
            at = next;
        }
        // One row per node; node 1 is the fixed support.
        const QList<QStringList> lines = TokenLines(text.mid(text.indexOf("Перемещения узлов")));
        for (int m = 1; m <= 6; ++m) {
            const auto row = std::find_if(lines.begin(), lines.end(), [m](const QStringList& l) {
                return l.size() == 5 && l[0] == QString::number(m);
            });
            QVERIFY2(row != lines.end(), qPrintable(QString::number(m)));
            if (m == 1)
                for (const QString& cell : row->mid(1)) QVERIFY2(QRegularExpression("^-?0,000$").match(cell).hasMatch(), qPrintable(cell));
            if (m == 2) QCOMPARE(row->mid(1, 2), QStringList({"3,000", "0,000"}));
            if (m == 2) QCOMPARE(row->last(), QString("-67,500"));
        }

        // 4N + 4 lines, each whole on its page.
        const int pages = PageCount(pdf);
        int plots = 0, fullest = 0;
        for (int p = 1; p <= pages; ++p) {
            const QString page = PageText(pdf, p);
            QVERIFY(page.contains(QString("Страница %1 из %2").arg(p).arg(pages)));
            const int here = page.count("Линия влияния:");
            QVERIFY2(page.count("Ω⁺ = ") == here && page.count("S пост. = ") == here, qPrintable(page));
            plots += here;
            fullest = std::max(fullest, here);
        }
        QCOMPARE(plots, 12);
        QVERIFY2(fullest >= 3, "several lines to a page");
        const int more = pages - PageCount(plain);
        QVERIFY2(more >= 2 && more <= 4, qPrintable(QString::number(more)));
    }

    // What the user typed into the title block, a long file name and the
    // design line of a heavily loaded truss stay whole on the paper, inside
    // its margins, and the title does not run into the date beside it.
    void longTextsStayOnThePage() {
        QTemporaryDir dir;
        auto t = testing::WorkedExample();
        t->LoadForce[1] = 123456;
        t->DataFileName = "расчёт_фермы_курсовой_проект_по_строительной_механике_вариант_17.txt";
        SolveTruss(*t);
        PdfReportOptions o;
        o.decimal_separator = ',';
        o.author = "Константинопольский Александр Владимирович и Преображенская Екатерина Святославовна";
        o.group = "ПГС-21-1б (заочное отделение, второй поток)";
        o.variant = "17";
        o.influence = true;
        o.live = 2.5;
        const QString pdf = dir.filePath("Gorva.pdf");
        WritePdfReport(*t, Local(pdf), o);

        const QString boxes = Run("pdftotext", {"-bbox", pdf, "-"});
        QVERIFY2(!boxes.isEmpty(), "pdftotext read the file");
        const double width = QRegularExpression("<page width=\"([\\d.]+)\"").match(boxes).captured(1).toDouble();
        const double margin = 15 / 25.4 * 72;
        QVERIFY(width > 500);
        struct Word {
            QString text;
            QRectF box;
        };
        QList<Word> words;
        auto it = QRegularExpression("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
                                     "([^<]*)</word>")
                      .globalMatch(boxes);
        while (it.hasNext()) {
            const auto m = it.next();
            words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        QVERIFY(words.size() > 100);
        for (const Word& w : words)
            QVERIFY2(w.box.left() >= margin - 1 && w.box.right() <= width - margin + 1,
                     qPrintable(QString("%1 at %2..%3").arg(w.text).arg(w.box.left()).arg(w.box.right())));
        // Every word typed is there.
        QStringList shown;
        for (const Word& w : words) shown << w.text;
        for (const std::string& field : {o.author, o.group})
            for (const QString& word : QString::fromStdString(field).split(' '))
                QVERIFY2(shown.contains(word), qPrintable(word));
        // The date, at the top right of the first page, stands clear of the
        // title.
        const QString date = QDate::currentDate().toString("dd.MM.yyyy");
        const int first_page = int(boxes.left(boxes.indexOf("</page>")).count("<word "));
        const auto at = std::min_element(words.begin(), words.begin() + first_page, [&](const Word& a, const Word& b) {
            return (a.text == date ? a.box.top() : 1e9) < (b.text == date ? b.box.top() : 1e9);
        });
        QCOMPARE(at->text, date);
        for (int i = 0; i < first_page; ++i)
            if (&words[i] != &*at) QVERIFY2(!words[i].box.intersects(at->box), qPrintable(words[i].text));
    }

    // A q whose design forces would pass the largest double (the start-up
    // truss's Ya line falls from 1 to 0 over the span of 30: an area of 15)
    // is named, not left to the run time's overflow; no file is made.
    void loadTooLargeForTheDesignIsNamed() {
        QTemporaryDir dir;
        auto t = testing::StartUpModel();
        SolveTruss(*t);
        PdfReportOptions o;
        o.influence = true;
        o.live = 1e308;
        QString error;
        try {
            WritePdfReport(*t, Local(dir.filePath("Gorva.pdf")), o);
        } catch (const RunError& e) {
            error = QString::fromUtf8(e.what());
        }
        QVERIFY2(error.startsWith(QStringLiteral("q: нагрузка «")), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("» слишком велика: расчётные усилия не помещаются в числа")),
                 qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath("Gorva.pdf")));
    }

    void fileThatCannotBeWrittenRaisesAndLeavesNothing() {
        QTemporaryDir dir;
        auto t = testing::WorkedExample();
        SolveTruss(*t);
        QString error;
        try {
            WritePdfReport(*t, Local(dir.filePath("none/Gorva.pdf")));
        } catch (const RunError& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QString("I/O error 3"));
        QVERIFY(!QFile::exists(dir.filePath("none/Gorva.pdf")));
    }
};

QTEST_MAIN(PdfReportTest)
#include "pdf_report_test.moc"
