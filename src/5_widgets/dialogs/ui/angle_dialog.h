#pragma once
// "角度を指定して回転する": the angle of a free turn, in whole degrees.

#include <QDialog>

class QLineEdit;

namespace qm::dialogs {

class TFrmCustomRotate : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCustomRotate(QWidget *parent = nullptr);

    // The entered angle; 0 when the text is not a whole number.
    int angle() const;
    QLineEdit *angleEdit() const { return angle_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *angle_;
};

}  // namespace qm::dialogs
