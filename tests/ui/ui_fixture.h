// Shared set-up of the main window tests: a fresh window in a fresh folder,
// errors caught by the test instead of a message box, typing helpers.
#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "../core/file_size_limit.h"
#include "model/truss_data.h"
#include "ui/error_report.h"
#include "ui/main_window.h"
#include "ui/spin_box.h"

namespace gorva::test {

using gorva::testing::FileSizeLimit;

class WindowFixture {
public:
    WindowFixture() {
        old_dir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        SetErrorSink([this](const QString& text) { errors << text; });
        model = std::make_unique<TrussData>();
        form = std::make_unique<MainWindow>(*model);
    }
    ~WindowFixture() {
        form.reset();
        SetErrorSink({});
        QDir::setCurrent(old_dir_);
    }

    template <class T = QLineEdit>
    T* Box(const QString& name) const {
        return form->findChild<T*>(name);
    }
    SpinBox* Spin(const QString& name) const { return form->findChild<SpinBox*>(name); }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    bool PictureExists() const { return QFile::exists(dir_.filePath("Truss.jpg")); }
    void RemovePicture() const { QFile::remove(dir_.filePath("Truss.jpg")); }

    std::unique_ptr<TrussData> model;
    std::unique_ptr<MainWindow> form;
    QStringList errors;

private:
    QTemporaryDir dir_;
    QString old_dir_;
};


// Types into a box as the user does: select everything, then the keys (an
// empty text deletes the selection).
inline void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
}
inline void Type(SpinBox* box, const QString& text) { Type(box->lineEdit(), text); }

// The message of a box that cannot be read: the run-time text, then the box.
inline QString BoxMessage(const QString& text, const QString& field) {
    return text + QStringLiteral("\nПоле: ") + field;
}

// The caption as the window shows it: the "[*]" placeholder becomes the
// mark of a truss that differs from its file, or nothing.
inline QString ShownTitle(const QWidget& window) {
    return QString(window.windowTitle()).replace(QStringLiteral("[*]"), window.isWindowModified() ? "*" : "");
}

// A menu caption without the mark of its Alt letter.
inline QString Plain(const QString& caption) { return QString(caption).remove(QLatin1Char('&')); }

// The regional decimal separator as the boxes show it.
inline QString Dec(const char* number) {
    return QString::fromLatin1(number).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace gorva::test
