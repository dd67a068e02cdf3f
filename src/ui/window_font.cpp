/*
 * WindowFont chooses one family per process on its first call, through PickFamily. The order is:
 * "MS Sans Serif" if it is installed, then the system's general font if it has Cyrillic, then the
 * first listed font that is installed and has Cyrillic, then any Cyrillic family, and the system
 * font as a last resort. Each call returns a font of that family at the requested pixel height.
 */
#include "ui/window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace gorva {

namespace {

bool HasCyrillic(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

QString PickFamily() {
    const QStringList families = QFontDatabase::families();
    // This font is taken without checking for Cyrillic.
    if (families.contains(QStringLiteral("MS Sans Serif"))) return QStringLiteral("MS Sans Serif");
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (HasCyrillic(system)) return system;
    for (const char* candidate : {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Nimbus Sans", "FreeSans"}) {
        const QString name = QString::fromLatin1(candidate);
        if (families.contains(name) && HasCyrillic(name)) return name;
    }
    const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
    return cyrillic.isEmpty() ? system : cyrillic.first();
}

}  // namespace

QFont WindowFont(int pixelHeight) {
    // A static local, so the font database is queried only on the first call.
    static const QString family = PickFamily();
    QFont font(family);
    // The sans-serif hint guides Qt's substitution when the chosen family cannot be matched.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace gorva
