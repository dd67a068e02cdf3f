#include "ui/about_box.h"

namespace gorva {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) { setWindowTitle("Gorvik"); }

}  // namespace gorva
