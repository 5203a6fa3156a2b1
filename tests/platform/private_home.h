#pragma once
// HOME and the user's XDG folders point into a sandbox for one test, and no
// desktop is named; the system's XDG folders are kept for those who set them.

#include "support/test_support.h"

#include <QDir>
#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace qm::test {

class PrivateHome : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP",
              "XDG_MENU_PREFIX", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
              "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY"})
            saved_.append({name, qgetenv(name)});
        qputenv("HOME", box.path(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", box.path(QStringLiteral("home/.local/share")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", box.path(QStringLiteral("home/.config")).toLocal8Bit());
        for (const char *name :
             {"XDG_CURRENT_DESKTOP", "XDG_MENU_PREFIX", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
              "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY"})
            qunsetenv(name);
        QDir().mkpath(box.path(QStringLiteral("home")));
    }
    void TearDown() override {
        for (const auto &[name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    Sandbox box;

private:
    QList<QPair<const char *, QByteArray>> saved_;
};

}  // namespace qm::test
