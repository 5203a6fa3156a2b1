// The host's list of plug-ins: loading them, each in a helper of its own and
// all at once, in the background or not.

#include "imaging/plugins/plugin_helper.h"
#include "imaging/plugins/susie_host.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qm::imaging {

SusiePluginHost::SusiePluginHost(const QString &programFolder) {
    setProgramFolder(programFolder);
}

SusiePluginHost::~SusiePluginHost() {
    unloadAll();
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
    return loadListed(list(spiFilesOf(folder), nullptr), nullptr);
}

bool SusiePluginHost::loadFile(const QString &path, QString *error) {
    finishLoading();
    return loadListed(list({path}, error), error) == 1;
}

void SusiePluginHost::loadFoldersInBackground(const QStringList &folders) {
    finishLoading();
    QStringList paths;
    for (const QString &folder : folders) paths << spiFilesOf(folder);
    std::lock_guard lock(loaderMutex_);
    loader_ = std::thread([this, loads = list(paths, nullptr)] { loadListed(loads, nullptr); });
}

// Lists the files, in order, as loading; not those listed already.
std::vector<std::shared_ptr<PluginHelper>> SusiePluginHost::list(const QStringList &paths, QString *error) {
    std::vector<std::shared_ptr<PluginHelper>> loads;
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
        entries_.push_back({plugin, true});
        loads.push_back(plugin);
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
            kept[i] = loads[i]->load(timeoutMs, &errors[i]) == PluginHelper::Load::Loaded;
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
    std::lock_guard lock(mutex_);
    const auto at =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry &entry) { return entry.plugin == plugin; });
    if (at == entries_.end()) return;
    if (kept) {
        at->loading = false;
    } else {
        retiredStarts_ += plugin->helperStarts();
        entries_.erase(at);
    }
}

void SusiePluginHost::unloadAll() {
    finishLoading();
    std::lock_guard lock(mutex_);
    entries_.clear();  // each helper ends with its plug-in's last request
}

QList<PluginDescription> SusiePluginHost::plugins() const {
    finishLoading();
    std::lock_guard lock(mutex_);
    QList<PluginDescription> list;
    for (const Entry &entry : entries_)
        if (!entry.loading) list << entry.plugin->description();
    return list;
}

int SusiePluginHost::count() const {
    finishLoading();
    std::lock_guard lock(mutex_);
    return static_cast<int>(entries_.size());
}

}  // namespace qm::imaging
