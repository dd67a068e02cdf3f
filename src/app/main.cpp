#include <QApplication>
#include <QTimer>

#include "model/truss_data.h"
#include "ui/about_box.h"
#include "ui/error_report.h"
#include "ui/main_window.h"
#include "ui/results_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gorva::SetApplicationTitle();
    QGuiApplication::setDesktopFileName("gorva");  // the window belongs to gorva.desktop
    static gorva::TrussData model;  // the one model of the run
    gorva::TForm1 form(model);
    gorva::TForm2 results(model, nullptr);
    gorva::TAboutBox about(nullptr);
    form.SetResultsWindow(&results);
    form.SetAboutBox(&about);
    QObject::connect(&form, &gorva::TForm1::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form.show();
    // `gorva FILE` (a file manager's "Open with") opens the file as Open does,
    // once the window is up to carry a message about a bad file.
    if (const QStringList args = QApplication::arguments(); args.size() > 1)
        QTimer::singleShot(0, &form, [&form, file = args[1]] { form.OpenDataFile(file); });
    return app.exec();
}
