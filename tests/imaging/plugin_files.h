#pragma once
// Files of the plug-in tests: built plug-ins copied into a test's folder,
// and files written there.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {

inline QString copyInto(const QTemporaryDir &dir, const char *from, const QString &name) {
    const QString to = dir.filePath(name);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(QString::fromLocal8Bit(from), to)) << from;
    return to;
}

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(path);
    out.write(bytes);
    return path;
}

}  // namespace qm::test
