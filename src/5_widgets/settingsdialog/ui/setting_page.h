#pragma once
// What every page of the settings dialog shares: the values it loads and
// stores, the dialogs it opens (replaceable, so tests choose without them),
// and the small controls several pages use.

#include "base/file_kinds.h"
#include "imaging/plugins/susie_host.h"
#include "imaging/zek_img_load.h"
#include "platform/desktop_files.h"
#include "settingsdialog/setting_values.h"

#include <QFont>
#include <QPushButton>
#include <QWidget>

class QTreeWidget;

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace qm {
class TQuillmereViewerConfigration;
}

namespace qm::settingsdialog {

// What the dialog is handed by the window that opens it.
struct SettingEnvironment {
    QString programFolder;                      // themes below "data/resources"
    QString cacheFolder;                        // the cache folder in use
    QList<imaging::PluginDescription> plugins;  // the plug-ins the window loaded
    SusieExtList susieExts;
    imaging::SusieDecode susieDecode;
    QStringList musicNameFilters;  // the music file dialog's filters
    // The desktop's file types and entries: the file-type page's ticks come from it and OK
    // applies them. Without one the stored ticks show and the desktop is left alone.
    std::shared_ptr<platform::DesktopRegistration> desktop;
};

// The dialogs the pages open; each empty answer means the user cancelled.
struct SettingChoosers {
    std::function<QString(QWidget *parent, const QString &initial)> folder;
    // `programName` set: only that program (or any executable file when empty).
    std::function<QString(QWidget *parent, const QString &initial, const QString &programName)> program;
    std::function<QString(QWidget *parent, const QString &initial)> picture;
    std::function<QStringList(QWidget *parent, const QStringList &nameFilters)> musicFiles;
    std::function<std::optional<int>(QWidget *parent, int colour)> colour;
    std::function<std::optional<QFont>(QWidget *parent, const QFont &font)> font;
};
// The platform's dialogs and the folder chooser "フォルダの参照".
SettingChoosers DefaultChoosers();

// What pages reach besides their own controls.
struct PageContext {
    TQuillmereViewerConfigration &config;
    const SettingEnvironment &env;
    const SettingChoosers &choose;
};

class SettingPage : public QWidget {
    Q_OBJECT
public:
    SettingPage(const QString &title, const PageContext &context, QWidget *parent = nullptr);
    const QString &title() const { return title_; }
    virtual void load(const SettingValues &values) = 0;
    virtual void store(SettingValues &values) const = 0;

signals:
    // A note for the dialog's status bar.
    void status(const QString &text);
    // A long task's progress for the status bar; a maximum of 0 hides the bar.
    void progress(int value, int maximum);

protected:
    QBoxLayout &column() const { return *column_; }
    QCheckBox *check(const char *name, const QString &text, QWidget *parent = nullptr);
    QGroupBox *group(const QString &title);
    // Radio buttons in a group box, numbered from 0 in the button group.
    QButtonGroup *radios(QGroupBox *box, const QStringList &texts, const char *namePrefix);
    QComboBox *combo(const char *name, const QStringList &entries, QWidget *parent = nullptr);
    // An edit box with a "参照" button that asks `choose` for a new text.
    QLineEdit *pickerRow(QBoxLayout &into, const char *name, const QString &button, const char *buttonName,
                         std::function<QString(const QString &current)> choose, bool readOnly = true);
    // Digits only, at most `digits` of them.
    static void digitsOnly(QLineEdit *edit, int digits);

    const PageContext &context_;

private:
    QString title_;
    QBoxLayout *column_ = nullptr;
};

// The four bar boxes of a mode's page.
class BarBoxes : public QWidget {
    Q_OBJECT
public:
    // `titleAreaText` names the third box; `prefix` starts the boxes' object names.
    BarBoxes(const QString &prefix, const QString &titleAreaText, QWidget *parent);
    void load(const Bars &bars);
    Bars value() const;
    QCheckBox *titleArea() const { return boxes_[2]; }

private:
    QCheckBox *boxes_[4] = {};
};

// A button that shows a colour and asks for a new one.
class ColourButton : public QPushButton {
    Q_OBJECT
public:
    ColourButton(const char *name, const QString &text, const PageContext &context, QWidget *parent);
    int colour() const { return colour_; }
    void setColour(int colour);

private:
    int colour_ = 0;
};

// A button that shows a font as `format` (%1 name, %2 size) and asks for another.
class FontButton : public QPushButton {
    Q_OBJECT
public:
    FontButton(const char *name, QString format, const PageContext &context, QWidget *parent);
    void setFont(const QString &name, int size);
    const QString &fontName() const { return name_; }
    int fontSize() const { return size_; }

private:
    QString format_;
    QString name_;
    int size_ = 12;
};

// Message boxes of the dialog, titled with the program's name.
void ShowRefusal(QWidget *parent, const QString &text);
bool Confirm(QWidget *parent, const QString &text);
void Inform(QWidget *parent, const QString &text);

// Hands the files dropped on `target` to `onFiles`.
void AcceptFileDrops(QWidget *target, std::function<void(const QStringList &files)> onFiles);

// Selects `index` of a list that keeps its entry when the index is out of range.
void SelectIndex(QComboBox *combo, int index);

// Moves the list's current row `step` rows up (negative) or down, within the list.
void MoveCurrentRow(QTreeWidget *list, int step);

}  // namespace qm::settingsdialog
