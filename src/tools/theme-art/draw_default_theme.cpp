// Draws the default theme's pictures and writes theme.json next to them.
//
//   draw_default_theme <output-folder>
//
// Everything is drawn with QPainter from fixed geometry, so running it again
// gives the same files (as long as the same fonts are installed).
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// ---------------------------------------------------------------- palette --

namespace colour {
const QColor face{0xEE, 0xF3, 0xF8};    // button face
const QColor border{0x8C, 0xA0, 0xB6};  // 1-px button frame
const QColor glyph{0x2C, 0x3E, 0x56};   // icon strokes and fills
const QColor tint{0xBE, 0xD0, 0xE3};    // secondary fill inside icons
const QColor barTop{0xFD, 0xFE, 0xFF};  // menu button area gradient
const QColor barBottom{0xDA, 0xE4, 0xEF};
const QColor barLine{0xA9, 0xB9, 0xCB};
const QColor titleTop{0xFF, 0xFF, 0xFF};     // title area gradient; the bottom
const QColor titleBottom{0xEA, 0xF0, 0xF6};  // stays close to BackColor (white)
const QColor titleLine{0xC4, 0xD0, 0xDD};
const QColor accent{0x3A, 0x79, 0xA8};
const QColor splashLeft{0x22, 0x45, 0x74};
const QColor splashRight{0x2E, 0x86, 0x96};
}  // namespace colour

// ------------------------------------------------------------ basic helpers --

QImage newImage(int w, int h, const QColor &fill = Qt::white) {
    // RGB32 so the saved PNGs are 24-bit with no alpha channel.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void beginPainting(QPainter &p, QImage &img) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QLinearGradient verticalGradient(int height, const QColor &top, const QColor &bottom) {
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Japanese text uses IPA P Gothic; the other families only matter on a machine
// where it is missing, so the generator still produces something usable.
QFont japaneseFont(int pixelSize) {
    QFont f;
    f.setFamilies({"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "DejaVu Sans"});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    return f;
}

// The Latin word mark is set in a serif to read as a name rather than a label.
QFont wordMarkFont(int pixelSize) {
    QFont f;
    f.setFamilies({"DejaVu Serif", "IPAPGothic"});
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(pixelSize);
    f.setItalic(true);
    return f;
}

// Shrinks `font` until `text` fits in `width`; keeps the text whole whichever
// fallback font ends up being used.
QFont fittedFont(QFont font, const QString &text, qreal width) {
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Text with a 1-px light line below it, the usual "engraved" look on light bars.
void drawEngravedText(QPainter &p, const QRectF &box, int flags, const QString &text, const QColor &ink,
                      const QColor &highlight) {
    p.setPen(highlight);
    p.drawText(box.translated(0, 1), flags, text);
    p.setPen(ink);
    p.drawText(box, flags, text);
}

bool save(const QImage &img, const QString &dir, const QString &name) {
    const QString path = QDir(dir).filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ------------------------------------------------------------- quill mark --

// The program's mark: a feather leaning right, with the shaft cut out of it.
// Drawn in a unit box and mapped onto `box`, so one shape serves every size.
void drawQuill(QPainter &p, const QRectF &box, const QColor &ink, const QColor &cut) {
    QPainterPath vane;
    vane.moveTo(0.16, 0.90);
    vane.cubicTo(0.10, 0.52, 0.42, 0.12, 0.92, 0.05);
    vane.cubicTo(0.90, 0.48, 0.56, 0.84, 0.16, 0.90);
    // Two notches on the leading edge make it read as a feather, not a leaf.
    QPainterPath notches;
    notches.moveTo(0.18, 0.50);
    notches.lineTo(0.36, 0.44);
    notches.lineTo(0.22, 0.40);
    notches.closeSubpath();
    notches.moveTo(0.58, 0.66);
    notches.lineTo(0.62, 0.50);
    notches.lineTo(0.68, 0.60);
    notches.closeSubpath();
    vane = vane.subtracted(notches);

    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width(), box.height());

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(t.map(vane));

    QPainterPath shaft;
    shaft.moveTo(0.74, 0.24);
    shaft.quadTo(0.40, 0.56, 0.06, 0.98);
    QPen shaftPen(cut, std::max(1.0, box.width() * 0.045), Qt::SolidLine, Qt::RoundCap);
    p.setPen(shaftPen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(t.map(shaft));
    // The nib sticks out below the vane, so draw it in ink over the cut.
    QPainterPath nib;
    nib.moveTo(0.16, 0.86);
    nib.lineTo(0.05, 0.99);
    shaftPen.setColor(ink);
    p.setPen(shaftPen);
    p.drawPath(t.map(nib));
    p.restore();
}

// ---------------------------------------------------------------- buttons --

constexpr int kButtonW = 32;
constexpr int kButtonH = 31;

// Glyphs are drawn around the button centre in a ±10 box.
using GlyphFn = std::function<void(QPainter &)>;

QPen glyphPen(qreal width = 1.6) {
    return QPen(colour::glyph, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void strokeGlyph(QPainter &p, const QPainterPath &path, qreal width = 1.6, const QBrush &fill = Qt::NoBrush) {
    p.setPen(glyphPen(width));
    p.setBrush(fill);
    p.drawPath(path);
}

void fillGlyph(QPainter &p, const QPainterPath &path, const QColor &c = colour::glyph) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

QPainterPath polygonPath(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    path.addPolygon(QPolygonF(pts));
    path.closeSubpath();
    return path;
}

QImage drawButton(const GlyphFn &glyph) {
    QImage img = newImage(kButtonW, kButtonH, colour::face);
    QPainter p;
    beginPainting(p, img);
    // The frame sits on pixel centres so the 1-px line stays crisp.
    p.setPen(QPen(colour::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, kButtonW - 1, kButtonH - 1));
    p.translate(kButtonW / 2.0, kButtonH / 2.0);
    glyph(p);
    p.end();
    return img;
}

// Closed folder body with its tab; shared by "open" and "parent folder".
QPainterPath folderBack() {
    QPainterPath path;
    path.moveTo(-10, 7);
    path.lineTo(-10, -6.5);
    path.lineTo(-4, -6.5);
    path.lineTo(-2, -4.5);
    path.lineTo(10, -4.5);
    path.lineTo(10, 7);
    path.closeSubpath();
    return path;
}

// Arc around the origin from startDeg over spanDeg (Qt angles: counter-
// clockwise, 0 = 3 o'clock) with a solid arrow head at its end.
void drawArcArrow(QPainter &p, qreal radius, qreal startDeg, qreal spanDeg) {
    const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDeg);
    arc.arcTo(circle, startDeg, spanDeg);
    strokeGlyph(p, arc, 1.8);

    const qreal a = (startDeg + spanDeg) * std::numbers::pi / 180.0;
    const qreal sign = spanDeg < 0 ? -1.0 : 1.0;
    const QPointF end(radius * std::cos(a), -radius * std::sin(a));
    const QPointF dir(-std::sin(a) * sign, -std::cos(a) * sign);  // direction of travel
    const QPointF normal(-dir.y(), dir.x());
    fillGlyph(p, polygonPath({end + dir * 3.6, end - dir * 1.0 + normal * 3.6, end - dir * 1.0 - normal * 3.6}));
}

// Lens and handle shared by the three zoom buttons; returns the lens centre.
QPointF drawMagnifier(QPainter &p) {
    const QPointF centre(-2, -2);
    QPainterPath lens;
    lens.addEllipse(centre, 7, 7);
    strokeGlyph(p, lens, 1.8, QColor(Qt::white));
    QPainterPath handle;
    handle.moveTo(3.2, 3.2);
    handle.lineTo(9, 9);
    strokeGlyph(p, handle, 3.4);
    return centre;
}

void glyphOpen(QPainter &p) {
    strokeGlyph(p, folderBack(), 1.5, colour::tint);
    // Front flap tilted forward: an open folder.
    strokeGlyph(p, polygonPath({{-10, 7}, {-6.5, -1}, {11.5, -1}, {10, 7}}), 1.5, colour::face);
}

void glyphChangeMode(QPainter &p) {
    drawArcArrow(p, 7.5, 100, 140);
    drawArcArrow(p, 7.5, 280, 140);
}

void glyphSlideShow(QPainter &p) {
    QPainterPath screen;
    screen.addRoundedRect(QRectF(-10, -8.5, 20, 14), 1.5, 1.5);
    strokeGlyph(p, screen, 1.5);
    QPainterPath stand;
    stand.moveTo(0, 5.5);
    stand.lineTo(0, 8.5);
    stand.moveTo(-5, 9);
    stand.lineTo(5, 9);
    strokeGlyph(p, stand, 1.5);
    fillGlyph(p, polygonPath({{-2.8, -5.5}, {4.2, -1.5}, {-2.8, 2.5}}));
}

void glyphSaveAs(QPainter &p) {
    fillGlyph(p, polygonPath({{-9, -9}, {6, -9}, {9, -6}, {9, 9}, {-9, 9}}));
    // Shutter with its slot, and the paper label.
    QPainterPath shutter;
    shutter.addRect(QRectF(-5, -9, 9.5, 6));
    fillGlyph(p, shutter, colour::tint);
    QPainterPath slot;
    slot.addRect(QRectF(1, -8, 2, 4));
    fillGlyph(p, slot);
    QPainterPath label;
    label.addRoundedRect(QRectF(-6.5, 0.5, 13, 8.5), 1, 1);
    fillGlyph(p, label, colour::face);
    QPainterPath lines;
    lines.moveTo(-4, 3.5);
    lines.lineTo(4, 3.5);
    lines.moveTo(-4, 6);
    lines.lineTo(4, 6);
    strokeGlyph(p, lines, 1.0);
}

void glyphDelete(QPainter &p) {
    QPainterPath lid;
    lid.moveTo(-9, -5.5);
    lid.lineTo(9, -5.5);
    lid.moveTo(-3, -5.5);
    lid.lineTo(-3, -8.5);
    lid.lineTo(3, -8.5);
    lid.lineTo(3, -5.5);
    strokeGlyph(p, lid, 1.6);
    strokeGlyph(p, polygonPath({{-7, -5.5}, {-5.8, 9}, {5.8, 9}, {7, -5.5}}), 1.6, colour::tint);
    QPainterPath ribs;
    for (qreal x : {-3.0, 0.0, 3.0}) {
        ribs.moveTo(x, -2.5);
        ribs.lineTo(x * 0.9, 6);
    }
    strokeGlyph(p, ribs, 1.2);
}

void glyphZoomIn(QPainter &p) {
    const QPointF c = drawMagnifier(p);
    QPainterPath plus;
    plus.moveTo(c + QPointF(-3.5, 0));
    plus.lineTo(c + QPointF(3.5, 0));
    plus.moveTo(c + QPointF(0, -3.5));
    plus.lineTo(c + QPointF(0, 3.5));
    strokeGlyph(p, plus, 1.8);
}

void glyphZoomOut(QPainter &p) {
    const QPointF c = drawMagnifier(p);
    QPainterPath minus;
    minus.moveTo(c + QPointF(-3.5, 0));
    minus.lineTo(c + QPointF(3.5, 0));
    strokeGlyph(p, minus, 1.8);
}

void glyphOriginalSize(QPainter &p) {
    const QPointF c = drawMagnifier(p);
    // A plain square: "1:1" in digits is unreadable inside a 12-px lens.
    QPainterPath square;
    square.addRect(QRectF(c - QPointF(3.2, 3.2), QSizeF(6.4, 6.4)));
    strokeGlyph(p, square, 1.5, colour::tint);
}

void glyphFitWindow(QPainter &p) {
    QPainterPath arrows;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            arrows.moveTo(sx * 2.5, sy * 2.5);
            arrows.lineTo(sx * 9, sy * 9);
            arrows.moveTo(sx * 9, sy * 3.5);
            arrows.lineTo(sx * 9, sy * 9);
            arrows.lineTo(sx * 3.5, sy * 9);
        }
    }
    strokeGlyph(p, arrows, 1.7);
}

void glyphTriangle(QPainter &p, int direction) {
    const qreal d = direction;
    fillGlyph(p, polygonPath({{-4.5 * d, -8}, {-4.5 * d, 8}, {6.5 * d, 0}}));
}

void glyphAbout(QPainter &p) {
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), 9.5, 9.5);
    strokeGlyph(p, ring, 1.6, colour::tint);
    QPainterPath i;
    i.addEllipse(QPointF(0, -4.8), 1.6, 1.6);
    i.addRoundedRect(QRectF(-1.3, -1.6, 2.6, 8), 0.6, 0.6);
    fillGlyph(p, i);
}

void glyphParentFolder(QPainter &p) {
    p.translate(0, 1);
    strokeGlyph(p, folderBack(), 1.5, colour::tint);
    QPainterPath shaft;
    shaft.moveTo(0, 5);
    shaft.lineTo(0, -0.5);
    strokeGlyph(p, shaft, 2.0);
    fillGlyph(p, polygonPath({{-4, 0.5}, {0, -4}, {4, 0.5}}));
}

void glyphMusic(QPainter &p) {
    // Two beamed eighth notes.
    const QPointF heads[] = {{-5.2, 6.2}, {5.0, 4.4}};
    const qreal stemTop[] = {-5.2, -7.0};
    QPainterPath notes;
    for (const QPointF &h : heads) {
        QPainterPath head;
        head.addEllipse(QPointF(0, 0), 3.3, 2.4);
        QTransform t;
        t.translate(h.x(), h.y());
        t.rotate(-22);
        notes.addPath(t.map(head));
    }
    fillGlyph(p, notes);
    QPainterPath stems;
    for (int k = 0; k < 2; ++k) {
        const qreal x = heads[k].x() + 2.7;
        stems.moveTo(x, heads[k].y() - 1);
        stems.lineTo(x, stemTop[k]);
    }
    strokeGlyph(p, stems, 1.5);
    const qreal x0 = heads[0].x() + 2.7 - 0.75, x1 = heads[1].x() + 2.7 + 0.75;
    fillGlyph(p, polygonPath({{x0, stemTop[0]}, {x1, stemTop[1]}, {x1, stemTop[1] + 3.0}, {x0, stemTop[0] + 3.0}}));
}

// ------------------------------------------------------------- bars/titles --

// Menu button area: every column is identical, so the picture tiles sideways.
void paintMenuBar(QPainter &p, int w, int h) {
    p.fillRect(0, 0, w, h, verticalGradient(h, colour::barTop, colour::barBottom));
    p.fillRect(0, 0, w, 1, Qt::white);
    p.fillRect(0, h - 1, w, 1, colour::barLine);
}

void paintTitleBar(QPainter &p, int w, int h) {
    p.fillRect(0, 0, w, h, verticalGradient(h, colour::titleTop, colour::titleBottom));
    p.fillRect(0, h - 1, w, 1, colour::titleLine);
}

QImage drawMenuBack() {
    QImage img = newImage(64, 33);
    QPainter p;
    beginPainting(p, img);
    paintMenuBar(p, img.width(), img.height());
    p.end();
    return img;
}

QImage drawMenuTitle() {
    QImage img = newImage(160, 33);
    QPainter p;
    beginPainting(p, img);
    paintMenuBar(p, img.width(), img.height());
    drawQuill(p, QRectF(10, 7, 18, 18), colour::accent, colour::barBottom);
    const QRectF textBox(32, 0, 124, 32);
    p.setFont(fittedFont(wordMarkFont(15), "Quillmere Viewer", textBox.width()));
    drawEngravedText(p, textBox, Qt::AlignLeft | Qt::AlignVCenter, "Quillmere Viewer", colour::glyph, Qt::white);
    p.end();
    return img;
}

QImage drawTitleBack() {
    QImage img = newImage(64, 24);
    QPainter p;
    beginPainting(p, img);
    paintTitleBar(p, img.width(), img.height());
    p.end();
    return img;
}

QImage drawPanelTitle(const QString &text) {
    QImage img = newImage(72, 24);
    QPainter p;
    beginPainting(p, img);
    paintTitleBar(p, img.width(), img.height());
    // A short accent bar marks the start of the panel heading.
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    p.drawRoundedRect(QRectF(6, 6, 3, 12), 1.5, 1.5);
    p.setFont(japaneseFont(13));
    drawEngravedText(p, QRectF(14, 0, 58, 23), Qt::AlignLeft | Qt::AlignVCenter, text, colour::glyph, Qt::white);
    p.end();
    return img;
}

// ------------------------------------------------------------------ splash --

QImage drawSplash() {
    const int w = 432, h = 88;
    QImage img = newImage(w, h);
    QPainter p;
    beginPainting(p, img);

    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0, colour::splashLeft);
    bg.setColorAt(1, colour::splashRight);
    p.fillRect(0, 0, w, h, bg);

    // Two wide, faint swells for depth behind the name.
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 2; ++k) {
        QPainterPath swell;
        swell.moveTo(0, h);
        swell.cubicTo(w * 0.30, h * (0.55 + 0.2 * k), w * 0.62, h * (1.05 - 0.25 * k), w, h * (0.35 + 0.25 * k));
        swell.lineTo(w, h);
        swell.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 14 + 8 * k));
        p.drawPath(swell);
    }

    // Mark in a soft disc on the left.
    QRadialGradient disc(QPointF(44, 44), 32);
    disc.setColorAt(0, QColor(255, 255, 255, 60));
    disc.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(disc);
    p.drawEllipse(QPointF(44, 44), 32, 32);
    drawQuill(p, QRectF(24, 22, 42, 44), Qt::white, colour::splashLeft.lighter(115));

    p.setFont(wordMarkFont(30));
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(QPointF(89, 47), "Quillmere Viewer");
    p.setPen(Qt::white);
    p.drawText(QPointF(88, 46), "Quillmere Viewer");

    p.fillRect(QRectF(90, 55, 300, 1), QColor(255, 255, 255, 90));
    p.setFont(japaneseFont(15));
    p.setPen(QColor(0xDD, 0xEC, 0xF4));
    p.drawText(QPointF(91, 75), QString::fromUtf8("クイルミアビュアー"));
    p.end();
    return img;
}

// --------------------------------------------------------------- wallpaper --

// Draws `fn` at every whole-tile offset so shapes crossing an edge continue on
// the opposite side and the tile repeats without seams.
void drawWrapped(QPainter &p, int size, const std::function<void(QPainter &)> &fn) {
    for (int dx : {-size, 0, size}) {
        for (int dy : {-size, 0, size}) {
            p.save();
            p.translate(dx, dy);
            fn(p);
            p.restore();
        }
    }
}

QImage drawWallpaper() {
    const int size = 128;
    const QColor base(0xFB, 0xFC, 0xFE);
    const QColor motif(0xEE, 0xF2, 0xF8);
    QImage img = newImage(size, size, base);
    QPainter p;
    beginPainting(p, img);
    drawWrapped(p, size, [&](QPainter &q) {
        // Faint feathers on one diagonal, dots on the other.
        drawQuill(q, QRectF(20, 20, 24, 24), motif, base);
        drawQuill(q, QRectF(84, 84, 24, 24), motif, base);
        q.setPen(Qt::NoPen);
        q.setBrush(motif);
        q.drawEllipse(QPointF(96, 32), 2.2, 2.2);
        q.drawEllipse(QPointF(32, 96), 2.2, 2.2);
        q.drawEllipse(QPointF(0, 0), 1.4, 1.4);
        q.drawEllipse(QPointF(64, 64), 1.4, 1.4);
    });
    p.end();
    return img;
}

// ------------------------------------------------------------- theme table --

struct Entry {
    const char *location;
    const char *fileName;
    const char *comment;
    std::function<QImage()> draw;
};

std::vector<Entry> themeEntries() {
    return {
        {"A-1", "splash.png", "スプラッシュ", drawSplash},
        {"B-1", "btn_open.png", "ファイルを開く", [] { return drawButton(glyphOpen); }},
        {"B-2", "btn_mode.png", "モード切替", [] { return drawButton(glyphChangeMode); }},
        {"B-3", "btn_slideshow.png", "スライドショー", [] { return drawButton(glyphSlideShow); }},
        {"B-4", "btn_saveas.png", "名前を付けて保存", [] { return drawButton(glyphSaveAs); }},
        {"B-5", "btn_delete.png", "ファイルの削除", [] { return drawButton(glyphDelete); }},
        {"B-6", "btn_zoomin.png", "拡大", [] { return drawButton(glyphZoomIn); }},
        {"B-7", "btn_zoomout.png", "縮小", [] { return drawButton(glyphZoomOut); }},
        {"B-8", "btn_actualsize.png", "原寸表示", [] { return drawButton(glyphOriginalSize); }},
        {"B-9", "btn_fit.png", "ウィンドウに合わせる", [] { return drawButton(glyphFitWindow); }},
        {"B-10", "btn_prev.png", "前のページ", [] { return drawButton([](QPainter &p) { glyphTriangle(p, -1); }); }},
        {"B-11", "btn_next.png", "次のページ", [] { return drawButton([](QPainter &p) { glyphTriangle(p, 1); }); }},
        {"B-12", "btn_about.png", "バージョン情報", [] { return drawButton(glyphAbout); }},
        {"B-13", "btn_parent.png", "親フォルダ", [] { return drawButton(glyphParentFolder); }},
        {"B-14", "btn_music.png", "アルバムの音楽", [] { return drawButton(glyphMusic); }},
        {"C-1", "menu_back.png", "メニューボタン背景", drawMenuBack},
        {"C-2", "menu_title.png", "メニュータイトル", drawMenuTitle},
        {"D-1", "title_back.png", "タイトル背景", drawTitleBack},
        {"D-2", "title_address.png", "アドレスタイトル", [] { return drawPanelTitle(QString::fromUtf8("アドレス")); }},
        {"D-3", "title_album.png", "アルバムタイトル", [] { return drawPanelTitle(QString::fromUtf8("アルバム")); }},
        {"E-1", "wallpaper.png", "サムネイル壁紙", drawWallpaper},
    };
}

// Written by hand rather than with QJsonDocument, which would sort the keys.
bool writeThemeJson(const QString &dir, const std::vector<Entry> &entries) {
    QFile file(QDir(dir).filePath("theme.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << QString::fromUtf8(
        "{\n"
        "  \"Software\": \"Quillmere Viewer\",\n"
        "  \"QuilViewVersion\": \"1.0\",\n"
        "  \"ThemeName\": \"スタンダード\",\n"
        "  \"Author\": \"Quillmere Viewer project\",\n"
        "  \"Comment\": \"標準のテーマ\",\n"
        "  \"BackColor\": 16777215,\n"
        "  \"ArranLeftOnly\": false,\n"
        "  \"Credate\": \"2026/12/15\",\n"
        "  \"files\": [\n");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        out << "    {\"Location\": \"" << e.location << "\", \"FileName\": \"" << e.fileName << "\", \"Comment\": \""
            << QString::fromUtf8(e.comment) << "\"}" << (i + 1 < entries.size() ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    if (!QFontDatabase::families().contains("IPAPGothic"))
        std::fprintf(stderr, "warning: IPAPGothic not found, Japanese text uses a fallback\n");

    const std::vector<Entry> entries = themeEntries();
    bool ok = true;
    for (const Entry &e : entries) ok = save(e.draw(), dir, e.fileName) && ok;
    ok = writeThemeJson(dir, entries) && ok;
    return ok ? 0 : 1;
}
