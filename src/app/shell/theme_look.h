#pragma once
// The window's look from a theme file: the pictures by their places, the
// background colour and the arrangement option.

#include "stream/component_reader.h"

#include <QImage>

#include <array>

namespace qm::shell {

struct ThemeLook {
    int32_t backColor = 0xFFFFFF;
    bool arrangeWidthOnly = false;                     // thumbnail cells arranged by width only
    QImage splash;
    std::array<QImage, 14> buttons;                    // B-1 … B-14, in that order
    QImage menuBackground, menuTitle;                  // C-1, C-2
    QImage titleBackground, addressTitle, albumTitle;  // D-1, D-2, D-3
    QImage wallpaper;                                  // E-1
};

// Reads the theme and places its pictures in `look`; places the theme has
// no picture for keep what they had. The splash picture is taken only
// `withSplash` (a start without a target). Pictures placed before a
// failure stay placed.
stream::ReadStatus ApplyThemeFile(const QString &path, ThemeLook &look, bool withSplash);

}  // namespace qm::shell
