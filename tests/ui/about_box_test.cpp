/*
 * Drives the about dialog through Qt Test. A fresh AboutBox is built before each slot and
 * destroyed after it, and its controls are found by the object names from ui/object_names.h. The
 * slots check the fixed geometry and texts and the picture stretched into the icon label. They
 * also check that the comments label gives the same contact address as the TeX report a solve
 * writes, and that both the OK button and the Return key hide the non-modal dialog.
 */
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "files/solve_pipeline.h"
#include "model/truss_data.h"
#include "ui/about_box.h"
#include "ui/object_names.h"

using namespace gorva::names;

using gorva::AboutBox;

class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AboutBox> box_;
    // This returns null when no child has that name, so the first test checks it before use.
    QPushButton* Ok() const { return box_->findChild<QPushButton*>(kOkButton); }

private slots:
    // Qt Test runs init before and cleanup after every private slot, so no state carries from one
    // test to the next.
    void init() { box_ = std::make_unique<AboutBox>(); }
    void cleanup() { box_.reset(); }

    void fixedDialogWithItsControls() {
        QVERIFY(!box_->isVisible());
        QCOMPARE(box_->windowTitle(), QString("Gorvik"));
        QCOMPARE(box_->size(), QSize(298, 213));
        // Equal minimum and maximum sizes make the dialog impossible to resize.
        QCOMPARE(box_->minimumSize(), box_->maximumSize());
        QVERIFY(!box_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!box_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(box_->findChild<QWidget*>(kAboutPanel)->geometry(), QRect(8, 8, 281, 161));
        QVERIFY(Ok());
        QCOMPARE(Ok()->text(), QString("OK"));
        QCOMPARE(Ok()->geometry(), QRect(111, 180, 75, 25));
        QVERIFY(Ok()->isDefault());
        // All four labels must have text and sit on the panel, not on the dialog itself.
        for (const char* name : {kProductName, kVersion, kCopyright, kComments}) {
            auto* label = box_->findChild<QLabel*>(name);
            QVERIFY2(label && !label->text().isEmpty(), name);
            QCOMPARE(label->parentWidget(), box_->findChild<QWidget*>(kAboutPanel));
        }
        QCOMPARE(box_->findChild<QLabel*>(kComments)->width(), 105);
        QVERIFY(box_->findChild<QLabel*>(kComments)->wordWrap());
    }

    // The credit names who made the program, and the window gives the same
    // address for questions as the TeX report of a solve.
    void creditAndTheOneContactAddress() {
        const QString credit = box_->findChild<QLabel*>(kCopyright)->text();
        QVERIFY2(credit.contains(QStringLiteral("авторский коллектив")), qPrintable(credit));
        QVERIFY(credit.contains("2024"));

        QTemporaryDir dir;
        auto model = std::make_unique<gorva::TrussData>();
        gorva::SetDefaultModel(*model);
        // EqCount is set by hand to 4 (N + 1), the count the reader fuzz test expects after
        // NormalizeLikeDrawing and before a solve.
        model->EqCount = 4 * (model->N + 1);
        gorva::RunSolveCommand(*model, QFile::encodeName(dir.path()).toStdString());
        QFile tex(dir.filePath("Gorva.tex"));
        QVERIFY(tex.open(QIODevice::ReadOnly));
        const QRegularExpression address(R"([\w.-]+@[\w.-]+\.[a-z]+)");
        const QString report = QString::fromLatin1(tex.readAll());
        const QString comments = box_->findChild<QLabel*>(kComments)->text();
        QStringList in_report, in_box;
        for (const auto& m : address.globalMatch(report)) in_report << m.captured();
        for (const auto& m : address.globalMatch(comments)) in_box << m.captured();
        // The report must contain exactly one address, and the comments label must list that same
        // one.
        QCOMPARE(in_report, QStringList{"gorva@example.org"});
        QCOMPARE(in_box, in_report);
    }

    void pictureIsStretchedIntoTheIcon() {
        const QImage picture = AboutBox::DrawPicture();
        QCOMPARE(picture.size(), QSize(320, 240));
        // This compares against the expected 24-bit colour depth.
        QCOMPARE(picture.depth(), 24);
        // Drawn, not blank: the sky at the top differs from the ground below.
        QVERIFY(picture.pixelColor(5, 5) != picture.pixelColor(5, 230));
        auto* icon = box_->findChild<QLabel*>(kProgramIcon);
        QCOMPARE(icon->geometry(), QRect(8, 8, 65, 57));
        QVERIFY(icon->hasScaledContents());
        // The pixmap keeps its full 320 by 240 size; scaled contents stretch it into the 65 by 57
        // label.
        QCOMPARE(icon->pixmap().size(), QSize(320, 240));
        QVERIFY(!icon->toolTip().isEmpty());
    }

    // Shown without blocking; OK hides it and the object stays for the next
    // showing.
    void okHidesTheShownBox() {
        box_->show();
        QVERIFY(box_->isVisible());
        QVERIFY(!box_->isModal());
        QTest::mouseClick(Ok(), Qt::LeftButton);
        QVERIFY(!box_->isVisible());
        // Showing it again works because OK only hides the object rather than deleting it.
        box_->show();
        QVERIFY(box_->isVisible());
    }

    void enterPressesTheDefaultButton() {
        box_->show();
        // The key press is sent only once the window is exposed, so it reaches the shown dialog
        // and its default button.
        QVERIFY(QTest::qWaitForWindowExposed(box_.get()));
        QTest::keyClick(box_.get(), Qt::Key_Return);
        QVERIFY(!box_->isVisible());
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"

