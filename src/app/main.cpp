#include <QApplication>

#include "model/truss_data.h"
#include "ui/about_box.h"
#include "ui/error_report.h"
#include "ui/main_window.h"
#include "ui/results_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gorva::SetApplicationTitle();
    static gorva::TrussData model;  // the one model of the run
    gorva::TForm1 form(model);
    gorva::TForm2 results(model, nullptr);
    gorva::TAboutBox about(nullptr);
    form.SetResultsWindow(&results);
    form.SetAboutBox(&about);
    QObject::connect(&form, &gorva::TForm1::Closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form.show();
    return app.exec();
}
