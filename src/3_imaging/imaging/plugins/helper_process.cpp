/*
 * Runs one child process at the far end of a socket pair and trades packets with it, one request
 * at a time. start() sets pid_ and socket_ together and stop() clears both, so running() can go by
 * pid_ alone. request() sends, polls for the answer and the cancel signal under one deadline, then
 * checks what came before handing it over. Each way it fails runs through stop(), so after a false
 * the child is gone and start() must come first. Nothing here locks: callers must take turns.
 */
#include "imaging/plugins/helper_process.h"

#include "imaging/pixels/memory_budget.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char **environ;

namespace qm::imaging {

namespace {

// True when a packet waits on the socket.
bool packetWaiting(int socket) {
    char byte;
    ssize_t got;
    // Peeking leaves the packet queued for the real read. A closed peer (0) and an empty queue
    // (-1) both count as nothing waiting; a dead helper then shows at the next send.
    do got = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    return got > 0;
}

}  // namespace

bool SpiHelperProcess::start(const std::string &path, std::string *error) {
    if (running()) return true;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        if (error) *error = std::string("no socket for the plug-in helper: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);  // dup2 drops close-on-exec for the copy
    // A group of its own, so that what its plug-in forks ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The helper keeps to the same decoding memory budget as this process.
    std::string budget = std::to_string(MemoryBudget());
    char *argv[] = {const_cast<char *>(path.c_str()), budget.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (rc != 0) {
        ::close(pair[0]);
        if (error) *error = "cannot start the plug-in helper " + path + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    socket_ = pair[0];
    lastNumber_ = 0;
    return true;
}

void SpiHelperProcess::stop() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    // The guard matters: with pid_ at -1, -pid_ would name process 1.
    if (pid_ > 0) {
        // No state worth a clean exit: a hung plug-in would not let it happen
        // anyway. The group is the helper's own (it leads it until reaped, so
        // its number is not reused meanwhile).
        if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

bool SpiHelperProcess::request(const spi_wire::Writer &request, int timeoutMs, std::vector<uint8_t> &answer, int &fd,
                               std::string *error, int cancelFd) {
    fd = -1;
    auto lost = [&](const std::string &why) {
        stop();
        if (error) *error = why;
        return false;
    };
    if (!running()) return lost("the plug-in helper is not running");
    // Between requests the helper has nothing to say.
    if (packetWaiting(socket_)) return lost("the plug-in helper answered unasked");
    uint32_t number = ++lastNumber_;
    // Both parts leave as one packet, the number in front without copying the body. A load request
    // for a 20-byte path is 4 + 4 + 4 + 20 = 32 bytes; another result from sendmsg means it did
    // not go out.
    iovec parts[2] = {{&number, spi_wire::kNumberBytes},
                      {const_cast<uint8_t *>(request.bytes().data()), request.bytes().size()}};
    msghdr out{};
    out.msg_iov = parts;
    out.msg_iovlen = 2;
    ssize_t sent;
    do sent = ::sendmsg(socket_, &out, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(spi_wire::kNumberBytes + request.bytes().size()))
        return lost("the plug-in helper stopped");

    // A fixed point in time, so that a wait resumed after a signal does not start the timeout
    // afresh.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return lost("the plug-in did not answer within " + std::to_string(timeoutMs) + " ms");
        pollfd p[2] = {{socket_, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        // The remainder is cut to whole milliseconds: 7.6 ms left count as 7 and poll for 8, so a
        // wait that runs out ends past the deadline and the check above reports it, without a
        // burst of tiny polls.
        const int ready = ::poll(p, cancelFd >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return lost("the plug-in helper cannot be reached");
        // Looked at before the answer, so a cancel wins when both are ready. Without a cancelFd
        // the second entry is not polled and its revents stays 0.
        if (p[1].revents != 0) return lost("the plug-in helper was stopped");
        if (ready > 0) break;
    }
    answer.resize(spi_wire::kNumberBytes + spi_wire::kMaxPacket);
    iovec io{answer.data(), answer.size()};
    // Room for four descriptors, so that surplus ones are seen and closed; more than fit set
    // MSG_CTRUNC. Zeroed, so that the walk below finds no SCM_RIGHTS when recvmsg fails.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t got;
    do got = ::recvmsg(socket_, &msg, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    // Descriptors are gathered before the packet is judged: they are open in this process once
    // recvmsg returns, and refuse() has to close the one kept.
    int fds = 0;
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        // With a 16-byte header, one descriptor gives a cmsg_len of 20 and (20 - 16) / 4 = 1.
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i, ++fds) {
            int passed;
            std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof passed);
            if (fds == 0)
                fd = passed;
            else
                ::close(passed);
        }
    }
    auto refuse = [&](const std::string &why) {
        if (fd >= 0) ::close(fd);
        fd = -1;
        return lost(why);
    };
    if (got == 0) return refuse("the plug-in helper stopped (the plug-in crashed?)");
    if (got < 0) return refuse("the plug-in helper cannot be reached");
    if ((msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || fds > 1) return refuse("the plug-in helper answered nonsense");
    uint32_t answered = 0;
    if (static_cast<size_t>(got) >= spi_wire::kNumberBytes) std::memcpy(&answered, answer.data(), sizeof answered);
    // A forged packet, or an answer to an earlier request: the plug-in speaks on the helper's socket.
    if (static_cast<size_t>(got) < spi_wire::kNumberBytes || answered != number)
        return refuse("the plug-in helper answered out of turn");
    // A second packet makes the first doubtful even under the right number, so neither is used.
    if (packetWaiting(socket_)) return refuse("the plug-in helper answered unasked");
    answer.resize(static_cast<size_t>(got));
    // Taking the number off lets a Reader start at the first field; a packet of the number alone
    // becomes an empty answer.
    answer.erase(answer.begin(), answer.begin() + spi_wire::kNumberBytes);
    return true;
}

}  // namespace qm::imaging
