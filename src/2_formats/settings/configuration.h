#pragma once
// The viewer's configuration: the settings store with its file, typed
// readers for every key with their fallbacks, and the save operations.

#include "settings/config_groups.h"
#include "settings/xml_manager.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace qm {

namespace config {
class KeyReader;
}

class TQuillmereViewerConfigration {
public:
    enum class LoadResult { Loaded, Missing, Damaged };

    // programFolder holds "config/config_quillmere_viewer.dat".
    explicit TQuillmereViewerConfigration(QString programFolder);

    // Loads the settings file. A missing or damaged file gives the built-in
    // settings (the values the program ships with); a damaged file is kept
    // and copied aside before it is first overwritten.
    LoadResult Load();
    const QString &loadError() const { return loadError_; }
    // A message for the user about a missing or damaged file; empty when loaded.
    QString loadMessage() const;

    TZekXmlManager &store() { return store_; }
    const TZekXmlManager &store() const { return store_; }
    QString settingsFileName() const;
    const QString &programFolder() const { return programFolder_; }

    // Writes the whole document to the settings file; false when it could not
    // (the file then stays as it was), with the reason in saveError().
    bool Save();
    const QString &saveError() const { return saveError_; }
    bool SaveLastPlay(int track);
    bool SaveOpenHistory(const QStringList &folders);
    // "thumb_show/size" as "W x H px" (the panel's size kept at close with "savesize").
    bool SaveThumbShowSize(const QSize &size);
    bool SaveExpShowSize(const QSize &size);  // the explorer frame's size, kept at close
    bool ClearOpenHistory();
    // "cachesystem/upright_thumbnails": the cache folder was emptied once since thumbnails
    // stand upright by their Exif orientation (older cache files hold them as stored).
    bool cacheHoldsUprightThumbnails() const;
    bool SaveCacheHoldsUprightThumbnails();
    // The seven filter values ("/system_config/effect/NAME", entry "value"); false when not saved.
    bool SaveEffect(const EffectSettings &values);

    // Required keys that were absent or malformed and gave built-in values
    // instead; the window reports them once.
    QStringList takeProblems() const;

    GeneralSettings readGeneral() const;
    // "imaging/memory_budget_mb" in bytes: the decoding memory budget (512 MiB when absent or not a number).
    int64_t readMemoryBudgetBytes() const;
    // "web_page": the maker's web page, a path below the program folder or an address.
    QString readWebPage() const;
    QStringList readOpenHistory() const;
    ImageShowSettings readImageShow() const;
    AlbumShowSettings readAlbumShow() const;
    TRecCommnetSetting readAlbumComment() const;
    ThumbShowSettings readThumbShow() const;
    ThumbnailSettings readThumbnail() const;
    CacheSystemSettings readCacheSystem() const;
    ExpShowSettings readExpShow() const;
    ExplorerSettings readExplorer() const;
    SlideShowSettings readSlideShow() const;
    BgmSettings readBgm() const;
    SusiePluginSettings readSusiePlugin() const;
    ExecSoftSettings readExecSoft(int slot) const;  // slot 1 … 6
    MakeAlbumSettings readMakeAlbum() const;
    EffectSettings readEffect() const;
    ExpRelationSettings readExpRelation() const;

    // The folder opened at a start without target: the stored one, or the
    // user's Pictures folder (home when there is none) when it is empty.
    static QString resolveDefaultFolder(const QString &stored);

    // The settings the program ships with, parsed once (plain XML text).
    static const TZekXmlManager &builtinSettings();
    static QByteArray builtinSettingsXml();

private:
    config::KeyReader keys() const;  // over this document, recording into problems_

    QString programFolder_;
    TZekXmlManager store_;
    QString loadError_;
    QString saveError_;
    LoadResult loadResult_ = LoadResult::Missing;
    bool keepDamagedCopy_ = false;
    mutable QStringList problems_;
};

namespace config {
// Every key the group readers take from their key tables, as "group/key"
// below "/system_config/" (the exec_soft groups once per slot), so that the
// tables can be held against the shipped settings.
QStringList groupTableKeys();
}  // namespace config

}  // namespace qm
