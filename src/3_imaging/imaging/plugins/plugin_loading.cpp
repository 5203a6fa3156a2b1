// The host's list of plug-ins: loading them, each in a helper of its own and
// all at once, in the background or not, and waiting only for the ones that
// could decide a file.

#include "imaging/plugins/plugin_helper.h"
#include "imaging/plugins/susie_host.h"

#include <QDir>
#include <QFileInfo>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qm::imaging {

PluginReach PluginReachOf(const QString &fileName) {
    if (LowerExtension(fileName).isEmpty()) return PluginReach::None;
    switch (FormatOf(fileName)) {
        case FileFormat::Bitmap:
        case FileFormat::Jpeg:
        case FileFormat::Gif:
        case FileFormat::Album:
            return PluginReach::None;  // the hook never hands these to a plug-in
        default:
            break;
    }
    // The loader asks its hook first: a plug-in that claims such an extension
    // takes it over; the hook tries a preferred one first for its own kinds.
    return HasRole(fileName, kLoaderBuiltIn) || HasRole(fileName, kLoaderHook) ? PluginReach::Preferred
                                                                               : PluginReach::Any;
}

SusiePluginHost::SusiePluginHost(const QString &programFolder) : cancelFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    setProgramFolder(programFolder);
}

SusiePluginHost::~SusiePluginHost() {
    unloadAll();
    if (cancelFd_ >= 0) ::close(cancelFd_);
}

void SusiePluginHost::setProgramFolder(const QString &programFolder) {
    std::lock_guard lock(mutex_);
    helperPath_ = programFolder.isEmpty() ? QString() : QDir(programFolder).filePath(QLatin1String(kSpiHelperName));
}

void SusiePluginHost::setRequestTimeout(int milliseconds) {
    std::lock_guard lock(mutex_);
    timeoutMs_ = std::max(1, milliseconds);
}

int SusiePluginHost::helperStarts() const {
    std::lock_guard lock(mutex_);
    int starts = retiredStarts_;
    for (const Entry &entry : entries_) starts += entry.plugin->helperStarts();
    return starts;
}

void SusiePluginHost::finishLoading() const {
    std::lock_guard lock(loaderMutex_);
    if (loader_.joinable()) loader_.join();
}

namespace {

QStringList spiFilesOf(const QString &folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    QStringList paths;
    for (const QFileInfo &file :
         dir.entryInfoList({QStringLiteral("*.spi")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        paths << file.absoluteFilePath();
    return paths;
}

}  // namespace

int SusiePluginHost::loadFolder(const QString &folder) {
    finishLoading();
    return loadListed(list(spiFilesOf(folder), {}, nullptr), nullptr);
}

bool SusiePluginHost::loadFile(const QString &path, QString *error) {
    finishLoading();
    return loadListed(list({path}, {}, error), error) == 1;
}

void SusiePluginHost::loadFoldersInBackground(const QStringList &folders, const QStringList &preferred) {
    finishLoading();
    QStringList paths;
    for (const QString &folder : folders) paths << spiFilesOf(folder);
    std::lock_guard lock(loaderMutex_);
    // Listed before this returns, so that a load right after it knows what is loading.
    loader_ = std::thread([this, loads = list(paths, preferred, nullptr)] {
        loadListed(loads, nullptr);
        std::vector<std::function<void()>> done;
        {
            std::lock_guard listLock(mutex_);
            done.swap(whenLoaded_);
        }
        if (cancelled_) return;  // given up: nothing has ended for whoever waits on the list
        for (const auto &call : done) call();
    });
}

// Lists the files, in order, as loading; not those listed already.
std::vector<std::shared_ptr<PluginHelper>> SusiePluginHost::list(const QStringList &paths, const QStringList &preferred,
                                                                 QString *error) {
    std::vector<std::shared_ptr<PluginHelper>> loads;
    {
        std::lock_guard lock(mutex_);
        for (const QString &path : paths) {
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (canonical.isEmpty()) {
                if (error) *error = QStringLiteral("%1: no such file").arg(path);
                continue;
            }
            const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                            [&](const Entry &entry) { return entry.plugin->path() == canonical; });
            if (listed) {
                if (error) *error = QStringLiteral("%1: already loaded").arg(path);
                continue;
            }
            auto plugin = std::make_shared<PluginHelper>(canonical, helperPath_);
            const QString name = QFileInfo(canonical).fileName();
            const bool prefers = std::any_of(preferred.begin(), preferred.end(), [&](const QString &p) {
                return p.compare(QFileInfo(path).fileName(), Qt::CaseInsensitive) == 0 ||
                       p.compare(name, Qt::CaseInsensitive) == 0;
            });
            entries_.push_back({plugin, true, prefers});
            loads.push_back(plugin);
        }
    }
    return loads;
}

// Loads the listed plug-ins at once, each in a thread and a helper of its
// own; one that does not load usably leaves the list. Returns how many
// loaded; `error` says why the last one did not.
int SusiePluginHost::loadListed(const std::vector<std::shared_ptr<PluginHelper>> &loads, QString *error) {
    int timeoutMs = 0;
    {
        std::lock_guard lock(mutex_);
        timeoutMs = timeoutMs_;
    }
    std::vector<QString> errors(loads.size());
    std::vector<char> kept(loads.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < loads.size(); ++i)
        threads.emplace_back([&, i] {
            kept[i] = loads[i]->load(timeoutMs, cancelFd_, &errors[i]) == PluginHelper::Load::Loaded;
            loaded(loads[i], kept[i] != 0);
        });
    for (std::thread &thread : threads) thread.join();
    int count = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
        if (kept[i])
            ++count;
        else if (error)
            *error = QStringLiteral("%1: %2").arg(loads[i]->path(), errors[i]);
    }
    return count;
}

// A plug-in is done loading: listed for use, or off the list.
void SusiePluginHost::loaded(const std::shared_ptr<PluginHelper> &plugin, bool kept) {
    {
        std::lock_guard lock(mutex_);
        const auto at =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry &entry) { return entry.plugin == plugin; });
        if (at != entries_.end()) {
            if (kept) {
                at->loading = false;
            } else {
                retiredStarts_ += plugin->helperStarts();
                entries_.erase(at);
            }
        }
    }
    changed_.notify_all();
}

bool SusiePluginHost::loadingLocked() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry &entry) { return entry.loading; });
}

bool SusiePluginHost::loading() const {
    std::lock_guard lock(mutex_);
    return loadingLocked();
}

QStringList SusiePluginHost::stillLoading() const {
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const Entry &entry : entries_)
        if (entry.loading) names << QFileInfo(entry.plugin->path()).fileName();
    return names;
}

void SusiePluginHost::waitForPluginsOf(const QString &fileName) const {
    const PluginReach reach = PluginReachOf(fileName);
    if (reach == PluginReach::None) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        return std::none_of(entries_.begin(), entries_.end(), [&](const Entry &entry) {
            return entry.loading && (reach == PluginReach::Any || entry.preferred);
        });
    });
}

void SusiePluginHost::whenLoaded(std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        if (loadingLocked()) {
            whenLoaded_.push_back(std::move(done));
            return;
        }
    }
    done();
}

void SusiePluginHost::unloadAll() {
    // Whatever is still loading gives up at once, its helper killed: the
    // eventfd wakes every load waiting for its helper.
    cancelled_ = true;
    const uint64_t one = 1;
    while (::write(cancelFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    finishLoading();
    uint64_t pending = 0;
    while (::read(cancelFd_, &pending, sizeof pending) < 0 && errno == EINTR) {
    }
    cancelled_ = false;
    std::lock_guard lock(mutex_);
    entries_.clear();  // each helper ends with its plug-in's last request
    whenLoaded_.clear();
}

QList<PluginDescription> SusiePluginHost::plugins() const {
    finishLoading();
    return loadedPlugins();
}

int SusiePluginHost::count() const {
    finishLoading();
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

QList<PluginDescription> SusiePluginHost::loadedPlugins() const {
    std::lock_guard lock(mutex_);
    QList<PluginDescription> list;
    for (const Entry &entry : entries_)
        if (!entry.loading) list << entry.plugin->description();
    return list;
}

}  // namespace qm::imaging
