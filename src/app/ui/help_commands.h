#pragma once
// The help menu's commands: the help file, the maker's web page and the
// About box.

#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace qm::app {

struct ViewerContext;

class HelpCommands {
public:
    // How files and web pages are opened with the desktop (tests watch it): `done` is told later
    // whether anything opened `url`.
    using UrlOpener = std::function<void(const QUrl &url, std::function<void(bool opened)> done)>;

    // `window` is the parent of the boxes; its title and icon are theirs.
    HelpCommands(QWidget &window, const ViewerContext &context);

    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
    void showHelp();
    void openWebPage();  // the address in "web_page": a path below the program folder or a URL
    void about();

private:
    // Opens `url` with the desktop; when nothing opened it (no launcher, no browser), `failed` shows
    // where to find it instead. The launcher's answer comes later: the window goes on meanwhile.
    void openWithDesktop(const QUrl &url, const QString &failed);

    QWidget &window_;
    const ViewerContext &context_;
    UrlOpener urlOpener_;
};

}  // namespace qm::app
