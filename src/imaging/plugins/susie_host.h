#pragma once
// The picture plug-in host: loads "*.spi" shared objects (the interface in
// plugin-sdk/quillmere_spi.h), lists them, and decodes files through them.
// Whatever a plug-in hands back is untrusted: the bitmap header is checked in
// full before a byte of it is read as pixels, and both blocks always go back
// to the plug-in's own SpiFree.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qm::imaging {

struct PluginFileType {
    QString pattern;      // "*.mag", or several joined by ";"
    QString description;  // "MAG (MAKI-chan) 画像"
};

struct PluginDescription {
    QString fileName;    // "mag.spi", without folder
    QString path;        // the file it was loaded from
    QString apiVersion;  // "00IN" pictures, "00AM" archives
    QString name;
    QList<PluginFileType> fileTypes;

    bool isPicture() const { return apiVersion == QLatin1String("00IN"); }
};

// Limits of a bitmap the host accepts from a plug-in.
inline constexpr int kMaxPluginSide = 32768;
inline constexpr int64_t kMaxPluginPixels = int64_t{1} << 28;
inline constexpr int64_t kMaxPluginImageBytes = int64_t{1} << 30;

class SusiePluginHost {
public:
    SusiePluginHost();
    ~SusiePluginHost();
    SusiePluginHost(const SusiePluginHost &) = delete;
    SusiePluginHost &operator=(const SusiePluginHost &) = delete;

    // Loads every "*.spi" of the folder (by name order, letter case ignored);
    // files that are not usable plug-ins are passed over. Returns how many
    // were loaded. A file already loaded is not loaded twice.
    int loadFolder(const QString &folder);
    // Loads one plug-in file; false (with the reason) when it is not usable.
    bool loadFile(const QString &path, QString *error = nullptr);
    void unloadAll();

    QList<PluginDescription> plugins() const;
    int count() const;

    // Decodes with the first picture plug-in whose patterns match the file
    // name and whose IsSupported accepts the file's first 2048 bytes. Index
    // depths give Format_Indexed8, 16 bits Format_RGB555 (or Format_RGB16 for
    // 5-6-5 masks), 24 bits Format_BGR888, 32 bits Format_RGB32. On failure
    // `out` is null and `error` says why.
    bool decode(const QString &fileName, QImage &out, QString *error = nullptr) const;

private:
    struct Plugin;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    mutable std::mutex mutex_;  // plug-ins are not assumed to be thread-safe
};

// Checks a bitmap a plug-in returned (header block, pixel block, their sizes
// in bytes or -1 when unknown) and converts it; false with the reason when it
// is refused. Reads nothing outside what the header, within the limits above,
// says the blocks hold.
bool ConvertPluginBitmap(const void *info, int64_t infoSize, const void *bits, int64_t bitsSize, QImage &out,
                         QString *error = nullptr);

// The extension list of the loaded picture plug-ins (".mag=false"): archive
// plug-ins (version text with "A" as third character) are skipped; a plug-in
// whose file name `usePlugin` pairs with "優先" gives "true", others "false".
// Patterns are split at ";", lose every "*" and surrounding blanks and are
// lower-cased; empty pieces are dropped; a later plug-in overwrites the value
// an earlier one set for the same extension. `usePlugin` items are
// {file name, choice}; empty result when no plug-in is loaded.
QStringList buildSusiePluginExts(const QList<PluginDescription> &plugins, const QList<QStringList> &usePlugin);

// Text for a plug-in result code ("data broken").
QString SpiResultText(int32_t code);

}  // namespace qm::imaging
