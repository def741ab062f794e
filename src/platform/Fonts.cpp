#include "platform/Fonts.h"

#include <QStringList>

namespace zalindo {

void InstallFontSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
}

QFont LayoutFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    // Pixels, unlike points, don't scale with the logical DPI, so text keeps its measured height.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace zalindo
