#pragma once
// One picture plug-in in a helper process of its own. A plug-in's code can
// do whatever its process can, so only a process boundary keeps plug-ins
// apart: each has its helper, whose death, hang or forged answer costs that
// plug-in's pictures and no other's. A dropped helper is started again, and
// the plug-in loaded into it again, by the next request; a plug-in that
// kills or hangs its helper while loading is not loaded again.

#include "imaging/plugins/helper/spi_wire.h"
#include "imaging/plugins/helper_process.h"
#include "imaging/plugins/susie_host.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qm::imaging {

class PluginHelper {
public:
    // `path`: the plug-in file, canonical; `helperPath`: the helper program.
    PluginHelper(const QString &path, const QString &helperPath);

    enum class Load { Loaded, Refused, Lost };
    // Vets the file, starts the helper and loads the plug-in into it; on
    // Loaded the description is filled. Refused: not a usable plug-in; Lost:
    // it killed its helper, did not load within `timeoutMs`, or `cancelFd`
    // (an eventfd) became readable. A plug-in that reads no pictures needs
    // no helper afterwards: its helper ends.
    Load load(int timeoutMs, int cancelFd, QString *error);

    const QString &path() const { return path_; }
    // Filled by a load; read only once it has ended.
    const PluginDescription &description() const { return description_; }
    // A picture plug-in one of whose patterns matches the name (no folder).
    bool reads(const QString &shortName) const;

    // Requests run one at a time: the caller holds this lock around each
    // exchange with the helper. Plug-ins are not assumed to be thread-safe.
    std::mutex &requestLock() { return requestMutex_; }

    // One request, in a helper started again when the last one was dropped.
    // False with the reason when the helper is lost on the way (it is dropped
    // then); `fd` (-1 when none) is the caller's to close.
    bool ask(const spi_wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, int &fd, QString *error);
    // The same for answers that carry no descriptor: one that does is nonsense.
    bool ask(const spi_wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, QString *error);
    // Ends the helper after an answer that makes no sense.
    void drop();

    int helperStarts() const { return starts_; }

private:
    bool ensureRunning(int timeoutMs, QString *error);
    Load startAndLoad(int timeoutMs, int cancelFd, PluginDescription &description, QString *error);

    const QString path_;
    const QString helperPath_;
    PluginDescription description_;
    QList<QRegularExpression> matchers_;
    SpiHelperProcess process_;
    bool broken_ = false;  // lost while loading again: never started again
    std::atomic<int> starts_ = 0;
    std::mutex requestMutex_;
};

}  // namespace qm::imaging
