/*
 * Shows a strip with either the address box of a folder or the title of an album. The constructor
 * makes only the empty area, so the window layout can take it early. The first SetupTitleArea
 * builds both panels; later calls switch between them and refresh the text from the window state
 * and the album panel. applyLook and showAddress do nothing until the panels exist. A path typed
 * in the box leaves through onAddressEntered.
 */
#include "app/ui/title_area.h"

#include "album/album.h"
#include "app/ui/command_table.h"
#include "app/ui/mode_views.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_state.h"
#include "base/file_kinds.h"
#include "controls/ui/zek_image_button.h"
#include "explorer/ui/exp_combo.h"
#include "imaging/pixels/bitmap.h"
#include "thumbs/ui/zek_image_panel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qm::app {
using namespace shell;

// Only references are kept, so the context, state, views and command table must outlive this
// object.
TitleArea::TitleArea(QWidget *parent, const ViewerContext &context, const WindowState &state, const ModeViews &views,
                     const CommandTable &commands)
    : context_(context), state_(state), views_(views), commands_(commands) {
    area_ = new QWidget(parent);
    area_->setFixedHeight(24);
}

void TitleArea::build() {
    auto *row = new QHBoxLayout(area_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    expTitle_ = new QWidget(area_);
    expTitle_->setObjectName(QStringLiteral("pnlExpTitle"));
    auto *address = new QHBoxLayout(expTitle_);
    address->setContentsMargins(4, 1, 2, 1);
    addressTitle_ = new QLabel(expTitle_);
    addressTitle_->setObjectName(QStringLiteral("imgAddressTitle"));
    address->addWidget(addressTitle_);
    addressBox_ = new explorer_ui::TZekExpCombo(expTitle_);
    // The callback is looked up at each entry, so it may be set or replaced after the panels are
    // built.
    QObject::connect(addressBox_, &explorer_ui::TZekExpCombo::pathEntered, addressBox_, [this](const QString &folder) {
        if (onAddressEntered) onAddressEntered(folder);
    });
    address->addWidget(addressBox_, 1);
    // The title area is lower than the buttons' pictures: they are drawn whole, smaller.
    const auto placeButtons = [](ButtonPlace place, const CommandTable &commands, QWidget *panel, QHBoxLayout *row) {
        for (controls::TZekImageButton *button : commands.buttons(place)) {
            button->setFixedSize(23, 22);
            button->setScaledToFit(true);
            button->setParent(panel);
            // Changing the parent hides a widget, and the window layout had already hidden these
            // buttons: without show() they would stay away when their panel appears.
            button->show();
            row->addWidget(button);
        }
    };
    placeButtons(ButtonPlace::FolderTitle, commands_, expTitle_, address);
    row->addWidget(expTitle_);
    albumTitlePanel_ = new QWidget(area_);
    albumTitlePanel_->setObjectName(QStringLiteral("pnlAlbamTitle"));
    auto *album = new QHBoxLayout(albumTitlePanel_);
    album->setContentsMargins(4, 1, 2, 1);
    albumTitlePicture_ = new QLabel(albumTitlePanel_);
    albumTitlePicture_->setObjectName(QStringLiteral("imgTitleAreaTitle"));
    album->addWidget(albumTitlePicture_);
    albumTitle_ = new QLineEdit(albumTitlePanel_);
    albumTitle_->setObjectName(QStringLiteral("edtAlbamTitle"));
    albumTitle_->setReadOnly(true);
    albumTitle_->setFocusPolicy(Qt::NoFocus);
    album->addWidget(albumTitle_, 1);
    placeButtons(ButtonPlace::AlbumTitle, commands_, albumTitlePanel_, album);
    row->addWidget(albumTitlePanel_);
    albumTitlePanel_->hide();
    // The theme may have been applied before the panels existed, when applyLook returned at once,
    // so it is applied here.
    applyLook();
}

// The theme's title-area pictures: the background (D-1, over the theme's colour) and the two titles (D-2, D-3).
void TitleArea::applyLook() {
    if (!expTitle_) return;
    const ThemeLook &look = context_.look;
    QPalette palette = area_->palette();
    // This replaces the whole brush, so the picture of an earlier theme does not linger when the
    // new theme has none.
    palette.setColor(QPalette::Window, imaging::colorFromTColor(look.backColor));
    if (!look.titleBackground.isNull())
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(look.titleBackground)));
    area_->setPalette(palette);
    area_->setAutoFillBackground(true);
    for (auto [label, picture] :
         {std::pair{addressTitle_, &look.addressTitle}, std::pair{albumTitlePicture_, &look.albumTitle}}) {
        label->setPixmap(QPixmap::fromImage(*picture));
        // A title the theme lacks takes no room, and the box beside it gets the width.
        label->setVisible(!picture->isNull());
    }
}

void TitleArea::SetupTitleArea() {
    if (!expTitle_) build();
    const bool album = state_.mode == dmAlbum || state_.mode == dmAlbumPage;
    expTitle_->setVisible(!album);
    albumTitlePanel_->setVisible(album);
    if (album && views_.albumPanel()) {
        const TQuillmereAlbumInfo &info = views_.albumPanel()->Album().AlbumInfo;
        albumTitle_->setText(info.AlbumDescription.isEmpty() ? info.AlbumName : info.AlbumDescription);
    } else {
        const QString &target = state_.target;
        // The box takes a folder. A target with an extension counts as a file: /pics/a.jpg gives
        // /pics, while /pics is shown as it is.
        addressBox_->setPath(LowerExtension(target).isEmpty() ? target : QFileInfo(target).absolutePath());
    }
}

void TitleArea::showAddress(const QString &folder) {
    if (addressBox_) addressBox_->setPath(folder);
}

}  // namespace qm::app
