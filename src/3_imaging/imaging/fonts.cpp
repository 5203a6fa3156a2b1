#include "imaging/fonts.h"

#include <QFont>
#include <QString>

#include <mutex>

namespace qm::imaging {

void installFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Without these Qt picks DejaVu Sans for the Japanese names and falls
        // back glyph by glyph, which changes widths and looks.
        const QString proportional = QStringLiteral("IPAPGothic");
        const QString fixed = QStringLiteral("IPAGothic");
        QFont::insertSubstitution(QString::fromUtf16(u"ＭＳ Ｐゴシック"), proportional);
        QFont::insertSubstitution(QStringLiteral("MS PGothic"), proportional);
        QFont::insertSubstitution(QString::fromUtf16(u"ＭＳ ゴシック"), fixed);
        QFont::insertSubstitution(QStringLiteral("MS Gothic"), fixed);
    });
}

}  // namespace qm::imaging
