#pragma once

#include <QRgb>

#include <array>

/// The colours the game uses, by the names the colour boxes show. Each is a plain opaque RGB
/// value (QRgb): exact for the colour key, and converted to a QColor wherever one is expected.
namespace zalindo::colors {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Maroon = qRgb(128, 0, 0);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Olive = qRgb(128, 128, 0);
constexpr QRgb Navy = qRgb(0, 0, 128);
constexpr QRgb Purple = qRgb(128, 0, 128);
constexpr QRgb Teal = qRgb(0, 128, 128);
constexpr QRgb Gray = qRgb(128, 128, 128);
constexpr QRgb Silver = qRgb(192, 192, 192);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Lime = qRgb(0, 255, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
/// Also the window's key colour: what is drawn in it is see-through (see platform/ColorKeyMask.h).
constexpr QRgb Fuchsia = qRgb(255, 0, 255);
constexpr QRgb Aqua = qRgb(0, 255, 255);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb MoneyGreen = qRgb(192, 220, 192);
constexpr QRgb SkyBlue = qRgb(166, 202, 240);
constexpr QRgb Cream = qRgb(255, 251, 240);
constexpr QRgb MediumGray = qRgb(160, 160, 164);

/// Not offered by the colour boxes: the fill of the medium difficulty's square.
constexpr QRgb Orange = qRgb(255, 128, 0);

struct NamedColor {
    const char* name; ///< as the colour boxes show it (never translated)
    QRgb rgb;
};

/// The named colours in the order the colour boxes list them.
inline constexpr std::array<NamedColor, 20> Named{{
    {"Black", Black},
    {"Maroon", Maroon},
    {"Green", Green},
    {"Olive", Olive},
    {"Navy", Navy},
    {"Purple", Purple},
    {"Teal", Teal},
    {"Gray", Gray},
    {"Silver", Silver},
    {"Red", Red},
    {"Lime", Lime},
    {"Yellow", Yellow},
    {"Blue", Blue},
    {"Fuchsia", Fuchsia},
    {"Aqua", Aqua},
    {"White", White},
    {"Money Green", MoneyGreen},
    {"Sky Blue", SkyBlue},
    {"Cream", Cream},
    {"Medium Gray", MediumGray},
}};

} // namespace zalindo::colors
