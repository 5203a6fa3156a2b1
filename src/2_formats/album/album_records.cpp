/*
 * Lists, for each record of an album, which members are stored under which names. Each
 * listProperties first lets Component add its own entries, then appends pairs of a name and a
 * member's address, through which the record readers fill the object. The list is therefore tied
 * to the object that made it and must not outlive it. TQuillmereDetailData also looks up a
 * picture's comment.
 */
#include "album/album_records.h"

namespace qm {
using namespace stream;

const EnumType kQuillmereAlbumDispType{"TQuillmereAlbumDisp", {"adThumb", "adImage", "adItem"}};

void TQuillmereAlbumInfo::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(stringProp("AlbumName", &AlbumName));
    out.push_back(stringProp("AlbumDescription", &AlbumDescription));
    // LoadAlbum takes this as the number of items to read and refuses a negative or too large one.
    out.push_back(intProp("FileCount", &FileCount));
    // Gives the number of image settings, but for adImage only; adThumb has one and any other type
    // none.
    out.push_back(intProp("VisibleCount", &VisibleCount));
    out.push_back(stringProp("Author", &Author));
    out.push_back(stringProp("CreateDate", &CreateDate));
    out.push_back(stringProp("Version", &Version));
    out.push_back(intProp("ImageAreaMarginLeft", &ImageAreaMarginLeft));
    out.push_back(intProp("ImageAreaMarginTop", &ImageAreaMarginTop));
    out.push_back(intProp("ImageAreaMarginRight", &ImageAreaMarginRight));
    out.push_back(intProp("ImageAreaMarginBottom", &ImageAreaMarginBottom));
    out.push_back(objectProp("ThumbSettings", &ThumbSettings));
    out.push_back(enumProp("AlbumDispType", &AlbumDispType, kQuillmereAlbumDispType));
    out.push_back(intProp("TextItemCount", &TextItemCount));
    out.push_back(doubleProp("Brightness", &Brightness));
    out.push_back(pictureProp("BackImage", &BackImage));
    out.push_back(stringProp("BackImageFileName", &BackImageFileName));
    out.push_back(stringProp("BackPosition", &BackPosition));
    out.push_back(boolProp("BackStretch", &BackStretch));
    out.push_back(boolProp("TitleVisible", &TitleVisible));
    out.push_back(boolProp("Text1Visible", &Text1Visible));
    out.push_back(boolProp("Text2Visible", &Text2Visible));
    out.push_back(boolProp("Text3Visible", &Text3Visible));
}

void TQuillmereImageSetting::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(objectProp("Image", &Image));
    out.push_back(objectProp("Title", &Title));
    out.push_back(objectProp("Text", &Text));
}

void TQuillmereTextItem::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(boolProp("TextEnable", &TextEnable));
    out.push_back(objectProp("TextArea", &TextArea));
    out.push_back(linesProp("TextLines", &TextLines));
}

void TQuillmereBgmInfo::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(stringProp("BgmFileName", &BgmFileName));
    out.push_back(stringProp("BgmFileDir", &BgmFileDir));
    // The music bytes are no property: they follow this record raw, and this is their count.
    out.push_back(intProp("BgmFileSize", &BgmFileSize));
    out.push_back(stringProp("Title", &Title));
    out.push_back(intProp("Volume", &Volume));
    out.push_back(boolProp("FeedIn", &FeedIn));
    out.push_back(boolProp("RepeatPlay", &RepeatPlay));
}

void TQuillmereAlbumItem::listProperties(PropertyList &out) {
    Component::listProperties(out);
    // ReadAlbumItem uses this number, written in decimal, to look up the comment in the detail
    // record.
    out.push_back(intProp("IndexNo", &IndexNo));
    // ReadAlbumItem overwrites the value read here with the detail record's comment.
    out.push_back(stringProp("ImageComment", &ImageComment));
    out.push_back(stringProp("FileName", &FileName));
    out.push_back(intProp("FileSize", &FileSize));
    out.push_back(pictureProp("JpgImage", &JpgImage));
    // ReadAlbumCoverJpeg prefers this one to JpgImage when its size can be read.
    out.push_back(pictureProp("ThumbImage", &ThumbImage));
    out.push_back(stringProp("Text1", &Text1));
    out.push_back(stringProp("Text2", &Text2));
    out.push_back(stringProp("Text3", &Text3));
}

QString TQuillmereDetailData::commentFor(const QString &name) const {
    // The first matching line wins, and lines without "=" are passed over.
    for (const QString &line : ImageCommentList) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first "=" divides: "12=a=b" gives "a=b" for the name "12".
        if (eq >= 0 && QStringView(line).left(eq) == name) return line.mid(eq + 1);
    }
    return {};
}

void TQuillmereDetailData::listProperties(PropertyList &out) {
    Component::listProperties(out);
    out.push_back(stringProp("CoverText", &CoverText));
    // Lines of the form number=comment, as commentFor expects them.
    out.push_back(linesProp("ImageCommentList", &ImageCommentList));
}

}  // namespace qm
