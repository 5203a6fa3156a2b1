#pragma once
// The commands on the shown picture in the image modes: zoom and fit, the
// picture filters and their settings, turns and flips, text stamped onto
// the picture, undo, and the rectangle-selection mode.

namespace qm::view {
class PictureEditor;
enum class EffectFilter;
}  // namespace qm::view

class QWidget;

namespace qm::app {

class CommandTable;
class ModeViews;
class StatusTexts;
class WindowLayout;
struct ViewerContext;
struct WindowState;

class PictureCommands {
public:
    // `window` is the parent of the commands' dialogs.
    PictureCommands(QWidget &window, ViewerContext &context, const WindowState &state, ModeViews &views,
                    WindowLayout &layout, StatusTexts &texts, CommandTable &commands);

    void zoomIn();
    void zoomOut();
    void orgSize();
    void fitWindow();
    void runFilter(view::EffectFilter filter);
    void filterSettings();
    void rollback();
    void rotateLeft();
    void rotateRight();
    void customRotate();
    void mirror();
    void flip();
    void drawText();
    void setRectMode(bool on);

private:
    // The zoom by `step`, the middle of the view kept in place.
    void zoomBy(int (*step)(int));
    // The picture shown again after an edit, undo enabled as the image area can roll back.
    void afterEdit();
    void editPicture(void (view::PictureEditor::*operation)());
    bool showsPicture() const;

    QWidget &window_;
    ViewerContext &context_;
    const WindowState &state_;
    ModeViews &views_;
    WindowLayout &layout_;
    StatusTexts &texts_;
    CommandTable &commands_;
};

}  // namespace qm::app
