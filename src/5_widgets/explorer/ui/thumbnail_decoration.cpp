/*
 * Squares a picture on a white ground and paints an icon for the file's type over it.
 */
#include "explorer/ui/thumbnail_decoration.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

namespace qm::explorer_ui {

QImage DecorateWithFileIcon(const QImage &picture, const QString &file, QSize thumbnail) {
    // A null picture comes back as it is, since there would be no edge to build a square from.
    if (picture.isNull()) return picture;
    const int edge = std::max(picture.width(), picture.height());
    QImage square(edge, edge, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::white);
    QPainter painter(&square);
    // A 100 × 60 picture gives edge 100 and offsets 0 and 20.
    painter.drawImage((edge - picture.width()) / 2, (edge - picture.height()) / 2, picture);
    static const QMimeDatabase types;
    // Matching by extension goes by the name alone, so the file's content is not read.
    const QMimeType type = types.mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    // Without a theme icon, specific or generic, the platform's own file icon is used.
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileInfo(file));
    painter.drawPixmap(thumbnail.width() - 19, thumbnail.height() - 19, icon.pixmap(16, 16));
    return square;
}

}  // namespace qm::explorer_ui
