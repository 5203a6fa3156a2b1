/*
 * Checks the paging arithmetic of the thumbnail view with plain numbers and no widgets.
 * ComputeGrid turns a client size into columns, rows and cells for a page; setContent gives the
 * number of cells, and the page moves then shift TopIndex and report whether anything changed. The
 * tests cover folders, a page size changed between moves, empty content, and albums with and
 * without a cover page.
 */
#include "thumbs/thumb_pager.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TZekThumbnailSettings cells90() {
    TZekThumbnailSettings s;
    s.ImageWidth = s.ImageHeight = 90;
    s.MarginLeft = s.MarginTop = s.MarginRight = s.MarginBottom = 5;
    return s;
}

ThumbPager folderPager(int perPage, int cells) {
    ThumbPager pager;
    pager.PageItemCount = perPage;
    pager.setContent(cells, false, false);
    return pager;
}

TEST(ThumbPager, GridLeavesNoMarginAfterTheLastColumnAndRow) {
    struct Case {
        QSize client;
        int cols, rows;
    };
    // A cell takes 5 + 90 + 5 = 100, but the last one needs no right margin. For width 614: 614 -
    // 20 = 594, plus the spared 5 is 599, one short of a sixth column. For 115 the sum is exactly
    // 100, so one cell fits.
    for (const Case &c :
         {Case{{640, 480}, 6, 4}, Case{{614, 404}, 5, 3}, Case{{95, 95}, 0, 0}, Case{{115, 115}, 1, 1}}) {
        ThumbPager pager;
        pager.ComputeGrid(cells90(), QMargins(10, 10, 10, 10), c.client);
        EXPECT_EQ(pager.ColCount, c.cols) << c.client.width();
        EXPECT_EQ(pager.RowCount, c.rows) << c.client.height();
        EXPECT_EQ(pager.PageItemCount, c.cols * c.rows);
    }
}

TEST(ThumbPager, FolderPagesMoveByWholePages) {
    // Pages start at cells 0, 12 and 24; the last holds only six, so pageLast() is 29 and not 35.
    ThumbPager pager = folderPager(12, 30);
    EXPECT_EQ(pager.PageCount(), 3);
    EXPECT_FALSE(pager.PrevPage());
    EXPECT_TRUE(pager.NextPage());
    EXPECT_TRUE(pager.NextPage());
    EXPECT_EQ(pager.TopIndex, 24);
    EXPECT_EQ(pager.pageLast(), 29);
    EXPECT_FALSE(pager.NextPage());
    EXPECT_EQ(pager.PageNo, 3);
    EXPECT_TRUE(pager.FirstPage());
    EXPECT_FALSE(pager.FirstPage());
    EXPECT_TRUE(pager.LastPage());
    EXPECT_EQ(pager.TopIndex, 24);
    EXPECT_FALSE(pager.LastPage());
}

TEST(ThumbPager, PageNumberFollowsAResize) {
    ThumbPager pager = folderPager(12, 30);
    ASSERT_TRUE(pager.NextPage());
    pager.PageItemCount = 8;
    EXPECT_EQ(pager.PageCount(), 5);  // ceil(12 / 8) + ceil(18 / 8)
    // Two pages of 8 are needed for the 12 cells before the first one shown, which makes this page
    // three.
    EXPECT_EQ(pager.PageNo, 3);
    // A copy, so that going to the last page leaves the original at cell 12 for the steps back.
    ThumbPager last = pager;
    EXPECT_TRUE(last.LastPage());
    EXPECT_EQ(last.TopIndex, 28);  // 12 + 2 × 8: the pages run on from the first cell shown
    EXPECT_EQ(last.PageNo, 5);
    EXPECT_TRUE(pager.PrevPage());
    // 12 - 8 = 4; the next step back would give -4 and is held at 0.
    EXPECT_EQ(pager.TopIndex, 4);
    EXPECT_TRUE(pager.PrevPage());
    EXPECT_EQ(pager.TopIndex, 0);
    EXPECT_EQ(pager.PageNo, 1);
    EXPECT_FALSE(pager.PrevPage());
}

TEST(ThumbPager, NothingToShowHasNoPages) {
    ThumbPager empty = folderPager(12, 0);
    EXPECT_EQ(empty.PageCount(), 0);
    EXPECT_EQ(empty.PageNo, 0);
    ThumbPager narrow = folderPager(0, 30);  // narrower than one cell
    EXPECT_EQ(narrow.PageCount(), 0);
    EXPECT_FALSE(narrow.NextPage());
}

TEST(ThumbPager, AlbumCoverIsPageOne) {
    ThumbPager pager;
    pager.PageItemCount = 6;
    pager.setContent(10, true, true);
    // The cover counts as a page of its own: 1 + ceil(10 / 6) = 3.
    EXPECT_EQ(pager.PageCount(), 3);
    EXPECT_TRUE(pager.onCoverPage());
    ASSERT_TRUE(pager.NextPage());
    // Leaving the cover does not move TopIndex, so cell 0 belongs to both page one and page two,
    // and TopIndex alone cannot tell them apart.
    EXPECT_EQ(pager.TopIndex, 0);
    EXPECT_EQ(pager.PageNo, 2);
    ASSERT_TRUE(pager.NextPage());
    EXPECT_EQ(pager.TopIndex, 6);
    EXPECT_EQ(pager.pageLast(), 9);
    EXPECT_FALSE(pager.NextPage());
    ASSERT_TRUE(pager.PrevPage());
    ASSERT_TRUE(pager.PrevPage());
    EXPECT_TRUE(pager.onCoverPage());
    EXPECT_EQ(pager.TopIndex, 0);
    ASSERT_TRUE(pager.LastPage());
    EXPECT_EQ(pager.TopIndex, 6);
}

TEST(ThumbPager, AlbumWithoutCoverShowsPicturesOnPageOne) {
    ThumbPager pager;
    pager.PageItemCount = 6;
    pager.setContent(10, true, false);
    EXPECT_EQ(pager.PageCount(), 2);
    EXPECT_FALSE(pager.onCoverPage());
    ASSERT_TRUE(pager.NextPage());
    EXPECT_EQ(pager.TopIndex, 6);
}

}  // namespace
}  // namespace qm
