#include "ui/application.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "ui/error_report.h"

namespace gorva {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    InstallQtTranslations(QLocale::system());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportRunError(ErrorText(std::current_exception()));
        return false;
    }
}

bool InstallQtTranslations(const QLocale& locale) {
    // qtbase covers the dialogs and buttons of the widgets the program uses;
    // the translator lives as long as the application.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace gorva
