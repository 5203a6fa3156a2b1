/*
 * Checks the stored slide show numbers as text, reads the typed settings only when they all parse,
 * and copies them into the setup a show starts from.
 */
#include "slideshow/slide_show_setup.h"

#include "settings/config_values.h"
#include "settings/configuration.h"

#include <array>

namespace qm::slideshow {

namespace {

struct NumberKey {
    const char *key;
    const char16_t *caption;
};

// The numbers a show cannot start without, with their names in the settings dialog.
constexpr std::array<NumberKey, 4> kNumberKeys{{
    {"slide_show/backcolor", u"背景色"},
    {"slide_show/font/size", u"文字のサイズ"},
    {"slide_show/font/color", u"文字の色"},
    {"slide_show/slidetime", u"切り替え時間"},
}};

}  // namespace

SlideShowSettingsRead ReadSlideShowSettings(const TQuillmereViewerConfigration &config) {
    SlideShowSettingsRead read;
    QStringList bad;
    for (const NumberKey &number : kNumberKeys) {
        const QString text = config.store().GetValue(QStringLiteral("/system_config/") + QLatin1String(number.key));
        // Bad values are collected, not returned at once, so that one message names them all.
        if (!config::parseInteger(text))
            bad << QStringLiteral("%1 (%2): \"%3\"")
                       .arg(QString::fromUtf16(number.caption), QLatin1String(number.key), text);
    }
    if (!bad.isEmpty()) {
        read.error =
            QStringLiteral("スライドショーの設定に数値でない値があるため、スライドショーを開始できません。\n\n") +
            bad.join(QLatin1Char('\n'));
        // show and bgm have not been read here; test error before ApplySlideShowSettings(), which
        // does not look at it.
        return read;
    }
    read.show = config.readSlideShow();
    read.bgm = config.readBgm();
    return read;
}

// Leaves the start place, the comment settings, BgmBusy and TempDir as the caller set them.
void ApplySlideShowSettings(SlideShowSetup &setup, const SlideShowSettingsRead &settings, bool fromAlbum) {
    const SlideShowSettings &show = settings.show;
    setup.BackColor = show.backColor;
    setup.Stretch = show.stretch;
    setup.TextFontName = show.fontName;
    setup.TextFontSize = show.fontSize;
    setup.TextFontColor = show.fontColor;
    setup.TextBackColor = show.textBackColor;
    setup.Penetration = show.penetration;
    setup.EnableText = show.enableText;
    setup.TextTemplate = fromAlbum ? show.textAlbum : show.textDir;
    setup.TextPosition = show.textPosition;
    setup.SlideMethod = show.slideMethod;
    setup.SlideTime = show.slideTime;
    setup.SlideRandom = show.random;
    setup.WheelMoves = show.wheelMoves;
    // A last track of 2 gives 3. The sum may lie past the list's end, which PlanMusic() turns into
    // 0.
    setup.BgmPlayIndex = settings.bgm.lastPlay + 1;
    setup.PlayBgm = show.playBgm;
    setup.BgmList = settings.bgm.fileList;
    setup.BgmFeedIn = settings.bgm.feedIn;
    setup.BgmRandom = settings.bgm.random;
    // The settings hold no volume for the list; an album's own music brings its own in
    // PlanMusic().
    setup.BgmVolume = 1000;
}

}  // namespace qm::slideshow
