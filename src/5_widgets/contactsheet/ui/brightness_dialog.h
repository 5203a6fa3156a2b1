#pragma once
// "明るさの設定": the brightness of a background picture chosen on a slider
// with a live preview of the picture.

#include "imaging/zek_image.h"

#include <QDialog>

#include <optional>

class QLabel;
class QSlider;

namespace qm {

class TFrmBrightness : public QDialog {
    Q_OBJECT
public:
    // `fileName` is shown in the preview at `brightness`; `load` reads it
    // (for the preview it may be fitted to the pane's size).
    TFrmBrightness(const QString &fileName, double brightness, const imaging::ZekImageComposer::PictureLoader &load,
                   QWidget *parent = nullptr);

    // The brightness when the dialog was closed with OK, else nothing.
    static std::optional<double> Ask(const QString &fileName, double brightness,
                                     const imaging::ZekImageComposer::PictureLoader &load, QWidget *parent);

    double Brightness() const { return preview_.brightness(); }
    QSlider *slider() const { return slider_; }
    // What the preview pane shows.
    const QImage &previewPicture() const { return preview_.composed(); }

    static constexpr int kPreviewWidth = 240;
    static constexpr int kPreviewHeight = 180;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moved(int position);

    imaging::ZekImageComposer preview_;
    QLabel *pane_ = nullptr;
    QSlider *slider_ = nullptr;
};

}  // namespace qm
