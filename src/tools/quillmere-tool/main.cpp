// quillmere-tool: the command-line face of the core library.

#include "album/album_cover.h"
#include "base/program_environment.h"
#include "tool_io.h"

#include "imaging/pixels/memory_budget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <memory>

#include <unistd.h>

#include <cstdio>

namespace {

// Printed unchanged by --help. As a raw string it needs no escapes, so the "\n" shown for --text
// reaches the user as a backslash and an n. A closing parenthesis directly followed by a double
// quote would end the literal early, so help text added here must not contain that pair.
const char kHelp[] = R"(usage: quillmere-tool GROUP COMMAND [ARGS]

settings decode FILE                     the settings file as plain UTF-8 XML
settings encode XML OUT                  write XML as a settings file (Shift_JIS, scrambled)
settings get FILE PATH                   the value at an element path (/system_config/...)
settings set FILE GROUP_PATH LEAF VALUE  store a value and save the file

album info FILE                          the whole album as JSON
album extract FILE DIR                   every picture's JPEG data under its file name
                                         (a name already taken: NAME_2.jpg, NAME_3.jpg ...)
album create OUT [options] PICTURES...   make an album
    --type thumb|image|item  --per-page N  --thumb-size N
    --name TEXT  --description TEXT  --author TEXT
    --cover PICTURE  --cover-text TEXT
    --background PICTURE  [--background-tiled]  [--background-stretch]
    --music MP3  --music-title TEXT
    --comment INDEX=TEXT (repeatable)  --text TEXT (repeatable, "\n" breaks lines)

stream dump FILE [--offset N] [--framed] [--key TEXT]
                                         component streams at that place as JSON, by tags alone;
                                         --key unscrambles the record (--framed) or the whole file

theme info FILE                          a theme's header and pictures as JSON
theme pack DIR OUT                       make a theme file from DIR/theme.json and its pictures
theme unpack FILE DIR                    write a theme's pictures and theme.json into DIR

load FILE [--mode normal|preview|stretch|fit] [--box WxH] [--out OUT.bmp|OUT.png]
                                         load a file as the viewer does; JSON of the result
resize IN W H OUT                        resample a picture to W x H
filter NAME [VALUE] IN OUT               sepia N, mosaic N, monochrome, negative, blur N, giza N,
                                         bright N, scalebrightness F, mirror, flip, rotateright,
                                         rotateleft, rotate DEGREES
text IN OUT --x X --y Y --style N --font NAME --size PT --color C --decoration-color C [--bold] [--italic] TEXT
                                         draw decorated text (style 0 plain … 6 carved) into a picture
thumbs FOLDER --size N [--out DIR] [--jobs N | --cache DIR]
                                         thumbnails (fitted into N x N) of every picture of a folder;
                                         --cache goes through the thumbnail cache in DIR page by page
                                         (48 pictures) as the thumbnail panel does

contact-sheet FOLDER|FILES... --out DIR [--name N] [--format jpg|bmp] [--size W H]
        [--margins L T R B] [--thumb S] [--spacing M] [--names] [--text TEXT --corner 左上|右上|左下|右下]
        [--background FILE [--tile] [--brightness F]]
                                         contact sheets as the viewer's dialog makes them (defaults:
                                         1024 x 768, margins 20, thumbnails 80, spacing 3, JPEG,
                                         named ContactSheet, numbered _001 … when more than one)

cache ls DIR                             every cache file of a cache folder: its folder, size, entries
cache rebuild FILE                       make a cache file anew from its folder's pictures

--max-memory MB (any command)            the memory budget for decoding pictures (default 512)

Exit status: 0 success, 1 failure, 2 wrong usage.
)";

}  // namespace

// Text, web pages and contact sheets are drawn with fonts, which need a GUI session; every
// other command runs without one, so that it starts fast and needs no display.
bool needsGui(int argc, char *argv[]) {
    // Works on the raw argv because the answer decides which application object gets built, and
    // QCoreApplication::arguments() needs that object to exist already.
    if (argc > 1 &&
        (QLatin1String(argv[1]) == QLatin1String("text") || QLatin1String(argv[1]) == QLatin1String("contact-sheet")))
        return true;
    // Looks at every argument, whatever its role, and judges by the ending alone without opening a
    // file. Lower-casing first makes NOTES.TXT count as well, so "load NOTES.TXT" gets a GUI
    // session while "load a.png" does not.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]).toLower();
        for (const char *ext : {".txt", ".htm", ".html", ".eml"})
            if (arg.endsWith(QLatin1String(ext))) return true;
    }
    return false;
}

// The steps build on each other: environment variables first, then the application object that
// reads them, then the module folder and album covers, then the memory budget, and last the one
// command. The exit status is whatever the chosen command handler returns.
int main(int argc, char *argv[]) {
    // Declared outside the branches so that the application object outlives every command below.
    // The base class pointer can hold either kind, since QGuiApplication derives from
    // QCoreApplication.
    std::unique_ptr<QCoreApplication> app;
    if (needsGui(argc, argv)) {
        // Without an X11 or Wayland display the default platform plugin could not start; the
        // offscreen one still offers fonts and painting. The variable has to be set before
        // QGuiApplication is constructed, because the platform is picked there.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {  // a private one, so Qt has nothing to warn about
            const QByteArray runtime =
                QDir::tempPath().toLocal8Bit() + "/quillmere-runtime-" + QByteArray::number(getuid());
            QDir().mkpath(QString::fromLocal8Bit(runtime));
            // mkpath leaves the access bits to the umask, while a runtime directory is expected to
            // be open to its owner alone (mode 0700), so the bits are set explicitly.
            QFile::setPermissions(QString::fromLocal8Bit(runtime),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
        // Called on the thread that has just built the QGuiApplication, and only in this branch;
        // the console branch has no GUI thread to register.
        qm::SetGuiThread();
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // applicationDirPath() needs the application object, so this cannot move above the branches. A
    // tool installed in /opt/q/bin gets /opt/q/bin/lib, whatever the current directory is.
    qm::SetModuleFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/lib"));
    qm::RegisterAlbumCovers();
    // Drops the program name. From here on the list shrinks as it is used: the --max-memory pair
    // goes first, then the group name, so that a handler receives only its own arguments.
    QStringList args = QCoreApplication::arguments().mid(1);
    // The decoding memory budget, for every command that loads pictures.
    if (const qsizetype at = args.indexOf(QStringLiteral("--max-memory")); at >= 0) {
        bool ok = false;
        // value() gives an empty string when the option is the last argument; the conversion then
        // fails and leads to the same usage message as a word that is no number.
        const qint64 megabytes = args.value(at + 1).toLongLong(&ok);
        // The upper limit, 2^20 megabytes or 1 TiB, also keeps the shift to bytes below far inside
        // the range of a qint64: 2^20 shifted by 20 is 2^40.
        if (!ok || megabytes < 16 || megabytes > (qint64(1) << 20))
            return qm::tool::usage(QStringLiteral("--max-memory takes megabytes from 16 to 1048576"));
        // Megabytes become bytes here: 512 << 20 is 536870912.
        qm::imaging::SetMemoryBudget(megabytes << 20);
        // Takes out the option and its value together. The handlers check their argument counts or
        // reject options they don't know, so a leftover would make a correct command fail.
        args.remove(at, 2);
    }
    // Has to come after the removal above, since "--max-memory 64" alone leaves nothing, and
    // before front() and takeFirst(), which require a list that is not empty.
    if (args.isEmpty()) return qm::tool::usage(QStringLiteral("no command given"));
    // Help that was asked for goes to stdout and counts as success; usage() writes to stderr and
    // returns the wrong-usage status.
    if (args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h")) {
        std::fputs(kHelp, stdout);
        return qm::tool::kOk;
    }
    const QString group = args.takeFirst();
    if (group == QLatin1String("settings")) return qm::tool::settingsCommand(args);
    if (group == QLatin1String("album")) return qm::tool::albumCommand(args);
    if (group == QLatin1String("stream")) return qm::tool::streamCommand(args);
    if (group == QLatin1String("theme")) return qm::tool::themeCommand(args);
    // These four share one handler. It needs the group name as an extra argument because
    // takeFirst() has already removed it from args.
    if (group == QLatin1String("load") || group == QLatin1String("resize") || group == QLatin1String("filter") ||
        group == QLatin1String("text"))
        return qm::tool::imagingCommand(group, args);
    if (group == QLatin1String("thumbs")) return qm::tool::thumbsCommand(args);
    if (group == QLatin1String("cache")) return qm::tool::cacheCommand(args);
    if (group == QLatin1String("contact-sheet")) return qm::tool::contactSheetCommand(args);
    return qm::tool::usage(QStringLiteral("unknown command group \"%1\"").arg(group));
}
