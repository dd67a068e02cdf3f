// The about window: title, version and credit lines.
#pragma once

#include <QDialog>

namespace gorva {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace gorva
