#pragma once
// The viewer's end of one plug-in helper: starts quillmere-spi-host as the
// leader of a process group of its own, numbers every request and waits for
// the answer with the same number, with a deadline. A helper that dies,
// overruns the deadline, answers out of turn or unasked, or answers
// something malformed is ended with its whole group (whatever its plug-in
// forked goes too) and reaped; the caller starts a new one.

#include "imaging/plugins/helper/spi_wire.h"

#include <sys/types.h>
#include <cstdint>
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

    // Sends `request` under the next number and takes the answer under that
    // number (at most spi_wire::kMaxPacket bytes, the number taken off) and
    // the descriptor passed with it (-1 when none; the caller closes it).
    // False with the reason when the helper died, did not answer within
    // `timeoutMs`, answered out of turn or unasked, or answered with more
    // than one descriptor or an oversized packet; the helper is gone then.
    // A readable `cancelFd` (an eventfd, -1 for none) gives up the wait the
    // same way.
    bool request(const spi_wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, int &fd,
                 std::string *error, int cancelFd = -1);

private:
    pid_t pid_ = -1;
    int socket_ = -1;
    uint32_t lastNumber_ = 0;
};

}  // namespace qm::imaging
