#pragma once
// Where the printed picture stands on the page and in the print dialog's
// preview, in whole pixels. Rectangles here are edges (left, top, right,
// bottom) with the right and bottom edge outside, as the printer takes them.

#include <QImage>
#include <QSize>

namespace qm::printing {

struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Edges &) const = default;
};

// The picture fitted into w × h keeping its aspect ratio, grown or shrunk:
// w wide when w / width ≤ h / height, else h high, the other side rounded
// half to even; at (0, 0).
Edges FitRect(QSize picture, int w, int h);

enum class PrintSize { Fit, Normal };

// Every picture pixel becomes this many device pixels across and down in normal size.
inline constexpr int kNormalScale = 5;

struct PrintPlacement {
    PrintSize size = PrintSize::Fit;
    bool centred = true;
    int marginLeft = 0;  // device pixels; 0 while centred
    int marginTop = 0;
};

// Where the picture goes on a page of `page` device pixels.
Edges PrintTarget(QSize picture, QSize page, const PrintPlacement &placement);

// The dialog's preview: a white panel with the picture box inside it.
inline constexpr QSize kPreviewPanel{204, 284};
inline constexpr QSize kPreviewBox{193, 273};

// The picture the preview starts from: the handed-over picture shrunk to
// half its width and height.
QSize PreviewSourceSize(QSize picture);

// How the preview picture is shrunk, turned and placed on the panel.
struct PreviewPlan {
    QSize fitted;  // after fitting into the picture box (fit size) or as it came
    bool turned = false;
    QSize shown;  // after the second fitting
    QPoint at;    // its upper-left corner on the panel
    QSize drawn;  // what of it stays on the panel
    bool operator==(const PreviewPlan &) const = default;
};

PreviewPlan PlanPreview(QSize previewPicture, const PrintPlacement &placement, bool landscape);

// The panel-sized preview drawn after the plan; `previewPicture` is the
// picture of PreviewSourceSize.
QImage DrawPrintPreview(const QImage &previewPicture, const PrintPlacement &placement, bool landscape);

// Rounds half to even, the rule of every rounding of this floor.
int RoundEven(double value);

}  // namespace qm::printing
