#pragma once
// "イメージフィルタの設定": the seven filters' stored values, each checked
// against its range and previewed on a copy of the shown picture.

#include "settings/config_groups.h"

#include <QDialog>
#include <QImage>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace qm::dialogs {

class TFrmImageFilterSetting : public QDialog {
    Q_OBJECT
public:
    TFrmImageFilterSetting(const QImage &picture, const EffectSettings &values, QWidget *parent = nullptr);

    // The values as edited; the caller stores them when the dialog ends with OK.
    const EffectSettings &values() const { return values_; }
    // For tests.
    QListWidget *filterList() const { return list_; }
    QLineEdit *valueEdit() const { return value_; }
    QString rangeText() const;
    const QImage &previewPicture() const { return previewed_; }

    void accept() override;

private:
    void selectFilter(int row);
    // Checks the value box against the selected filter; stores and previews a valid value.
    bool takeValue();
    void showPreview();

    QImage source_;  // the picture, shrunk for the preview pane
    QImage previewed_;
    EffectSettings values_;
    std::optional<int> selected_;
    QListWidget *list_;
    QLineEdit *value_;
    QLabel *range_;
    QLabel *preview_;
};

}  // namespace qm::dialogs
