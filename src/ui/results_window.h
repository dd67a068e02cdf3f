// The results window: bar forces, reactions and Delta of the last solve.
#pragma once

#include <QWidget>

#include "model/truss_data.h"

namespace gorva {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TrussData& model, QWidget* parent = nullptr);
    // Fills the window from the model (FormShow), shows it and brings it to
    // the front, also when it is already open.
    void ShowResults();

private:
    TrussData& model_;
};

}  // namespace gorva
