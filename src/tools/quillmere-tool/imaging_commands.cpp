// load | resize | filter

#include "tool_io.h"

#include "base/atomic_file_writer.h"
#include "base/file_kinds.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/decorated_text.h"
#include "imaging/image_effect.h"
#include "imaging/img_util.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "imaging/zek_img_load.h"
#include "tool_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <functional>
#include <map>

namespace qm::tool {
using namespace imaging;

namespace {

// Writes BMP (at the picture's own depth where it has one) or PNG by extension.
bool writePicture(const QImage &image, int bitsPerPixel, const QString &path, QString &error) {
    // The extension comes back in lower case, so "OUT.BMP" and "out.bmp" are treated alike.
    const QString ext = LowerExtension(path);
    if (ext == QLatin1String(".bmp")) {
        // A low depth is used only if the image really is indexed: 1 bit stays 1, 2 to 4 bits
        // become 4, and 5 to 8 become 8. An image said to have 8 bits but held in another format
        // is written with 24, as is a 16-bit one; 32 stays 32.
        const int depth = bitsPerPixel <= 8 && image.format() == QImage::Format_Indexed8
                              ? (bitsPerPixel <= 1   ? 1
                                 : bitsPerPixel <= 4 ? 4
                                                     : 8)
                              : (bitsPerPixel == 32 ? 32 : 24);
        return WriteFileAtomically(path, EncodeBmp(image, depth), &error);
    }
    if (ext == QLatin1String(".png")) {
        // Encoded in memory first, so a failed encoding never touches the output file.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            return WriteFileAtomically(path, bytes, &error);
        error = QStringLiteral("cannot encode %1").arg(path);
        return false;
    }
    error = QStringLiteral("the output must end in .bmp or .png");
    return false;
}

// Reads any picture the loader reads, at its own size.
bool readPicture(const QString &path, QImage &image, int &bitsPerPixel, QString &error) {
    ToolLoader tool;
    TImgUtil &loader = tool.util;
    // The normal mode goes with a box of 0 by 0, since no target size is wanted.
    loader.GetType = igtNormal;
    // A zero result alone is not enough: the kind must be known and a bitmap must be there. Those
    // two cases may come without a message from the loader, hence the general text below.
    if (loader.LoadFile(path, 0, 0) != 0 || loader.FileKind == fkUnknown || loader.Bitmap.isNull()) {
        error = loader.lastError().isEmpty() ? QStringLiteral("%1 is not a readable picture").arg(path)
                                             : loader.lastError();
        return false;
    }
    image = loader.Bitmap;
    bitsPerPixel = loader.BitsPerPixel;
    return true;
}

// "640x480" gives 640 by 480. "640" has only one part, so okW and okH stay false and the call
// fails. Zero is allowed, negative numbers are not, and the separator must be a small x.
bool parseBox(const QString &text, QSize &box) {
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false, okH = false;
    if (parts.size() == 2) box = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH && box.width() >= 0 && box.height() >= 0;
}

// Prints what the loader found as JSON and, if asked, saves the bitmap. The row is printed for a
// failed load too, with an added error text.
int load(const QStringList &raw) {
    const Args args(raw, {QStringLiteral("--mode"), QStringLiteral("--box"), QStringLiteral("--out")}, {});
    if (!args.ok()) return usage(args.error());
    if (args.positional().size() != 1)
        return usage(QStringLiteral("load FILE [--mode normal|preview|stretch|fit] [--box WxH] [--out OUT]"));
    // Built once, on the first call; find later separates an unknown mode from a known one.
    static const std::map<QString, TGetType> modes{{QStringLiteral("normal"), igtNormal},
                                                   {QStringLiteral("preview"), igtPreview},
                                                   {QStringLiteral("stretch"), igtStretch},
                                                   {QStringLiteral("fit"), igtFit}};
    const auto mode = modes.find(args.value(QStringLiteral("--mode"), QStringLiteral("preview")));
    if (mode == modes.end()) return usage(QStringLiteral("--mode must be normal, preview, stretch or fit"));
    QSize box(0, 0);
    if (args.has(QStringLiteral("--box")) && !parseBox(args.value(QStringLiteral("--box")), box))
        return usage(QStringLiteral("--box takes WxH"));
    // Since the default mode is preview, a plain "load FILE" ends here; only --mode normal works
    // without a box.
    if (mode->second != igtNormal && !args.has(QStringLiteral("--box")))
        return usage(QStringLiteral("this mode needs --box"));

    ToolLoader tool;
    TImgUtil &loader = tool.util;
    loader.GetType = mode->second;
    const int result = loader.LoadFile(args.positional().front(), box.width(), box.height());
    QJsonObject json{{QStringLiteral("result"), result},
                     {QStringLiteral("fileKind"), QString::fromLatin1(fileKindName(loader.FileKind))},
                     {QStringLiteral("orgWidth"), loader.OrgWidth},
                     {QStringLiteral("orgHeight"), loader.OrgHeight},
                     {QStringLiteral("width"), loader.Bitmap.width()},
                     {QStringLiteral("height"), loader.Bitmap.height()},
                     {QStringLiteral("bitsPerPixel"), loader.BitsPerPixel}};
    if (result != 0) json.insert(QStringLiteral("error"), loader.lastError());
    // Printed before the picture is written, so the description is out even if the writing fails.
    printJson(json);
    // Depends on there being a bitmap, not on result, so the exit code below can still be a
    // failure after a picture was saved.
    if (args.has(QStringLiteral("--out")) && !loader.Bitmap.isNull()) {
        QString error;
        if (!writePicture(loader.Bitmap, loader.BitsPerPixel, args.value(QStringLiteral("--out")), error))
            return fail(error);
    }
    return result == 0 ? kOk : kFailed;
}

int resize(const QStringList &args) {
    if (args.size() != 4) return usage(QStringLiteral("resize IN W H OUT"));
    bool okW = false, okH = false;
    const int w = args[1].toInt(&okW), h = args[2].toInt(&okH);
    // Both sides must lie between 1 and 65535; text that is no number is refused through okW and
    // okH.
    if (!okW || !okH || w <= 0 || h <= 0 || w > 65535 || h > 65535)
        return usage(QStringLiteral("W and H are sizes in pixels"));
    QImage image;
    int bits = 24;
    QString error;
    if (!readPicture(args[0], image, bits, error)) return fail(error);
    ResizeBitmap(image, w, h);
    // The depth is fixed at 24, so a BMP made from an indexed picture does not go back to a
    // palette.
    return writePicture(image, 24, args[3], error) ? kOk : fail(error);
}

// Takes "NAME IN OUT" or "NAME VALUE IN OUT", depending on the filter. Two filters with a
// fractional value are handled first, and the others are looked up in a table.
int filter(const QStringList &args) {
    using Op = std::function<void(TZekImageEffect &, int)>;
    // takesValue decides how the arguments are split. Operations without a value still accept the
    // int, so that all fit one function type.
    struct Filter {
        bool takesValue;
        Op op;
    };
    // A new filter with a whole number or no value needs only a row here. Bright is clamped before
    // its cast to 16 bits: 40000 becomes 32767, where the bare cast would wrap it to -25536.
    static const std::map<QString, Filter> filters{
        {QStringLiteral("sepia"), {true, [](auto &e, int v) { e.Sepia(v); }}},
        {QStringLiteral("mosaic"), {true, [](auto &e, int v) { e.Mosaic(v, v); }}},
        {QStringLiteral("monochrome"), {false, [](auto &e, int) { e.Monochrome(); }}},
        {QStringLiteral("negative"), {false, [](auto &e, int) { e.Negative(); }}},
        {QStringLiteral("blur"), {true, [](auto &e, int v) { e.Blur(v); }}},
        {QStringLiteral("giza"), {true, [](auto &e, int v) { e.GizaMosaic(v); }}},
        {QStringLiteral("bright"),
         {true, [](auto &e, int v) { e.Bright(static_cast<int16_t>(std::clamp(v, -32768, 32767))); }}},
        {QStringLiteral("mirror"), {false, [](auto &e, int) { e.Mirror(); }}},
        {QStringLiteral("flip"), {false, [](auto &e, int) { e.FlipTopBottom(); }}},
        {QStringLiteral("rotateright"), {false, [](auto &e, int) { e.RotateRight(); }}},
        {QStringLiteral("rotateleft"), {false, [](auto &e, int) { e.RotateLeft(); }}},
    };
    const QString name = args.value(0);
    QStringList rest = args.mid(1);
    QImage image;
    int bits = 24;
    QString error;
    // These stay outside the table because their value is a double and would lose its fraction in
    // an int.
    if (name == QLatin1String("scalebrightness") || name == QLatin1String("rotate")) {
        bool ok = false;
        const double value = rest.value(0).toDouble(&ok);
        if (rest.size() != 3 || !ok) return usage(QStringLiteral("filter %1 VALUE IN OUT").arg(name));
        if (!readPicture(rest[1], image, bits, error)) return fail(error);
        if (name == QLatin1String("rotate")) {
            // Rotation returns a new image, whereas the effect class changes the one it points to.
            image = RotateByAngle(image, value);
        } else {
            TZekImageEffect effect;
            effect.TargetBitmap = &image;
            effect.ScaleBrightness(value);
        }
        return writePicture(image, 24, rest[2], error) ? kOk : fail(error);
    }
    const auto found = filters.find(name);
    if (found == filters.end()) return usage(QStringLiteral("unknown filter \"%1\"").arg(name));
    int value = 0;
    if (found->second.takesValue) {
        bool ok = false;
        value = rest.value(0).toInt(&ok);
        // An empty argument list also fails here, as an empty string is no number, so removeFirst
        // below has an element to remove.
        if (!ok) return usage(QStringLiteral("filter %1 VALUE IN OUT").arg(name));
        // With the value gone, both forms look the same: "blur 3 a.png b.bmp" leaves a.png and
        // b.bmp, and IN and OUT are at 0 and 1 from here on.
        rest.removeFirst();
    }
    if (rest.size() != 2)
        return usage(QStringLiteral("filter %1 %2IN OUT")
                         .arg(name, found->second.takesValue ? QStringLiteral("VALUE ") : QString()));
    if (!readPicture(rest[0], image, bits, error)) return fail(error);
    // Filters work on 24-bit pictures; indexed pictures are widened first.
    if (!is32(image)) image = to24(image);
    TZekImageEffect effect;
    // The effect works through this pointer on the local image, so the result is found in image
    // after op returns.
    effect.TargetBitmap = &image;
    found->second.op(effect, value);
    // The depth is asked of the image after the filter ran, so it follows what the filter left
    // behind.
    return writePicture(image, is32(image) ? 32 : 24, rest[1], error) ? kOk : fail(error);
}

int text(const QStringList &raw) {
    const QStringList valued{QStringLiteral("--x"),
                             QStringLiteral("--y"),
                             QStringLiteral("--style"),
                             QStringLiteral("--font"),
                             QStringLiteral("--size"),
                             QStringLiteral("--color"),
                             QStringLiteral("--decoration-color")};
    const Args args(raw, valued, {QStringLiteral("--bold"), QStringLiteral("--italic")});
    if (!args.ok()) return usage(args.error());
    if (args.positional().size() != 3)
        return usage(QStringLiteral(
            "text IN OUT --x X --y Y --style N --font NAME --size PT --color C --decoration-color C TEXT"));
    // Keeps three cases apart: an absent option gives the fallback, a readable one its number, and
    // an unreadable one an empty optional, which the test below turns into a usage message.
    auto number = [&](const QString &option, qint64 fallback) {
        return args.has(option) ? args.integer(option) : std::optional<qint64>(fallback);
    };
    const auto x = number(QStringLiteral("--x"), 0), y = number(QStringLiteral("--y"), 0);
    const auto style = number(QStringLiteral("--style"), 0), size = number(QStringLiteral("--size"), 12);
    const auto color = number(QStringLiteral("--color"), 0),
               decoration = number(QStringLiteral("--decoration-color"), 0xFFFFFF);
    if (!x || !y || !style || !size || !color || !decoration) return usage(QStringLiteral("numbers are expected"));
    QImage image;
    int bits = 24;
    QString error;
    // IN, OUT and TEXT are positional, in this order. A text of several words must be quoted,
    // because exactly three are accepted.
    if (!readPicture(args.positional()[0], image, bits, error)) return fail(error);
    // Widened before drawing, and written with 32 bits to match, whatever depth the source had.
    image = to32(image);
    TextFont font;
    // Without --font the name that TextFont starts with is kept.
    font.name = args.value(QStringLiteral("--font"), font.name);
    font.size = static_cast<int>(*size);
    font.bold = args.has(QStringLiteral("--bold"));
    font.italic = args.has(QStringLiteral("--italic"));
    font.color = static_cast<int32_t>(*color);
    DrawDecoratedText(static_cast<int>(*style), static_cast<int>(*x), static_cast<int>(*y), image,
                      static_cast<int32_t>(*decoration), font, args.positional()[2]);
    return writePicture(image, 32, args.positional()[1], error) ? kOk : fail(error);
}

}  // namespace

// The command name arrives already separated, so args holds only what follows it. Each handler
// checks its own arguments and returns the exit code.
int imagingCommand(const QString &command, const QStringList &args) {
    if (command == QLatin1String("load")) return load(args);
    if (command == QLatin1String("resize")) return resize(args);
    if (command == QLatin1String("filter")) return filter(args);
    if (command == QLatin1String("text")) return text(args);
    return usage(QStringLiteral("unknown command \"%1\"").arg(command));
}

}  // namespace qm::tool
