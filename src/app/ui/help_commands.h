#pragma once
// The help menu's commands: the help file, the maker's web page and the
// About box.

#include <functional>

class QUrl;
class QWidget;

namespace qm::app {

struct ViewerContext;

class HelpCommands {
public:
    // How files and web pages are opened with the desktop (tests watch it); false when nothing opened it.
    using UrlOpener = std::function<bool(const QUrl &url)>;

    // `window` is the parent of the boxes; its title and icon are theirs.
    HelpCommands(QWidget &window, const ViewerContext &context);

    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    void showHelp();
    void openWebPage();  // the address in "web_page": a path below the program folder or a URL
    void about();

private:
    // Opens `url` with the desktop; false when nothing opened it (no launcher installed).
    bool openWithDesktop(const QUrl &url);

    QWidget &window_;
    const ViewerContext &context_;
    UrlOpener urlOpener_;
};

}  // namespace qm::app
