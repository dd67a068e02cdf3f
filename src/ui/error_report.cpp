/*
 * Routes every reported error text either to a replaceable sink, kept in one function-local
 * static, or, when that sink is empty, to a modal critical message box over the active window.
 * ErrorText rethrows the stored exception to read what() from a std::exception and gives a fixed
 * text for anything else.
 */
#include "ui/error_report.h"

#include <utility>

#include <QApplication>
#include <QMessageBox>

namespace gorva {

namespace {

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

void ShowMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace

void SetApplicationTitle() { QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle)); }

ErrorSink SetErrorSink(ErrorSink sink) { return std::exchange(Sink(), std::move(sink)); }

void ReportRunError(const QString& text) {
    if (Sink()) {
        Sink()(text);
    } else {
        ShowMessageBox(text);
    }
}

QString ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void RunGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        ReportRunError(ErrorText(std::current_exception()));
    }
}

}  // namespace gorva
