#pragma once
// Vetting a plug-in file before dlopen sees it: dlopen maps the file's
// segments, so a truncated file faults (SIGBUS) inside the loader, and
// opening a FIFO blocks for ever. Plain C++, shared by the viewer and the
// helper.

#include <string>

namespace qm {

// True when `path` (links followed) is a regular file holding a shared
// object of this machine whose ELF header, program headers and segments all
// lie inside the file; else false with the reason. Never blocks on a FIFO
// or device: the file is opened non-blocking and its kind checked first.
bool CheckPluginFile(const std::string &path, std::string *error = nullptr);

}  // namespace qm
