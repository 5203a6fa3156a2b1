#pragma once
// A picture folder and a cache folder in a sandbox, and controllers over them.

#include "cachefile/cache_file.h"
#include "imaging/img_util.h"
#include "stream/byte_source.h"
#include "support/test_support.h"
#include "thumbs/cache/img_cache_ctrl.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

class CacheFixture : public ::testing::Test {
protected:
    CacheFixture() { QDir().mkpath(cacheDir()); }

    QString pictureDir() const { return box.path(QStringLiteral("pics")); }
    QString cacheDir() const { return box.path(QStringLiteral("cache")); }

    // A one-colour JPEG with a fixed last-write time.
    QString writePicture(const QString &relative, QRgb colour = qRgb(200, 40, 40), QSize size = {320, 240},
                         const QDateTime &when = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0))) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        const QString path = box.write(QStringLiteral("pics/") + relative, bytes);
        setTime(path, when);
        return path;
    }

    static void setTime(const QString &path, const QDateTime &when) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    std::unique_ptr<TZekImgCacheCtrl> makeCtrl(int thumbWidth = 100) {
        auto ctrl = std::make_unique<TZekImgCacheCtrl>();
        ctrl->CacheDir = cacheDir();
        ctrl->ImgUtil = &loader;
        ctrl->ThumbWidth = thumbWidth;
        return ctrl;
    }

    QStringList cacheFiles() const {
        QStringList files;
        for (const QString &name : QDir(cacheDir()).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
            files.append(QDir(cacheDir()).filePath(name));
        return files;
    }

    // The only cache file; fails the test when there is not exactly one.
    QString onlyCacheFile() const {
        const QStringList files = cacheFiles();
        EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        return files.value(0);
    }

    // The file read and checked as a whole: valid header and index, and
    // every indexed entry parses and names its own picture.
    static ::testing::AssertionResult isConsistent(const QString &file, CacheSnapshot *out = nullptr) {
        const auto source = stream::FileSource::open(file);
        CacheSnapshot state;
        if (!source || LoadCacheSnapshot(*source, state) != CacheLoad::Ok)
            return ::testing::AssertionFailure() << "header or index unreadable";
        for (const QString &line : state.index.lines()) {
            QString name, value;
            SplitIndexLine(line, name, value);
            TZekImgCacheItem entry;
            if (!ReadCacheEntry(*source, value.toLongLong(), state.header.indexOffset, entry))
                return ::testing::AssertionFailure() << "entry of " << line.toStdString() << " unreadable";
            if (!entry.FileName.endsWith(QLatin1Char('/') + name))
                return ::testing::AssertionFailure() << line.toStdString() << " holds " << entry.FileName.toStdString();
        }
        if (out) *out = std::move(state);
        return ::testing::AssertionSuccess();
    }

    // Asks for a thumbnail and checks that one came back.
    QImage thumbnail(TZekImgCacheCtrl &ctrl, const QString &path, TZekImgCacheInfo *infoOut = nullptr, int edge = -1) {
        QImage bitmap;
        TZekImgCacheInfo info;
        EXPECT_TRUE(ctrl.GetThumbnail(bitmap, path, info, edge < 0 ? ctrl.ThumbWidth : edge)) << path.toStdString();
        if (infoOut) *infoOut = info;
        return bitmap;
    }

    Sandbox box;
    imaging::TImgUtil loader;
};

// Roughly the colour at the picture's centre (JPEG shifts colours a little).
inline bool looksLike(const QImage &image, QRgb colour) {
    if (image.isNull()) return false;
    const QRgb c = image.pixel(image.width() / 2, image.height() / 2);
    return std::abs(qRed(c) - qRed(colour)) < 24 && std::abs(qGreen(c) - qGreen(colour)) < 24 &&
           std::abs(qBlue(c) - qBlue(colour)) < 24;
}

}  // namespace qm::test
