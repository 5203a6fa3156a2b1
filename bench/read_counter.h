#pragma once
// How many bytes this process has read through system calls so far
// ("rchar" of /proc/self/io): what a benchmark's reading cost.

#include <QFile>

inline double bytesReadSoFar() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toDouble();
    return 0;
}
