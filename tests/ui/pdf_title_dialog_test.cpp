// The questions of «Отчёт PDF…» after the file: what is typed comes back in
// the report's options and next time, also without the dialog; Cancel gives
// nothing and forgets nothing; a q that is no load keeps OK from being
// pressed; numbers are read and the report written with the window's
// decimal separator.
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "ui/pdf_title_dialog.h"

using namespace gorva;

namespace {

// Runs `answer` on the dialog once it is shown.
void WhenShown(const std::function<void(QDialog&)>& answer) {
    auto look = std::make_shared<std::function<void()>>();
    *look = [answer, look] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != kPdfTitleDialog) {
            QTimer::singleShot(10, *look);
            return;
        }
        answer(*dialog);
    };
    QTimer::singleShot(0, *look);
}

QLineEdit* Box(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
QPushButton* Ok(QDialog& d) { return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }

}  // namespace

class PdfTitleDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QStandardPaths::setTestModeEnabled(true);  // the user's own settings stay as they are
        QSettings("Gorva", "Gorva").clear();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // a decimal comma
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void answersComeBackAndAreRemembered() {
        WhenShown([](QDialog& d) {
            QVERIFY(Box(d, kPdfAuthorBox)->text().isEmpty());
            Box(d, kPdfAuthorBox)->setText("  Иванов И. И. ");
            Box(d, kPdfGroupBox)->setText("СТ-21");
            Box(d, kPdfVariantBox)->setText("7");
            d.findChild<QComboBox*>(kPdfInfluenceBox)->setCurrentIndex(2);
            Box(d, kPdfLiveBox)->setText("2,5");
            Box(d, kPdfForceBox)->setText("10");
            Ok(d)->click();
        });
        const std::optional<PdfReportOptions> o = AskPdfReportOptions(nullptr);
        QVERIFY(o.has_value());
        QCOMPARE(QString::fromStdString(o->author), QString("Иванов И. И."));
        QCOMPARE(QString::fromStdString(o->group), QString("СТ-21"));
        QCOMPARE(QString::fromStdString(o->variant), QString("7"));
        QVERIFY(o->influence);
        QVERIFY(o->chord == LoadedChord::kUpper);
        QCOMPARE(static_cast<double>(o->live), 2.5);
        QCOMPARE(static_cast<double>(o->force), 10.0);
        QCOMPARE(o->decimal_separator, ',');

        const std::optional<PdfReportOptions> remembered = AskPdfReportOptions(nullptr, false);
        QVERIFY(remembered.has_value());
        QCOMPARE(QString::fromStdString(remembered->author), QString("Иванов И. И."));
        QCOMPARE(static_cast<double>(remembered->live), 2.5);

        // Shown again: the last answers; Cancel keeps them.
        QString shown_group, shown_live;
        WhenShown([&](QDialog& d) {
            shown_group = Box(d, kPdfGroupBox)->text();
            shown_live = Box(d, kPdfLiveBox)->text();
            Box(d, kPdfGroupBox)->setText("другая");
            d.reject();
        });
        QVERIFY(!AskPdfReportOptions(nullptr).has_value());
        QCOMPARE(shown_group, QString("СТ-21"));
        QCOMPARE(shown_live, QString("2,5"));
        QCOMPARE(QString::fromStdString(AskPdfReportOptions(nullptr, false)->group), QString("СТ-21"));
    }

    // Without influence lines q and P do not matter; with them, a q that is
    // no load (a full stop where the region writes a comma, a negative load)
    // keeps OK from being pressed.
    void aLoadThatIsNoLoadKeepsOkFromBeingPressed() {
        QList<bool> ok;
        WhenShown([&](QDialog& d) {
            auto* lines = d.findChild<QComboBox*>(kPdfInfluenceBox);
            QCOMPARE(lines->currentIndex(), 0);
            Box(d, kPdfLiveBox)->setText("2.5");
            ok << Ok(d)->isEnabled();
            lines->setCurrentIndex(1);
            ok << Ok(d)->isEnabled();
            Box(d, kPdfLiveBox)->setText("-1");
            ok << Ok(d)->isEnabled();
            Box(d, kPdfLiveBox)->setText("3");
            ok << Ok(d)->isEnabled();
            Ok(d)->click();
        });
        const std::optional<PdfReportOptions> o = AskPdfReportOptions(nullptr);
        QCOMPARE(ok, QList<bool>({true, false, false, true}));
        QVERIFY(o.has_value() && o->influence && o->chord == LoadedChord::kLower);
        QCOMPARE(static_cast<double>(o->live), 3.0);
    }
};

QTEST_MAIN(PdfTitleDialogTest)
#include "pdf_title_dialog_test.moc"
