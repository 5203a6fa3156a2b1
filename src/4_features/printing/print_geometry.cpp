/*
 * Computes where a picture lands on the printed page and how the dialog imitates that on its small
 * panel. PrintTarget builds the page rectangle on FitRect; PlanPreview settles all preview sizes
 * and positions first, and DrawPrintPreview then carries out that plan on the pixels.
 */
#include "printing/print_geometry.h"

#include "imaging/resize.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace qm::printing {

int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode: half to even
}

Edges FitRect(QSize picture, int w, int h) {
    if (picture.width() <= 0 || picture.height() <= 0) return {};
    const double across = static_cast<double>(w) / picture.width();
    const double down = static_cast<double>(h) / picture.height();
    // The smaller scale wins, so neither side overflows: 400 × 300 into 1000 × 600 gives 2.5
    // across and 2.0 down, hence 800 × 600.
    if (across <= down) return {0, 0, w, RoundEven(across * picture.height())};
    return {0, 0, RoundEven(down * picture.width()), h};
}

Edges PrintTarget(QSize picture, QSize page, const PrintPlacement &placement) {
    const int a = placement.marginLeft;
    const int b = placement.marginTop;
    Edges target;
    if (placement.size == PrintSize::Normal) {
        target = {a, b, a + kNormalScale * picture.width(), b + kNormalScale * picture.height()};
    } else {
        target = FitRect(picture, page.width() - a, page.height() - b);
        target = {target.left + a, target.top + b, target.right + a, target.bottom + b};
    }
    if (placement.centred) {
        // Right and bottom serve as width and height here, which needs both margins to be 0. A
        // 500-wide target on a 1000-wide page starts at 250; one wider than the page gets a
        // negative start and overhangs both sides.
        const int c = (page.width() - target.right) / 2;
        const int d = (page.height() - target.bottom) / 2;
        target = {c, d, c + target.right, d + target.bottom};
    }
    return target;
}

QSize PreviewSourceSize(QSize picture) {
    // A picture of one pixel across or down keeps that pixel rather than vanish.
    return imaging::ShrinkToFitSize(picture, picture.width() / 2, picture.height() / 2).expandedTo(QSize(1, 1));
}

PreviewPlan PlanPreview(QSize previewPicture, const PrintPlacement &placement, bool landscape) {
    const QSize panel = kPreviewPanel;
    // Margins come in device pixels and shrink to a tenth on the panel, the remainder dropped: 25
    // becomes 2.
    const int mx = placement.marginLeft / 10;
    const int my = placement.marginTop / 10;
    const bool fit = placement.size == PrintSize::Fit;
    PreviewPlan plan;
    plan.fitted = previewPicture;
    if (fit) {
        // The picture is not turned yet, so the box is laid on its side instead: 273 × 193 for
        // landscape.
        const QSize box = landscape ? kPreviewBox.transposed() : kPreviewBox;
        plan.fitted = imaging::ShrinkToFitSize(previewPicture, box.width(), box.height()).expandedTo(QSize(1, 1));
    }
    plan.turned = landscape;
    const QSize upright = landscape ? plan.fitted.transposed() : plan.fitted;
    const QSize box = fit ? QSize(panel.width() - mx - 8, panel.height() - my)
                          : QSize(RoundEven(upright.width() / 1.5), RoundEven(upright.height() / 1.5));
    plan.shown = imaging::ShrinkToFitSize(upright, box.width(), box.height()).expandedTo(QSize(1, 1));
    if (placement.centred) {
        plan.at = {std::max(0, (panel.width() - plan.shown.width() - 8) / 2),
                   std::max(0, (panel.height() - plan.shown.height() - 10) / 2)};
    } else {
        // The quarter turn clockwise brings the picture's top edge to the right, so landscape
        // aligns with the panel's right edge and leaves mx out of the position.
        plan.at = {landscape ? panel.width() - plan.shown.width() : mx, my};
    }
    // A landscape picture wider than the panel has a negative x; cutting it from the upper left
    // would lose the part in view, so it stays whole and the canvas clips it.
    plan.drawn = landscape ? plan.shown : plan.shown.boundedTo(panel);
    return plan;
}

QImage DrawPrintPreview(const QImage &previewPicture, const PrintPlacement &placement, bool landscape) {
    QImage canvas(kPreviewPanel, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (previewPicture.isNull()) return canvas;
    const PreviewPlan plan = PlanPreview(previewPicture.size(), placement, landscape);
    QImage picture = previewPicture;
    // The order matters: fitted is measured before the turn, shown after it.
    if (plan.fitted != picture.size()) imaging::ResizeBitmap(picture, plan.fitted.width(), plan.fitted.height());
    if (plan.turned) picture = picture.transformed(QTransform().rotate(90));
    if (plan.shown != picture.size()) imaging::ResizeBitmap(picture, plan.shown.width(), plan.shown.height());
    QPainter painter(&canvas);
    painter.drawImage(plan.at, picture, QRect(QPoint(0, 0), plan.drawn));
    return canvas;
}

}  // namespace qm::printing
