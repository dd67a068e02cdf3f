#include <QTimer>

#include "model/truss_data.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/error_report.h"
#include "ui/main_window.h"
#include "ui/results_window.h"

int main(int argc, char** argv) {
    // Every event passes its guard; the standard dialogs speak the user's
    // language.
    gorva::Application app(argc, argv);
    gorva::SetApplicationTitle();
    QGuiApplication::setDesktopFileName("gorva");  // the window belongs to gorva.desktop
    static gorva::TrussData model;  // the one model of the run
    gorva::MainWindow form(model);
    gorva::ResultsWindow results(model, nullptr);
    gorva::AboutBox about(nullptr);
    form.setResultsWindow(&results);
    form.setAboutBox(&about);
    QObject::connect(&form, &gorva::MainWindow::closed, &app, &gorva::Application::quit, Qt::QueuedConnection);
    form.show();
    // `gorva FILE` (a file manager's "Open with") opens the file as Open does,
    // once the window is up to carry a message about a bad file.
    if (const QStringList args = QApplication::arguments(); args.size() > 1)
        QTimer::singleShot(0, &form, [&form, file = args[1]] { form.openDataFile(file); });
    return app.exec();
}
