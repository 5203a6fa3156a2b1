#pragma once
// Hooks the benchmarks in bench/ use to time the real window, switched on
// by the environment; without those variables nothing is installed.
//   QUILLMERE_QUIT_AFTER_FIRST_FRAME=1      reports the first painted picture's size and ends at once;
//   QUILLMERE_QUIT_AFTER_FIRST_FRAME=whole  ends once the whole picture (not a quick copy) is painted;
//   QUILLMERE_QUIT_AFTER_THUMBNAIL_PAGE=1   reports how many cells the folder panel's page holds and
//                                           ends once its first page is wholly drawn;
//   QUILLMERE_PAGING_PROBE=1                reports each key the window receives and each new picture
//                                           painted, on the wall clock, for bench/paging.sh.

class QWidget;

namespace qm {
class TZekImagePanel;
}
namespace qm::view {
class TZekImageArea;
}

namespace qm::app {

void InstallTimingProbes(QWidget *window, view::TZekImageArea *area, TZekImagePanel *folderPanel);

}  // namespace qm::app
