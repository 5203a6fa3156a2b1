#pragma once
// The picture plug-in host: runs each "*.spi" shared object (the interface
// in plugin-sdk/quillmere_spi.h) in a helper process of its own,
// quillmere-spi-host in the program folder, lists them, and decodes files
// through them. A plug-in that crashes, hangs or lies costs its own pictures,
// never the viewer's or another plug-in's: its helper is dropped and started
// again for the next request, and the next plug-in that accepts the file
// tries. Whatever comes back is untrusted: the bitmap header is checked in
// full against the bytes that really came before a byte of it is read as
// pixels, and the pixels are decoded by the same bitmap reader as BMP files.

#include "base/file_kinds.h"
#include "quillmere_spi.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

// Who could decide how the loader reads a file, by its name alone.
enum class PluginReach {
    None,       // the loader and its hook read it themselves: JPEG, BMP, GIF, albums, names without extension
    Preferred,  // a built-in kind, taken first by a plug-in the user prefers ("優先")
    Any,        // no built-in reader knows it: the plug-ins alone read it
};
PluginReach PluginReachOf(const QString &fileName);

class PluginHelper;

// The helper's name in the program folder.
inline constexpr char kSpiHelperName[] = "quillmere-spi-host";
inline constexpr int kDefaultSpiRequestTimeoutMs = 10000;

class SusiePluginHost {
public:
    // `programFolder` holds the helper program; nothing starts until a
    // plug-in is loaded.
    explicit SusiePluginHost(const QString &programFolder = QString());
    ~SusiePluginHost();
    SusiePluginHost(const SusiePluginHost &) = delete;
    SusiePluginHost &operator=(const SusiePluginHost &) = delete;

    void setProgramFolder(const QString &programFolder);
    // How long one request (loading a plug-in, one call into it) may take
    // before the helper is killed and the request fails; a plug-in that does
    // not load within it is dropped.
    void setRequestTimeout(int milliseconds);
    // How many helpers have been started so far, for every plug-in (a new
    // one after each death).
    int helperStarts() const;

    // Loads every "*.spi" of the folder (by name order, letter case ignored),
    // each in a helper of its own and all at once; files that are not usable
    // plug-ins are passed over. Returns how many were loaded. A file already
    // loaded is not loaded twice.
    int loadFolder(const QString &folder);
    // The same for several folders, in the background: a start whose first
    // picture needs no plug-in does not wait for them. `preferred` names the
    // plug-in files (without folder, any letter case) the user prefers over
    // the built-in decoders: loads of the built-in kinds wait for those.
    void loadFoldersInBackground(const QStringList &folders, const QStringList &preferred = {});
    // True while a plug-in is still loading.
    bool loading() const;
    // The file names of the plug-ins still loading, in load order.
    QStringList stillLoading() const;
    // Waits while a plug-in that could decide `fileName` (PluginReachOf) is
    // still loading: any plug-in for extensions no built-in reader knows, a
    // preferred one for the built-in kinds, none for JPEG and BMP.
    void waitForPluginsOf(const QString &fileName) const;
    // Calls `done` once the background loading has ended (on the loading
    // thread), or at once when nothing is loading. A loading given up by
    // unloadAll() calls nothing.
    void whenLoaded(std::function<void()> done);

    // Loads one plug-in file; false (with the reason) when it is not usable:
    // not a regular file after following links, not a shared object of this
    // machine or one cut short, refused or crashed on by the helper.
    bool loadFile(const QString &path, QString *error = nullptr);
    // Gives up any loading still going on and ends every helper.
    void unloadAll();

    // These two wait for the background loading to end.
    QList<PluginDescription> plugins() const;
    int count() const;
    // The plug-ins loaded so far, without waiting.
    QList<PluginDescription> loadedPlugins() const;

    // Decodes with the picture plug-ins whose patterns match the file name
    // and whose IsSupported accepts the file's first 2048 bytes, in load
    // order: when one fails, crashes or overruns the timeout, the next one
    // tries. Index depths give Format_Indexed8 with a palette of 1 << depth
    // entries, 16 and 32 bits Format_RGB32, 24 bits Format_BGR888. On
    // failure `out` is null and `error` says why (the first plug-in's
    // reason). Never a picture from a helper dropped during the call.
    bool decode(const QString &fileName, QImage &out, QString *error = nullptr) const;

    // GetPictureInfo of the first picture plug-in that accepts the file and
    // answers it.
    bool pictureInfo(const QString &fileName, SpiPictureInfo &info, QString *error = nullptr) const;

private:
    struct Entry {
        std::shared_ptr<PluginHelper> plugin;
        bool loading = true;
        bool preferred = false;
    };
    void finishLoading() const;
    std::vector<std::shared_ptr<PluginHelper>> list(const QStringList &paths, const QStringList &preferred,
                                                    QString *error);
    int loadListed(const std::vector<std::shared_ptr<PluginHelper>> &loads, QString *error);
    void loaded(const std::shared_ptr<PluginHelper> &plugin, bool kept);
    bool loadingLocked() const;
    // The picture plug-ins done loading that read files of this name, in load order.
    std::vector<std::shared_ptr<PluginHelper>> candidatesFor(const QString &shortName, int &timeoutMs) const;

    std::vector<Entry> entries_;
    QString helperPath_;
    int timeoutMs_ = kDefaultSpiRequestTimeoutMs;
    int retiredStarts_ = 0;  // helper starts of plug-ins no longer listed
    std::vector<std::function<void()>> whenLoaded_;
    mutable std::mutex mutex_;  // the list; each plug-in's requests lock the plug-in
    mutable std::condition_variable changed_;
    mutable std::mutex loaderMutex_;
    mutable std::thread loader_;
    int cancelFd_ = -1;  // an eventfd, readable while loading is being given up
    std::atomic<bool> cancelled_ = false;
};

// Where a checked plug-in bitmap's parts lie: the bytes of the header block
// (header, masks, palette) and of the pixel rows the picture needs.
struct PluginBitmapLayout {
    int64_t infoBytes = 0;
    int64_t pixelBytes = 0;
    int depth = 0;
    int32_t xDensity = 0;
    int32_t yDensity = 0;
};

// Checks a bitmap header (the header block's first `infoSize` bytes, at
// least 40 of them) against the limits above and the sizes of the blocks
// (`bitsSize` bytes of pixels; -1 when a size is unknown); false with the
// reason when it is refused.
bool CheckPluginBitmap(const void *info, int64_t infoSize, int64_t bitsSize, PluginBitmapLayout &layout,
                       QString *error = nullptr);

// Decodes a bitmap laid out as a BMP file whose first 14 bytes are left for
// its file header, then the checked header block's `layout.infoBytes` bytes
// and `layout.pixelBytes` of pixels, with DecodeBmp.
bool DecodePluginBmp(QByteArray &bmp, const PluginBitmapLayout &layout, QImage &out, QString *error = nullptr);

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
SusieExtList buildSusiePluginExts(const QList<PluginDescription> &plugins, const QList<QStringList> &usePlugin);

// How many plug-in helpers were dropped (killed after a crash, a timeout,
// an answer out of turn or nonsense) during requests made on this thread so
// far. A load that saw this change gave no answer of the file's own: its
// picture, or the icon that stands in, is not worth keeping.
uint64_t PluginHelperDropsOnThisThread();

// Text for a plug-in result code ("data broken").
QString SpiResultText(int32_t code);

}  // namespace qm::imaging
