/*
 * Gives a path a 32 × 32 picture in two steps. FileIcon first asks the desktop's icon theme
 * through themeIcon, which answers only on the GUI thread, and an empty image from there sends it
 * on to the drawings made by drawBuiltIn. Whether the path is a folder decides the icon name in
 * the first step and the drawing in the second; a path that does not exist counts as a file.
 */
#include "imaging/file_icons.h"

#include "base/program_environment.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

namespace qm::platform {
namespace {

constexpr int kEdge = 32;

// Built-in pictures, drawn without fonts so they work without a GUI session.
QImage drawBuiltIn(bool folder) {
    QImage icon(kEdge, kEdge, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x5F, 0x6B), 1.5));
    if (folder) {
        QPainterPath path;
        path.moveTo(3, 8);
        path.lineTo(12, 8);
        path.lineTo(15, 11);
        path.lineTo(29, 11);
        path.lineTo(29, 27);
        path.lineTo(3, 27);
        path.closeSubpath();
        painter.setBrush(QColor(0xF2, 0xC1, 0x4E));
        painter.drawPath(path);
    } else {
        QPainterPath page;
        page.moveTo(7, 3);
        page.lineTo(20, 3);
        page.lineTo(26, 9);
        page.lineTo(26, 29);
        page.lineTo(7, 29);
        page.closeSubpath();
        painter.setBrush(QColor(0xFA, 0xFA, 0xFA));
        painter.drawPath(page);
        painter.drawLine(QPointF(20, 3), QPointF(20, 9));
        painter.drawLine(QPointF(20, 9), QPointF(26, 9));
        for (int y = 14; y <= 24; y += 5) painter.drawLine(QPointF(11, y), QPointF(22, y));
    }
    return icon;
}

QImage themeIcon(const QFileInfo &info) {
    // Theme icons need the GUI's platform integration, and pixmaps the GUI thread.
    if (!OnGuiThread()) return {};
    const QString name = info.isDir() ? QStringLiteral("folder") : QMimeDatabase().mimeTypeForFile(info).iconName();
    // The icon of the exact type is tried first, then that of its family: for a PNG file
    // image-png, then image-x-generic. Folders have no second name.
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull() && !info.isDir())
        icon = QIcon::fromTheme(QMimeDatabase().mimeTypeForFile(info).genericIconName());
    if (icon.isNull()) return {};
    return icon.pixmap(kEdge, kEdge).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage FileIcon(const QString &path) {
    const QFileInfo info(path);
    QImage icon = themeIcon(info);
    if (!icon.isNull() && icon.width() > 0) return icon;
    // Both drawings are made once, on the first call that gets this far; later calls share their
    // pixels.
    static const QImage file = drawBuiltIn(false);
    static const QImage folder = drawBuiltIn(true);
    return info.isDir() ? folder : file;
}

}  // namespace qm::platform
