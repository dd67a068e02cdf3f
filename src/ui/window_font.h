// The font of the program's windows.
#pragma once

#include <QFont>

namespace gorva {

// "MS Sans Serif" at the given pixel height where that font exists, otherwise
// the system's sans-serif font, or another sans-serif font, that has Cyrillic.
QFont WindowFont(int pixelHeight = 10);

}  // namespace gorva
