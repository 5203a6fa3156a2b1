#pragma once
// The paging of a thumbnail panel: how many cells fit the panel, which
// cell starts the current page, and the moves between pages. Folders page
// through their cells; albums may have a cover page in front of them.

#include "layout/layout_records.h"

#include <QMargins>
#include <QSize>

namespace qm {

class ThumbPager {
public:
    // The grid for cells of `settings` inside `client` less `areaMargins`:
    // the last column needs no right margin, the last row no bottom margin.
    void ComputeGrid(const TZekThumbnailSettings &settings, const QMargins &areaMargins, const QSize &client);
    // Albums of fixed slots give the page size themselves.
    void setPageItemCount(int count) { PageItemCount = count; }

    // What is paged: the number of cells, and for albums whether page 1 is a cover.
    void setContent(int cellCount, bool album, bool hasCover);
    void Reset() {
        PageNo = 1;
        TopIndex = 0;
    }

    bool FirstPage();
    bool PrevPage();
    bool NextPage();
    bool LastPage();
    // The number of pages; in folder mode it also sets PageNo from TopIndex,
    // so that the page number follows a change of the page size.
    int PageCount();
    // Cells [first, last] of the current page that exist; last < first when none.
    int pageLast() const;

    int ColCount = 0;
    int RowCount = 0;
    int PageItemCount = 0;
    int PageNo = 1;
    int TopIndex = 0;
    int LastPageCount = 0;

    int cellCount() const { return cellCount_; }
    bool album() const { return album_; }
    bool hasCover() const { return hasCover_; }
    bool onCoverPage() const { return album_ && hasCover_ && PageNo == 1; }

private:
    int cellCount_ = 0;
    bool album_ = false;
    bool hasCover_ = false;
};

}  // namespace qm
