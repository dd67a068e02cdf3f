// The program's application object: no error escapes an event handler, and
// the standard dialogs speak the user's language. The program runs here as
// it does for a Russian user (LANG and LC_ALL set before the application is
// made), so that the translations are the ones the application loads itself.
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "rtl/errors.h"
#include "ui/application.h"
#include "ui/influence_window.h"
#include "ui/object_names.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

bool RussianQtTexts() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm"));
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void errorOfAHandlerIsShownAndTheProgramGoesOn() {
        QStringList errors;
        SetErrorSink([&errors](const QString& text) { errors << text; });
        QLineEdit box;
        box.show();
        QObject::connect(&box, &QLineEdit::textChanged, &box, [](const QString& text) {
            if (text.contains('9')) RaiseOverflow();
        });
        QTest::keyClicks(&box, "1e309");
        QCOMPARE(errors, QStringList{kOverflowText});
        // A handler run later from the event loop is guarded the same way.
        QTimer::singleShot(0, &box, [] { throw RunError("Range check error"); });
        QTRY_COMPARE(errors.size(), 2);
        QCOMPARE(errors.last(), QStringLiteral("Range check error"));
        QVERIFY(box.isVisible());
        QTest::keyClicks(&box, "0");  // the box still takes keys
        QVERIFY(box.text().endsWith('0'));
        SetErrorSink({});
    }

    // The influence window's q and P take numbers as typed: whatever they
    // make of one too large, the windows stay and the truss is saved.
    void influenceLoadsTooLargeKeepTheWindowsAndTheFile() {
        WindowFixture f;
        f.form->show();
        f.form->findChild<QAction*>(kInfluenceAction)->trigger();
        auto* w = f.form->findChild<InfluenceWindow*>();
        QVERIFY(w && w->isVisible());
        for (QLineEdit* box : {w->LiveLoad, w->Force}) {
            box->setFocus();
            Type(box, "1e309");
        }
        QVERIFY(w->isVisible());
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.model->N, 10);
        QVERIFY(f.form->close());
        QVERIFY(QFile::exists(f.Path("tmpr.txt")));
    }

    void standardDialogsSpeakTheUsersLanguage() {
        if (!RussianQtTexts()) QSKIP("Qt's Russian translations are not installed");
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        QMessageBox message(QMessageBox::Critical, "ГОРВА", "x", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(message.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        QFileDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Сохранить как"));
    }
};

int main(int argc, char** argv) {
    qputenv("LANG", "ru_RU.UTF-8");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qunsetenv("LANGUAGE");
    gorva::Application app(argc, argv);
    ApplicationTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
