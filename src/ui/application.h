// The program's application object: the one guard around every event
// handler, and the platform's own texts in the user's language.
#pragma once

#include <QApplication>
#include <QLocale>

namespace gorva {

class Application : public QApplication {
    Q_OBJECT
public:
    // Also installs Qt's translations for the system locale (see
    // InstallQtTranslations).
    Application(int& argc, char** argv);

    // Delivers an event as QApplication does. An error that escapes the
    // receiver's handler ends that handler only: it is shown as every other
    // run-time error is (ReportRunError) and the program goes on, so that no
    // window closes and no data file is lost over one bad value.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's own translations (the standard dialogs' captions and buttons)
// for `locale` from Qt's translations folder and installs them in the
// application. False when there are none for that language; the texts then
// stay Qt's English ones.
bool InstallQtTranslations(const QLocale& locale);

}  // namespace gorva
