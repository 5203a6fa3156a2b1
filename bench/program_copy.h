#pragma once
// A copy of the built program folder's settings and theme under a benchmark's
// own folder, so a benchmark never writes the build's program folder.

#include <QDir>
#include <QFile>
#include <QString>

inline QString CopyProgramFolder(const QString &under) {
    const QString made = QDir(under).filePath(QStringLiteral("program"));
    QDir().mkpath(made + QStringLiteral("/config"));
    QDir().mkpath(made + QStringLiteral("/data/resources"));
    QFile::copy(QStringLiteral(QM_PROGRAM_DIR "/config/config_quillmere_viewer.dat"),
                made + QStringLiteral("/config/config_quillmere_viewer.dat"));
    QFile::copy(QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat"),
                made + QStringLiteral("/data/resources/standard.dat"));
    return made;
}
