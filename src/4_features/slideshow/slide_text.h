#pragma once
// The slide show's text line: a template whose fields name the shown
// picture, the album and the music, and where the line sits on the screen.

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace qm::slideshow {

struct SlideTextFields {
    int index = -1;  // the shown picture, from 0; −1 when none is shown
    int count = 0;
    QString fileName;  // the shown file, or the album item's stored name
    bool album = false;
    QString albumName;
    QString albumDescription;
    bool music = false;       // the show plays music of its own
    bool albumMusic = false;  // ... and it is the shown album's
    QString albumBgmFileName;
    QString albumBgmTitle;
    QString playFileName;  // the music list's current track
    QString trackTitle;
    QString trackArtist;
};

// The folder of `name` with its final separator ("/" or, in names stored
// in albums, "\"); empty when the name has none.
QString FolderOfName(const QString &name);
// `name` without its folder.
QString FileOfName(const QString &name);

// The template with "[$P]", "[$M]", "[$D]", "[$F]", "[$A]", "[$AA]",
// "[$BF]" and "[$BT]" replaced in one pass (a value that happens to hold a
// field's name stays as it is), then split into lines; lines that are
// blank are dropped, the others joined, each followed by a line break.
QString SlideText(const QString &textTemplate, const SlideTextFields &fields);

// Where a label of `label` size goes on a screen of `screen` size for
// "topleft", "bottomleft", "topright" or "bottomright"; none for anything else.
std::optional<QPoint> TextLabelPlace(const QString &position, QSize screen, QSize label);

}  // namespace qm::slideshow
