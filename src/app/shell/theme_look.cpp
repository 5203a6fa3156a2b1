#include "app/shell/theme_look.h"

#include "imaging/codecs/bmp_codec.h"
#include "settings/theme_file.h"

namespace qm::shell {
namespace {

// The slot of a location, or nullptr for a place the window does not have.
QImage *slotFor(ThemeLook &look, const QString &location, bool withSplash) {
    if (location == QLatin1String("A-1")) return withSplash ? &look.splash : nullptr;
    if (location.startsWith(QLatin1String("B-"))) {
        bool ok = false;
        const int n = location.mid(2).toInt(&ok);
        return ok && n >= 1 && n <= int(look.buttons.size()) ? &look.buttons[size_t(n - 1)] : nullptr;
    }
    static const struct {
        const char *location;
        QImage ThemeLook::*slot;
    } others[] = {{"C-1", &ThemeLook::menuBackground},  {"C-2", &ThemeLook::menuTitle},
                  {"D-1", &ThemeLook::titleBackground}, {"D-2", &ThemeLook::addressTitle},
                  {"D-3", &ThemeLook::albumTitle},      {"E-1", &ThemeLook::wallpaper}};
    for (const auto &o : others)
        if (location == QLatin1String(o.location)) return &(look.*(o.slot));
    return nullptr;
}

}  // namespace

stream::ReadStatus ApplyThemeFile(const QString &path, ThemeLook &look, bool withSplash) {
    TQuilViewResourceInfo info;
    bool colourTaken = false;
    const stream::ReadStatus status = ReadThemeFile(path, info, [&](TQuilViewResourceFile &picture) {
        if (!colourTaken) {  // the info record has been read by now
            look.backColor = info.BackColor;
            look.arrangeWidthOnly = info.ArranLeftOnly;
            colourTaken = true;
        }
        QImage *slot = slotFor(look, picture.Location, withSplash);
        imaging::Decoded decoded;
        if (slot && imaging::DecodeBmp(picture.Image.bytes, decoded)) *slot = decoded.image;
    });
    if (!colourTaken && status) {  // a theme without pictures still gives its colour and option
        look.backColor = info.BackColor;
        look.arrangeWidthOnly = info.ArranLeftOnly;
    }
    return status;
}

}  // namespace qm::shell
