/*
 * Decides whether the shown picture may be left: mayLeavePicture looks for unsaved edits, puts the
 * question through the set callback or else the message box of ask(), and runs the saver when the
 * answer is to save.
 */
#include "app/ui/unsaved_edits.h"

#include "app/ui/mode_views.h"
#include "app/ui/window_state.h"
#include "view/ui/zek_image_area.h"

#include <QMessageBox>
#include <QPushButton>

namespace qm::app {

UnsavedEdits::UnsavedEdits(QWidget &window, const WindowState &state, const ModeViews &views)
    : window_(window), state_(state), views_(views) {}

bool UnsavedEdits::mayLeavePicture() {
    const view::TZekImageArea *area = views_.imageArea();
    if (!state_.inImageModes() || !area || !area->HasUnsavedEdits()) return true;
    switch (question_ ? question_() : ask()) {
        case Answer::Discard:
            return true;
        case Answer::Save:
            // With no saver set, or when it reports false, the picture is not left and the edits
            // stay.
            return saver_ && saver_();
        case Answer::Stay:
            break;
    }
    return false;
}

// Esc and the box's close button stay.
UnsavedEdits::Answer UnsavedEdits::ask() const {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quillmere Viewer"), QString::fromUtf16(kUnsavedEditsMessage),
                    QMessageBox::NoButton, &window_);
    QPushButton *save = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton *discard = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    QPushButton *stay = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    // For a box with its own buttons the result of exec() is opaque, so the clicked button is
    // compared instead.
    if (box.clickedButton() == save) return Answer::Save;
    if (box.clickedButton() == discard) return Answer::Discard;
    return Answer::Stay;
}

}  // namespace qm::app
