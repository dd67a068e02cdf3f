// The about window: title, version and credit lines beside a small picture.
//
// Created hidden at start-up and shown without blocking by the Help command;
// OK (or Enter) hides it again, and the object stays for the next showing.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace gorva {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The window's picture, drawn at start: a loaded truss on two supports,
    // 320 x 240 in 24-bit colour.
    static QImage DrawPicture();

private slots:
    void okClicked();

private:
    QWidget* Frame = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OkButton = nullptr;
};

}  // namespace gorva
