#pragma once
// A folder of photo-like JPEGs for benchmarks, or the folder of real photos
// that QM_BENCH_PHOTOS names.

#include "imaging/codecs/jpeg_encoder.h"
#include "photo_like.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QString>

inline QString MakePhotoFolder(const QString &under, int count, QSize size) {
    const QString given = qEnvironmentVariable("QM_BENCH_PHOTOS");
    if (!given.isEmpty()) return given;
    const QString made = QDir(under).filePath(QStringLiteral("photos"));
    QDir().mkpath(made);
    for (int i = 0; i < count; ++i) {
        QFile out(QDir(made).filePath(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
        if (out.open(QIODevice::WriteOnly))
            out.write(qm::imaging::EncodeJpeg(photoLike(size.width(), size.height(), unsigned(i))));
    }
    return made;
}
