/*
 * Runs TFrmSystemSetting in the test process over files in a sandbox. A test fills config through
 * loadSettings or writeSettings, then calls open, which builds the dialog from config, environment
 * and choosers; control, valueOf and click act on that dialog and need it to exist. The chosen
 * values are looked up when a chooser is called, so a test may change them after open. stored goes
 * past config and reads the file again, so it shows what was saved.
 */
#pragma once
// The settings dialog over a program folder of the test's own, its dialogs
// answered by the test, and the controls read and changed by object name.

#include "base/scramble.h"
#include "settings/configuration.h"
#include "settingsdialog/ui/system_setting_dialog.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace qm::settingsdialog::test {

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture() : folder(qm::test::makeProgramFolder(box)), config(folder) {}

    void loadSettings() { config.Load(); }
    // A settings file holding only the root element (and the shipped theme).
    void writeSettings(const QByteArray &xmlBody) {
        TZekXmlManager store;
        store.SetProtectKey(kSettingsKeyText);
        // ASSERT_ macros leave only this helper; the test that called it runs on after a failure
        // here.
        ASSERT_TRUE(store.LoadFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><system_config>" + xmlBody +
                                       "</system_config>"));
        ASSERT_FALSE(store.SaveToFile(config.settingsFileName()).isEmpty());
        // Loaded back through the file, so config holds what a saved settings file gives.
        config.Load();
    }
    // Built anew for each open, so desktop must be set before the dialog is opened.
    SettingEnvironment environment() const {
        SettingEnvironment env;
        env.programFolder = folder;
        env.cacheFolder = box.path(QStringLiteral("cache"));
        imaging::PluginDescription mag;
        mag.fileName = QStringLiteral("mag.spi");
        mag.path = folder + QStringLiteral("/plugin/mag.spi");
        mag.apiVersion = QStringLiteral("00IN");
        mag.name = QStringLiteral("MAG plug-in");
        mag.fileTypes = {{QStringLiteral("*.mag"), QStringLiteral("MAG 画像")}};
        env.plugins = {mag};
        env.desktop = desktop;
        return env;
    }
    SettingChoosers choosers() {
        SettingChoosers c;
        c.folder = [this](QWidget *, const QString &) { return chosenFolder; };
        c.program = [this](QWidget *, const QString &, const QString &name) {
            askedProgramName = name;
            return chosenProgram;
        };
        c.picture = [this](QWidget *, const QString &) { return chosenPicture; };
        c.musicFiles = [this](QWidget *, const QStringList &) { return chosenMusic; };
        c.colour = [](QWidget *, int) -> std::optional<int> { return 0x112233; };
        c.font = [](QWidget *, const QFont &) -> std::optional<QFont> { return QFont(QStringLiteral("Serif"), 20); };
        return c;
    }
    // A second call builds its dialog over the same config and then destroys the earlier one, so
    // references from the first open must not be kept.
    TFrmSystemSetting &open(int page = 0) {
        dialog = std::make_unique<TFrmSystemSetting>(config, environment(), choosers(), page);
        return *dialog;
    }

    // A control of another class than W counts as missing: the failure is recorded and null
    // returned, which callers have to check.
    template <class W = QWidget>
    W *control(const char *name) const {
        W *w = dialog->findChild<W *>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // What a control shows, as text: "1"/"0" for boxes, the entry or the text otherwise.
    QString valueOf(const char *name) const {
        QWidget *w = control(name);
        if (!w) return {};
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        if (auto *b = qobject_cast<QAbstractButton *>(w)) return b->text();
        // "-" tells a box without a selection from one whose chosen entry is empty.
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentIndex() < 0 ? QStringLiteral("-") : c->currentText();
        if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
        if (auto *p = qobject_cast<QPlainTextEdit *>(w)) return p->toPlainText();
        if (auto *s = qobject_cast<QSlider *>(w)) return QString::number(s->value());
        if (auto *t = qobject_cast<QTreeWidget *>(w)) return QString::number(t->topLevelItemCount());
        return {};
    }
    // QAbstractButton::click toggles a checkable button from its present state and does nothing on
    // a disabled one.
    void click(const char *name) {
        if (auto *b = control<QAbstractButton>(name)) b->click();
    }
    // The settings as they are on disk, read by a store of their own.
    QString stored(const QString &key) const {
        TQuillmereViewerConfigration fresh(folder);
        EXPECT_EQ(fresh.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
        return fresh.store().GetValue(QStringLiteral("/system_config/") + key);
    }
    // Runs the event loop in slices of at most 20 ms until done holds or ms has passed. A timeout
    // is not reported, so the caller checks its condition afterwards.
    static void waitFor(const std::function<bool()> &done, int ms = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // box, folder and config are each built from the one before, so their declaration order must
    // stay.
    qm::test::Sandbox box;
    QString folder;
    TQuillmereViewerConfigration config;
    // Declared after config, so it is destroyed before the settings it was built on.
    std::unique_ptr<TFrmSystemSetting> dialog;
    QString chosenFolder = QStringLiteral("/chosen/folder");
    QString chosenProgram = QStringLiteral("/usr/bin/chosen");
    QString chosenPicture;
    QStringList chosenMusic;
    QString askedProgramName;
    std::shared_ptr<platform::DesktopRegistration> desktop;  // none: the desktop is left alone
};

}  // namespace qm::settingsdialog::test
