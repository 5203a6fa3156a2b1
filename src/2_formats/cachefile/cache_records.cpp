/*
 * Lists the members of the two cache records that take part in streaming, and turns picture sizes
 * into text and back. SizeText writes "640 x 480 px" and ParseSizeText takes the numbers out
 * again, so a change to one form needs the same change in the other.
 */
#include "cachefile/cache_records.h"

namespace qm {
using namespace stream;

void TZekImgCacheItem::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(stringProp("FileName", &FileName));
    out.push_back(stringProp("TimeStamp", &TimeStamp));
    Property createDate = stringProp("CreateDate", &CreateDate);
    // Cleared before the push, because the list receives a copy of the property.
    createDate.stored = false;
    out.push_back(createDate);
    out.push_back(stringProp("ImageInfo", &ImageInfo));
    out.push_back(stringProp("CacheInfo", &CacheInfo));
    out.push_back(intProp("FileSize", &FileSize));
    out.push_back(pictureProp("CacheImg", &CacheImg));
}

void TZekImgCacheItemPosition::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(linesProp("ItemPosition", &ItemPosition));
}

QString SizeText(int width, int height) {
    return QStringLiteral("%1 x %2 px").arg(width).arg(height);
}

QSize ParseSizeText(const QString &text) {
    const qsizetype x = text.indexOf(QLatin1Char('x'));
    // Without an "x" even a readable width is dropped.
    if (x < 0) return {0, 0};
    QStringView widthText = QStringView(text).left(x);
    if (widthText.endsWith(QLatin1Char(' '))) widthText.chop(1);
    QStringView heightText = QStringView(text).mid(x + 1);
    // Just one blank is skipped: a second one would become the cut below and leave an empty
    // height, which gives 0.
    if (heightText.startsWith(QLatin1Char(' '))) heightText = heightText.mid(1);
    const qsizetype blank = heightText.indexOf(QLatin1Char(' '));
    if (blank >= 0) heightText = heightText.left(blank);
    bool ok = false;
    int width = widthText.toInt(&ok);
    if (!ok) width = 0;
    int height = heightText.toInt(&ok);
    if (!ok) height = 0;
    return {width, height};
}

}  // namespace qm
