/*
 * Checks a plug-in file by reading its ELF headers through one descriptor, without mapping
 * anything. The tests run in order, each relying on the ones before: file kind, size,
 * identification bytes, header fields, then the program header table. The first one that fails
 * ends the check and supplies the reason.
 */
#include "imaging/plugins/helper/plugin_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qm {
namespace {

#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#else
constexpr int kMachine = -1;  // any: dlopen decides
#endif
constexpr int kMaxProgramHeaders = 256;

bool fail(std::string *error, const std::string &message) {
    if (error) *error = message;
    return false;
}

// Reads exactly `n` bytes or fails. A short read continues where it stopped; end of file counts as
// failure, which covers a file that shrinks after its size was taken.
bool readAt(int fd, void *to, size_t n, off_t at) {
    auto *p = static_cast<char *>(to);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
        at += got;
    }
    return true;
}

bool check(int fd, std::string *error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(error, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail(error, "not a regular file");
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    Elf64_Ehdr h;
    if (size < sizeof h || !readAt(fd, &h, sizeof h, 0)) return fail(error, "not a shared object (too short)");
    if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return fail(error, "not a shared object");
    // The header is used as raw struct memory, so class and byte order must match before any field
    // wider than a byte is read.
    if (h.e_ident[EI_CLASS] != ELFCLASS64 || h.e_ident[EI_DATA] != ELFDATA2LSB)
        return fail(error, "a shared object of another kind of machine");
    if (h.e_type != ET_DYN) return fail(error, "an ELF file but not a shared object");
    if (kMachine >= 0 && h.e_machine != kMachine) return fail(error, "a shared object for another processor");
    // The entry size must equal the struct the table is read into, and the count limit bounds the
    // allocation below.
    if (h.e_phentsize != sizeof(Elf64_Phdr) || h.e_phnum == 0 || h.e_phnum > kMaxProgramHeaders)
        return fail(error, "damaged ELF header");
    const uint64_t tableBytes = uint64_t{h.e_phnum} * sizeof(Elf64_Phdr);
    // The offset is tested first so that the subtraction cannot wrap. With size 1000 and offset
    // 900, two 56-byte headers need 112 bytes but only 100 remain, so the file is refused.
    if (h.e_phoff > size || tableBytes > size - h.e_phoff)
        return fail(error, "program headers beyond the end of the file");
    std::vector<Elf64_Phdr> table(h.e_phnum);
    if (!readAt(fd, table.data(), tableBytes, static_cast<off_t>(h.e_phoff))) return fail(error, "unreadable");
    bool loadable = false;
    for (const Elf64_Phdr &p : table) {
        // Every part the loader may map or read must be backed by the file.
        if (p.p_filesz > 0 && (p.p_offset > size || p.p_filesz > size - p.p_offset))
            return fail(error, "a segment lies beyond the end of the file (truncated?)");
        if (p.p_type == PT_LOAD) loadable = true;
    }
    if (!loadable) return fail(error, "no loadable segment");
    return true;
}

}  // namespace

bool CheckPluginFile(const std::string &path, std::string *error) {
    // O_NOCTTY keeps a terminal device at this path from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(error, std::strerror(errno));
    const bool ok = check(fd, error);
    ::close(fd);
    return ok;
}

}  // namespace qm
