// contact-sheet: the contact sheets the viewer's dialog makes, from a folder
// or a list of files, with the dialog's initial values as defaults.

#include "tool_io.h"

#include "base/file_kinds.h"
#include "base/name_order.h"
#include "contactsheet/sheet_maker.h"
#include "tool_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>

namespace qm::tool {
using namespace contactsheet;

namespace {

const char kContactSheetUsage[] =
    "contact-sheet FOLDER|FILES... --out DIR [--name N] [--format jpg|bmp] [--size W H] [--margins L T R B] "
    "[--thumb S] [--spacing M] [--names] [--text TEXT --corner 左上|右上|左下|右下] "
    "[--background FILE [--tile] [--brightness F]]";

// Takes "--option V1 … Vn" out of `args` into `values`; false when fewer values follow.
bool takeMany(QStringList &args, const QString &option, int count, QStringList &values) {
    const qsizetype at = args.indexOf(option);
    if (at < 0) return true;
    // For "a --size 800 600" the option is at 1 and 1 + 2 is below the size 4, so both values are
    // taken and only "a" remains. For "a --size 800" the sum 3 reaches the size 3 and the call
    // fails.
    if (at + count >= args.size()) return false;
    values = args.mid(at + 1, count);
    args.remove(at, count + 1);
    return args.indexOf(option) < 0;  // given once
}

// Each folder stands for its pictures in name order, as the dialog's list starts.
QStringList listFiles(const QStringList &positional, const SusieExtList &exts) {
    // Files named directly are kept without a look at their kind, while a folder's entries must
    // pass IsImageFile. The order of the arguments is kept, and a file given twice is listed
    // twice.
    QStringList files;
    for (const QString &path : positional) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files.append(info.absoluteFilePath());
            continue;
        }
        for (const QFileInfo &entry : ListFolderEntries(info.absoluteFilePath(), QDir::Files))
            if (IsImageFile(entry.fileName(), exts)) files.append(entry.filePath());
    }
    return files;
}

}  // namespace

int contactSheetCommand(const QStringList &raw) {
    QStringList rest = raw;
    QStringList size, margins;
    if (!takeMany(rest, QStringLiteral("--size"), 2, size) || !takeMany(rest, QStringLiteral("--margins"), 4, margins))
        return usage(QString::fromUtf8(kContactSheetUsage));
    const Args args(rest,
                    {QStringLiteral("--out"), QStringLiteral("--name"), QStringLiteral("--format"),
                     QStringLiteral("--thumb"), QStringLiteral("--spacing"), QStringLiteral("--text"),
                     QStringLiteral("--corner"), QStringLiteral("--background"), QStringLiteral("--brightness")},
                    {QStringLiteral("--names"), QStringLiteral("--tile")});
    if (!args.ok()) return usage(args.error());
    // Lower case for the comparison below, so "JPG" is accepted; the settings get it in upper
    // case.
    const QString format = args.value(QStringLiteral("--format"), QStringLiteral("jpg")).toLower();
    // The default goes through the same text conversion as a given value, so an empty optional can
    // only mean a corner that was not recognised.
    const std::optional<TextCorner> corner =
        CornerFromText(args.value(QStringLiteral("--corner"), CornerText(tcLeftTop)));
    bool brightnessOk = true;
    const double brightness = args.value(QStringLiteral("--brightness"), QStringLiteral("1")).toDouble(&brightnessOk);
    const bool background = args.has(QStringLiteral("--background"));
    // Options that would have no effect are refused: --corner without --text, and --tile or
    // --brightness without --background. The isfinite test is needed because a NaN passes both
    // range comparisons, each of them being false for it.
    if (args.positional().isEmpty() || args.value(QStringLiteral("--out")).isEmpty() ||
        (format != QLatin1String("jpg") && format != QLatin1String("bmp")) || !corner ||
        (args.has(QStringLiteral("--corner")) && !args.has(QStringLiteral("--text"))) || !brightnessOk ||
        !std::isfinite(brightness) || brightness < 0 || brightness > 10 ||
        (!background && (args.has(QStringLiteral("--tile")) || args.has(QStringLiteral("--brightness")))))
        return usage(QString::fromUtf8(kContactSheetUsage));

    SheetRun run;
    ContactSheetSettings &s = run.settings;
    // Starts with the default texts, and only the given options replace them. ReadSheetNumbers
    // then converts all of them in one go into the settings, so defaults and given values pass the
    // same checks.
    SheetNumberTexts texts;
    if (!size.isEmpty()) {
        texts.width = size[0];
        texts.height = size[1];
    }
    if (!margins.isEmpty()) {
        texts.marginLeft = margins[0];
        texts.marginTop = margins[1];
        texts.marginRight = margins[2];
        texts.marginBottom = margins[3];
    }
    texts.thumbSize = args.value(QStringLiteral("--thumb"), texts.thumbSize);
    texts.spacing = args.value(QStringLiteral("--spacing"), texts.spacing);
    if (const std::optional<NumberError> error = ReadSheetNumbers(texts, s)) return fail(error->message);
    s.fileName = args.value(QStringLiteral("--name"), s.fileName);
    s.format = format.toUpper();
    // Paths are made absolute here, relative to the directory the tool was started in.
    s.outputFolder = QFileInfo(args.value(QStringLiteral("--out"))).absoluteFilePath();
    s.namesOn = args.has(QStringLiteral("--names"));
    s.textOn = args.has(QStringLiteral("--text"));
    s.text = args.value(QStringLiteral("--text"));
    // An empty corner has already ended in the usage message, so there is a value to take.
    s.corner = *corner;
    s.backgroundOn = background;
    s.backgroundFile =
        background ? QFileInfo(args.value(QStringLiteral("--background"))).absoluteFilePath() : QString();
    s.backgroundTiled = args.has(QStringLiteral("--tile"));
    s.brightness = brightness;

    ToolPlugins &plugins = ToolPlugins::instance();
    run.pluginExts = &plugins.exts;
    // Called while MakeContactSheets runs; it refers to the shared plugin object rather than
    // holding one of its own.
    run.pluginDecode = [&plugins](const QString &file, QImage &bitmap) { return plugins.host.decode(file, bitmap); };
    // The folder listing uses the same plugin extensions as the run, so pictures known only to a
    // plugin are picked up too.
    run.files = listFiles(args.positional(), plugins.exts);
    // Tested before the output folder is made, so a run with nothing to do leaves no folder
    // behind.
    if (run.files.isEmpty()) return fail(QStringLiteral("作成対象のイメージファイルが設定されていません。"));
    QDir().mkpath(s.outputFolder);  // when it cannot be made, writing the first sheet says why

    const SheetRunResult result = MakeContactSheets(run);
    // Printed even when the run failed, so the sheets finished before the error are still named.
    // The picture count is that of the input files, not of the pictures placed.
    QJsonArray written;
    for (const QString &path : result.written) written.append(path);
    printJson({{QStringLiteral("sheets"), written}, {QStringLiteral("pictures"), run.files.size()}});
    return result.ok() ? kOk : fail(result.error);
}

}  // namespace qm::tool
