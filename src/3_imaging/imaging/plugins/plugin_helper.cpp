/*
 * Keeps one plug-in loaded in a child process and passes requests to it. load() goes through
 * startAndLoad() and builds the name matchers; later each ask() goes through ensureRunning(),
 * which repeats startAndLoad() when the child is gone. Work on process_ relies on requestMutex_:
 * load() takes it itself, while callers of ask() and drop() must hold it. A lost helper adds to
 * droppedHere on the thread that made the request.
 */
#include "imaging/plugins/plugin_helper.h"

#include "imaging/plugins/helper/plugin_file_check.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace qm::imaging {

namespace {

namespace wire = spi_wire;

constexpr int kMaxFileTypes = 64;

// Helpers dropped during requests made on this thread: a load compares the
// count before and after to learn whether its answer can be trusted.
thread_local uint64_t droppedHere = 0;

bool fail(QString *error, const QString &message) {
    if (error) *error = message;
    return false;
}

QString text(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString nonsense() {
    return QStringLiteral("the plug-in helper answered nonsense");
}

}  // namespace

uint64_t PluginHelperDropsOnThisThread() {
    return droppedHere;
}

PluginHelper::PluginHelper(const QString &path, const QString &helperPath) : path_(path), helperPath_(helperPath) {}

bool PluginHelper::reads(const QString &shortName) const {
    for (const QRegularExpression &matcher : matchers_)
        if (matcher.match(shortName).hasMatch()) return true;
    return false;
}

// Must not be called with requestLock() held: the mutex is not recursive.
PluginHelper::Load PluginHelper::load(int timeoutMs, int cancelFd, QString *error) {
    // Checked here too, so that a file no helper could load does not start one.
    std::string why;
    if (!CheckPluginFile(QFile::encodeName(path_).toStdString(), &why)) {
        fail(error, text(why));
        return Load::Refused;
    }
    std::lock_guard lock(requestMutex_);
    const Load result = startAndLoad(timeoutMs, cancelFd, description_, error);
    if (result != Load::Loaded) {
        // A refused plug-in can leave its helper running; after Lost it is already stopped and
        // this does nothing.
        process_.stop();
        return result;
    }
    if (!description_.isPicture()) {
        process_.stop();  // listed, never asked for pictures
        return result;
    }
    // A pattern such as "*.abc; *.abd;" gives two matchers: the blank is trimmed and the empty
    // last piece skipped.
    for (const PluginFileType &type : description_.fileTypes)
        for (const QString &piece : type.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!piece.trimmed().isEmpty())
                matchers_ << QRegularExpression::fromWildcard(piece.trimmed(), Qt::CaseInsensitive);
    return result;
}

// Leaves stopping a refused plug-in's helper to the caller. `d` is written only on Loaded.
PluginHelper::Load PluginHelper::startAndLoad(int timeoutMs, int cancelFd, PluginDescription &d, QString *error) {
    if (helperPath_.isEmpty()) {
        fail(error, QStringLiteral("no program folder for the plug-in helper"));
        return Load::Refused;
    }
    std::string why;
    if (!process_.start(QFile::encodeName(helperPath_).toStdString(), &why)) {
        fail(error, text(why));
        return Load::Refused;
    }
    ++starts_;
    wire::Writer request;
    request.u32(wire::kLoad);
    request.text(QFile::encodeName(path_).toStdString());
    std::vector<uint8_t> answer;
    int fd = -1;
    if (!process_.request(request, timeoutMs, answer, fd, &why, cancelFd)) {
        ++droppedHere;
        fail(error, text(why));
        return Load::Lost;
    }
    wire::Reader r(answer.data(), answer.size());
    // A cut answer reads as 0, which looks like a refusal; atEnd() below then fails, so it still
    // ends as Lost.
    const bool loaded = r.i32() != 0;
    PluginDescription got;
    bool tooManyTypes = false;
    if (loaded) {
        got.fileName = QFileInfo(path_).fileName();
        got.path = path_;
        got.apiVersion = text(r.text());
        got.name = text(r.text());
        const uint32_t types = r.u32();
        // r.ok() stops at the first field that does not fit, so a huge claimed count cannot keep
        // the loop going. With 65 types, 64 are read and the answer is turned down.
        for (uint32_t n = 0; r.ok() && n < types && n < kMaxFileTypes; ++n) {
            const QString pattern = text(r.text());
            const QString description = text(r.text());
            got.fileTypes.append({pattern, description});
        }
        tooManyTypes = types > kMaxFileTypes;
    }
    const std::string reason = loaded ? std::string() : r.text();
    if (fd >= 0 || !r.atEnd() || tooManyTypes) {
        if (fd >= 0) ::close(fd);
        drop();
        fail(error, nonsense());
        return Load::Lost;
    }
    if (!loaded) {
        fail(error, text(reason));
        return Load::Refused;
    }
    d = got;
    return Load::Loaded;
}

// The description of a repeated load is thrown away: description_ and matchers_ keep the first
// load's values, since description() and reads() take no lock.
bool PluginHelper::ensureRunning(int timeoutMs, QString *error) {
    if (process_.running()) return true;
    if (broken_) return fail(error, QStringLiteral("the plug-in stopped its helper while loading"));
    PluginDescription again;
    const Load result = startAndLoad(timeoutMs, -1, again, error);
    if (result == Load::Loaded) return true;
    process_.stop();
    // Only Lost bars further starts; after Refused the next request tries again.
    broken_ = result == Load::Lost;
    return false;
}

// The timeout applies to the reload and to the request separately: with 1000 ms, a call that must
// restart the helper can take about 2000 ms.
bool PluginHelper::ask(const wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, int &fd,
                       QString *error) {
    fd = -1;
    if (!ensureRunning(timeoutMs, error)) return false;
    std::string why;
    if (process_.request(request, timeoutMs, answer, fd, &why)) return true;
    // request() has already stopped the helper, so drop() would count nothing; the loss is counted
    // here.
    ++droppedHere;
    return fail(error, text(why));
}

bool PluginHelper::ask(const wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, QString *error) {
    int fd = -1;
    if (!ask(request, timeoutMs, answer, fd, error)) return false;
    if (fd < 0) return true;
    ::close(fd);
    drop();  // a descriptor nobody asked for
    return fail(error, nonsense());
}

// Counts only a helper that still runs, so one already lost in request() is not counted twice.
void PluginHelper::drop() {
    if (!process_.running()) return;
    process_.stop();
    ++droppedHere;
}

}  // namespace qm::imaging
