#pragma once
// The viewer's end of the plug-in helper: starts quillmere-spi-host as the
// leader of a process group of its own, sends one request at a time and
// waits for its answer with a deadline. A helper that dies, overruns the
// deadline or answers something malformed is ended with its whole group
// (whatever its plug-ins forked goes too) and reaped; the next request
// starts a new one.

#include "imaging/plugins/helper/spi_wire.h"

#include <sys/types.h>
#include <string>
#include <vector>

namespace qm::imaging {

class SpiHelperProcess {
public:
    SpiHelperProcess() = default;
    ~SpiHelperProcess() { stop(); }
    SpiHelperProcess(const SpiHelperProcess &) = delete;
    SpiHelperProcess &operator=(const SpiHelperProcess &) = delete;

    // Starts the program at `path` unless one runs already.
    bool start(const std::string &path, std::string *error);
    bool running() const { return pid_ > 0; }
    void stop();

    // Sends `request` and takes the answer (at most spi_wire::kMaxPacket
    // bytes) and the descriptor passed with it (-1 when none; the caller
    // closes it). False with the reason when the helper died, did not answer
    // within `timeoutMs`, or answered with more than one descriptor or an
    // oversized packet; the helper is gone then.
    bool request(const spi_wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, int &fd,
                 std::string *error);

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

}  // namespace qm::imaging
