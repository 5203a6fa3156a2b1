/*
 * Works out how many cells fit a panel and moves the first cell index and the page number
 * together. The grid or a fixed page size and the content must be set before paging. In folder
 * mode the page number is derived from the first cell; in album mode the moves maintain it, and a
 * cover takes page 1 without using up cells.
 */
#include "thumbs/thumb_pager.h"

#include <cmath>

namespace qm {

namespace {
int ceilDiv(int a, int b) {
    // Rounds up, so 7 cells at 3 a page make 3 pages; b must be positive.
    return a <= 0 ? 0 : (a + b - 1) / b;
}
}  // namespace

void ThumbPager::ComputeGrid(const TZekThumbnailSettings &s, const QMargins &m, const QSize &client) {
    const double cellW = double(s.ImageWidth) + s.MarginLeft + s.MarginRight;
    const double cellH = double(s.ImageHeight) + s.MarginTop + s.MarginBottom;
    auto fit = [](double room, double cell) { return cell > 0 ? std::max(0, int(std::floor(room / cell))) : 0; };
    // Adding the right margin back can win a column: cells of 100 + 5 + 5 in a client of 455 less
    // 20 have 440 to fill, exactly 4.
    ColCount = fit(client.width() - (m.left() + m.right()) + double(s.MarginRight), cellW);
    RowCount = fit(client.height() - (m.top() + m.bottom()) + double(s.MarginBottom), cellH);
    PageItemCount = ColCount * RowCount;
}

void ThumbPager::setContent(int cellCount, bool album, bool hasCover) {
    cellCount_ = cellCount;
    album_ = album;
    hasCover_ = album && hasCover;
}

int ThumbPager::pageLast() const {
    // An empty content gives -1 at index 0.
    return std::min(TopIndex + PageItemCount, cellCount_) - 1;
}

bool ThumbPager::FirstPage() {
    if (PageNo == 1) return false;
    TopIndex = 0;
    PageNo = 1;
    return true;
}

bool ThumbPager::PrevPage() {
    int t = TopIndex - PageItemCount;
    // The cover and page 2 both have first cell 0, so the step back changes only the page number.
    if (hasCover_ && PageNo == 2) t = 0;
    if (t == -PageItemCount || PageNo <= 1) return false;
    TopIndex = std::max(t, 0);
    --PageNo;
    return true;
}

bool ThumbPager::NextPage() {
    int t = TopIndex + PageItemCount;
    if (hasCover_ && PageNo == 1) t -= PageItemCount;
    if (t >= cellCount_ || PageItemCount <= 0) return false;
    ++PageNo;
    TopIndex = t;
    return true;
}

bool ThumbPager::LastPage() {
    // Must come before the comparison, since in folder mode it updates PageNo.
    const int n = PageCount();
    if (n == PageNo || n == 0) return false;
    if (album_) {
        // With a cover, 10 cells at 4 a page make 4 pages, and the last starts at (4 - 2) x 4 = 8.
        TopIndex = (n - (hasCover_ ? 2 : 1)) * PageItemCount;
    } else {
        // Pages run on from the current first cell, which a resize may have
        // left off the grid: (n - 1) × page size could lie past the last cell.
        TopIndex += (ceilDiv(cellCount_ - TopIndex, PageItemCount) - 1) * PageItemCount;
    }
    PageNo = n;
    return true;
}

int ThumbPager::PageCount() {
    if (PageItemCount <= 0) {
        PageNo = 0;
        LastPageCount = 0;
        return 0;
    }
    if (album_) {
        LastPageCount = ceilDiv(cellCount_, PageItemCount) + (hasCover_ ? 1 : 0);
        return LastPageCount;
    }
    // Counts the pages before and from the first cell separately: index 5 of 14 cells at 4 a page
    // gives 2 + 3, so page 3 of 5.
    const int before = ceilDiv(TopIndex, PageItemCount);
    const int from = ceilDiv(cellCount_ - TopIndex, PageItemCount);
    PageNo = cellCount_ > 0 ? before + 1 : 0;
    LastPageCount = before + from;
    return LastPageCount;
}

}  // namespace qm
