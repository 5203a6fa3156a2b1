#pragma once
// "テキストを挿入": where and how text is stamped onto the shown picture.

#include "view/picture_editor.h"

#include <QDialog>
#include <QMap>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm::dialogs {

class TFrmDrawText : public QDialog {
    Q_OBJECT
public:
    // `marked` in area coordinates; an empty width or height takes the area's.
    TFrmDrawText(const QRect &marked, const QSize &areaSize, QWidget *parent = nullptr);

    // Filled when the dialog ends with OK.
    const view::TRecTextDrawSetting &setting() const { return setting_; }
    void setTextFont(const imaging::TextFont &font, bool chosen);

    // For tests: a box by its label ("左座標", "横幅", "透明度", …), the memo and the option buttons.
    QLineEdit *box(const QString &label) const;
    QPlainTextEdit *memo() const { return memo_; }
    QCheckBox *backgroundBox() const { return useBack_; }
    QCheckBox *transparencyBox() const { return backAlpha_; }
    QString fontPanelText() const;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addBox(const QString &label, const QString &value);
    QPushButton *colourButton(int32_t *colour);
    void refuse(QLineEdit *box, const QString &message);
    void updateBackgroundControls();

    view::TRecTextDrawSetting setting_;
    QMap<QString, QLineEdit *> boxes_;
    QPlainTextEdit *memo_;
    QLabel *fontPanel_;
    QButtonGroup *decoration_, *horizontal_, *vertical_;
    QCheckBox *useBack_, *backAlpha_;
    QPushButton *backColour_;
};

}  // namespace qm::dialogs
