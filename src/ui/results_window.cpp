#include "ui/results_window.h"

namespace gorva {

TForm2::TForm2(TrussData& model, QWidget* parent) : QWidget(parent), model_(model) {}

void TForm2::ShowResults() {
    show();
    raise();
}

}  // namespace gorva
