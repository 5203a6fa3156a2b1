#pragma once
// The comment box drawn over an album picture: centred near the bottom,
// the picture showing through its frame colour, long lines cut with "...".

#include "settings/config_groups.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <functional>

namespace qm::view {

// Whether the box is drawn at all: only at zooms up to 100 %, on a shown
// picture at least 80 pixels high, and when there is a comment.
bool ShouldDrawComment(int zoom, int controlHeight, const QString &comment);

struct CommentBox {
    QRect rect;    // where the box goes, in the shown picture's coordinates
    QImage image;  // 32-bit
};

// Builds the box for `comment` over `shown` (the picture as displayed); on a screen of `scale` device
// pixels per window unit the text, margins and frame grow by it, so that they keep their size there.
CommentBox BuildCommentBox(const QImage &shown, const QString &comment, const TRecCommnetSetting &setting,
                           double scale = 1.0);

// Cuts `line` by whole characters until it and "..." fit `width`, then
// appends "..."; lines that fit stay as they are.
QString FitLine(const QString &line, int width, const std::function<int(const QString &)> &measure);

}  // namespace qm::view
