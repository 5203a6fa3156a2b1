// album info | extract | create

#include "tool_io.h"

#include "album/album.h"
#include "albummaking/album_builder.h"
#include "albummaking/item_extraction.h"
#include "stream/json_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

namespace qm::tool {
namespace {

// Builds the whole "album info" answer from an album that has already been loaded. The settings,
// texts, cover and other records come from memory, while the items are fetched one by one through
// ReadAlbumItem. The outer result stays 0 even if some items fail; those carry their own result of
// -1.
QJsonObject albumJson(TQuillmereAlbum &album) {
    QJsonArray settings;
    for (auto &s : album.ImageSettings) settings.append(stream::toJson(*s));
    QJsonArray texts;
    for (auto &t : album.TextItems) texts.append(stream::toJson(*t));
    QJsonArray items;
    bool located = true;  // once an item cannot be passed over, no later item can be found
    for (int i = 0; i < album.AlbumInfo.FileCount; ++i) {
        TQuillmereAlbumItem item;
        int64_t position = 0;
        // The flag is sticky: after the first failure && keeps ReadAlbumItem from being called
        // again. With five items and a failure at index 2, items 0 and 1 are described and 2, 3
        // and 4 become {"result": -1}.
        located = located && album.ReadAlbumItem(i, item, position) == 0;
        if (!located) {
            // A placeholder is appended rather than nothing, so that the array keeps FileCount
            // entries and a row's place still equals the item's index.
            items.append(QJsonObject{{QStringLiteral("result"), -1}});
            continue;
        }
        QJsonObject json = stream::toJson(item);
        // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53.
        json.insert(QStringLiteral("position"), static_cast<double>(position));
        items.append(json);
    }
    const QJsonObject cover{{QStringLiteral("Enabled"), album.AlbumCover.Enabled},
                            {QStringLiteral("Image"), stream::toJson(album.AlbumCover.Image)},
                            {QStringLiteral("Setting"), stream::toJson(album.AlbumCover.Setting)}};
    return {{QStringLiteral("result"), 0},
            {QStringLiteral("AlbumInfo"), stream::toJson(album.AlbumInfo)},
            {QStringLiteral("ImageSettings"), settings},
            {QStringLiteral("TextItems"), texts},
            {QStringLiteral("BgmInfo"), stream::toJson(album.BgmInfo)},
            {QStringLiteral("AlbumCover"), cover},
            {QStringLiteral("DetailData"), stream::toJson(album.DetailData)},
            {QStringLiteral("Items"), items}};
}

// Through the viewer's own extraction: nothing in the folder is replaced, and
// what was saved under another name is said on standard error.
int extract(const QString &file, const QString &folder) {
    TQuillmereAlbum album;
    if (album.LoadAlbum(file, false, true) != 0) return fail(QStringLiteral("%1: %2").arg(file, album.lastError()));
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot create %1").arg(folder));
    // A negative FileCount is raised to 0 first; converted to size_t as it is, -1 would ask for a
    // gigantic vector.
    std::vector<int> all(size_t(std::max(album.AlbumInfo.FileCount, 0)));
    // Fills in 0, 1, 2 and so on, which selects every item of the album.
    std::iota(all.begin(), all.end(), 0);
    const AlbumItemExtraction result = ExtractAlbumItems(album, all, folder, nullptr);
    for (const auto &renamed : result.renamed)
        note(QStringLiteral("%1 saved as %2: the name was taken").arg(renamed.wanted, renamed.saved));
    // The value returned by fail is dropped on purpose: each failure gets its own message, and the
    // exit code is decided once below.
    for (const QString &failure : result.failures) fail(failure);
    return result.ok() ? kOk : kFailed;
}

// Checks the command line and fills AlbumBuildOptions before MakeAlbum is called, so a usage error
// stops the command before any building starts. The first positional argument is the output and
// the others are the pictures, in the order given.
int create(const QStringList &rawArgs) {
    const Args args(rawArgs,
                    {QStringLiteral("--type"), QStringLiteral("--per-page"), QStringLiteral("--thumb-size"),
                     QStringLiteral("--name"), QStringLiteral("--description"), QStringLiteral("--author"),
                     QStringLiteral("--cover"), QStringLiteral("--cover-text"), QStringLiteral("--background"),
                     QStringLiteral("--music"), QStringLiteral("--music-title"), QStringLiteral("--comment"),
                     QStringLiteral("--text")},
                    {QStringLiteral("--background-tiled"), QStringLiteral("--background-stretch")});
    if (!args.ok()) return usage(args.error());
    if (args.positional().isEmpty()) return usage(QStringLiteral("album create OUT [options] PICTURES..."));

    AlbumBuildOptions options;
    const QString type = args.value(QStringLiteral("--type"), QStringLiteral("thumb"));
    if (type == QLatin1String("thumb"))
        options.displayType = adThumb;
    else if (type == QLatin1String("image"))
        options.displayType = adImage;
    else if (type == QLatin1String("item"))
        options.displayType = adItem;
    else
        return usage(QStringLiteral("--type must be thumb, image or item"));
    // Both options share one check, with each tuple holding the option's name, the field to fill
    // and the highest value allowed. An absent option leaves the field at its AlbumBuildOptions
    // default; "--per-page 65" is refused because the range ends at 64.
    for (const auto &[option, target, most] : {std::tuple{QStringLiteral("--per-page"), &options.perPage, 64},
                                               std::tuple{QStringLiteral("--thumb-size"), &options.thumbSize, 1000}}) {
        if (!args.has(option)) continue;
        const auto v = args.integer(option);
        if (!v || *v < 1 || *v > most)
            return usage(QStringLiteral("%1 takes a number from 1 to %2").arg(option).arg(most));
        *target = static_cast<int>(*v);
    }
    options.name = args.value(QStringLiteral("--name"));
    options.description = args.value(QStringLiteral("--description"));
    options.author = args.value(QStringLiteral("--author"));
    options.coverPicture = args.value(QStringLiteral("--cover"));
    options.coverText = args.value(QStringLiteral("--cover-text"));
    options.background = args.value(QStringLiteral("--background"));
    // Centred unless tiling is asked for; stretching is a separate flag, so both can be set at
    // once.
    options.backgroundCentered = !args.has(QStringLiteral("--background-tiled"));
    options.backgroundStretched = args.has(QStringLiteral("--background-stretch"));
    options.music = args.value(QStringLiteral("--music"));
    options.musicTitle = args.value(QStringLiteral("--music-title"));
    for (const QString &comment : args.values(QStringLiteral("--comment"))) {
        bool ok = false;
        // Only the part before the first "=" is the index, and the rest may hold more of them:
        // "3=a=b" gives index 3 and the text "a=b".
        const int index = comment.section(QLatin1Char('='), 0, 0).toInt(&ok);
        // The search for "=" is needed besides ok, since a bare "5" also parses as a number.
        if (!ok || !comment.contains(QLatin1Char('='))) return usage(QStringLiteral("--comment takes INDEX=TEXT"));
        options.comments.insert(index, comment.section(QLatin1Char('='), 1));
    }
    // The two characters backslash and n become a real line break, so a text of several lines fits
    // in one argument. The copy is needed because replace changes the string it is called on.
    for (const QString &text : args.values(QStringLiteral("--text")))
        options.texts.append(QString(text).replace(QLatin1String("\\n"), QLatin1String("\n")));

    // With OUT alone, mid(1) is an empty list, and it is left to MakeAlbum to accept or refuse
    // that.
    const AlbumBuildResult result = MakeAlbum(args.positional().mid(1), options, args.positional().front());
    // Both lists are reported before ok is tested, so they are seen after a failed build too.
    for (const QString &line : result.leftOut) note(QStringLiteral("left out: %1").arg(line));
    for (const QString &line : result.warnings) note(QStringLiteral("left empty: %1").arg(line));
    if (!result.ok) return fail(result.error);
    return kOk;
}

}  // namespace

// value(0) and mid(1) accept an empty list, so a call without a command ends in the last usage
// message with an empty name.
int albumCommand(const QStringList &args) {
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("info")) {
        if (rest.size() != 1) return usage(QStringLiteral("album info FILE"));
        TQuillmereAlbum album;
        if (album.LoadAlbum(rest[0], false, true) != 0) {
            // A failed load is still answered with JSON, so a caller that parses the output can
            // read the result there as well as from the exit code.
            printJson({{QStringLiteral("result"), -1}});
            return kFailed;
        }
        printJson(albumJson(album));
        return kOk;
    }
    if (command == QLatin1String("extract")) {
        if (rest.size() != 2) return usage(QStringLiteral("album extract FILE DIR"));
        return extract(rest[0], rest[1]);
    }
    if (command == QLatin1String("create")) return create(rest);
    return usage(QStringLiteral("unknown album command \"%1\"").arg(command));
}

}  // namespace qm::tool
