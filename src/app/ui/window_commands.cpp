// The window's commands, one row each, in the order of the main menus: what
// each does and where it shows.

#include "app/ui/main_window.h"

#include "app/shell/command_states.h"
#include "view/effect_filters.h"

namespace qm::app {
using namespace shell;

// Each row is an aggregate with named fields: fields left out keep the defaults of CommandRow, and
// those given must follow its declaration order or the code does not compile. Names are keys, not
// just labels. WindowLayout::applyBars looks up SetMenuBar, SetMenuArea, SetTitleArea and
// SetStatusBar, and the RectMode handler asks for its own check mark by name, so a renamed row
// must be renamed there too. The same goes for the button name btnPrev, before which
// WindowLayout::buildMenuArea puts the page-number box. The handlers hold pointers and references
// into the window and must not run after it is gone.
std::vector<CommandRow> TQuillmereViewerForm::commandRows() {
    // A part's command: `method` of `part`, which lives as long as the window.
    const auto call = [](auto &part, auto method) {
        // `part` is itself a reference, so capturing it by reference binds to the window's member,
        // not to the parameter, and stays valid after this lambda returns. A copy would run the
        // command on a separate object. `method` is a local pointer and has to be copied. So
        // call(files_, &FileCommands::reload) yields a function that runs files_.reload(). The
        // method must take no arguments, since default arguments do not work through a member
        // pointer; a returned value is dropped.
        return std::function<void()>([&part, method] { (part.*method)(); });
    };
    const auto filter = [this](view::EffectFilter kind) {
        // `kind` is copied because the parameter is gone by the time the command runs, while
        // pictures_ is reached through `this`. The filter rows thus share runFilter and differ
        // only in the value they carry: FilterSepia calls
        // pictures_.runFilter(EffectFilter::Sepia). A further filter needs a row with its own
        // value and .menu = M::Filters, the menu that the kFilterMenu row opens.
        return std::function<void()>([this, kind] { pictures_.runFilter(kind); });
    };
    const auto enter = [this](TDisplayMode mode) {
        // The target mode is fixed in the row, whatever mode the window is in when the command
        // runs: ProcChangeModeThumb asks for dmThumbnail each time. ProcChangeMode differs in that
        // it calls NextMode, which is given no target. Rows exist for the image, thumbnail and
        // explorer modes; the album modes have none here.
        return std::function<void()>([this, mode] { modes_.ChangeMode(mode); });
    };
    const auto page = [this](PageMove move) {
        // The four page rows go through the same MovePage, so what holds for a page move is kept
        // in one place and not in the table. The row carries only the direction, for example
        // PageMove::Previous for ProcPrevPage, and no page number, so nothing here goes stale when
        // another file is opened.
        return std::function<void()>([this, move] { navigation_.MovePage(move); });
    };
    const auto bar = [this](bool TModeLayout::*flag) {
        // `flag` points to a member of TModeLayout, not to a value in one record. Which record
        // changes is settled when the command runs: toggleBar takes that of the current mode. In
        // dmThumbnail, SetMenuBar flips MenuBar in thumbLayout_ and leaves the other modes alone,
        // while dmImage and dmAlbumPage share one record. toggleBar then sets the bars and all
        // four check marks from the record, so the record decides and not the menu item, and fits
        // the window again. A mode without a record changes nothing.
        return std::function<void()>([this, flag] { layout_.toggleBar(flag); });
    };
    using M = MainMenu;
    using P = PopupGroup;
    using view::EffectFilter;
    // A row with .opens stands for a submenu and has no handler; the rows that name the same menu
    // in .menu belong to it, as the filter rows do with M::Filters. .enabledAlso is a function and
    // not a value, so ProcRollBack asks views_.canRollBack() afresh at each call. Buttons placed
    // in FolderTitle or AlbumTitle, those of ParentFolder and SetAlbumBgm, are first hidden by
    // WindowLayout::buildMenuArea and later moved into their panels by TitleArea::build.
    return {
        {.name = u"FileOpen", .caption = u"ファイルを開く(&O)", .handler = call(files_, &FileCommands::fileOpen),
         .menu = M::File, .statusTip = u"新規ファイルを開きます", .button = {0, u"btnFileOpen", u"ファイルを開く"}},
        {.name = u"Reload", .caption = u"再読込み(&R)", .handler = call(files_, &FileCommands::reload), .menu = M::File,
         .popup = P::Picture},
        {.name = u"ProcSave", .caption = u"上書き保存(&V)", .handler = call(files_, &FileCommands::saveOver),
         .menu = M::File},
        {.name = u"ProcSaveRename", .caption = u"名前をつけて保存(&S)", .handler = call(files_, &FileCommands::saveAs),
         .menu = M::File, .button = {3, u"btnSaveFile", u"名前をつけて保存", ButtonPlace::MenuArea, false}},
        {.name = u"ProcCopy", .caption = u"コピー(&C)", .handler = call(files_, &FileCommands::copyFile),
         .menu = M::File, .separatorBefore = true},
        {.name = u"ProcRename", .caption = u"名前を変更(&N)", .handler = call(files_, &FileCommands::renameFile),
         .menu = M::File},
        {.name = u"ProcDelete", .caption = u"削除(&D)", .handler = call(files_, &FileCommands::deleteFile),
         .menu = M::File, .button = {4, u"btnDeleteFile", u"このファイルを削除", ButtonPlace::MenuArea, false}},
        {.name = u"ShowImageInfo", .caption = u"イメージ情報(&I)",
         .handler = call(files_, &FileCommands::showImageInfo), .menu = M::File, .separatorBefore = true},
        {.name = u"MakeContactSheet", .caption = u"コンタクトシートを作成(&C)", .menu = M::File, .popup = P::Tools},
        {.name = u"SetPrint", .caption = u"印刷(&P)", .menu = M::File},
        {.name = u"SetIndexPrint", .caption = u"インデックス印刷(&I)", .menu = M::File},
        {.name = u"ProcMakeAlbum", .caption = u"アルバムファイルの作成(&A)", .menu = M::File, .separatorBefore = true,
         .popup = P::Album},
        {.name = u"ProcAlbumItemExp", .caption = u"アルバムアイテム一括保存(&B)",
         .handler = call(files_, &FileCommands::albumItemExp), .menu = M::File, .popup = P::Album},
        {.name = u"SetAlbumBgm", .caption = u"BGMの設定(&B)", .handler = call(files_, &FileCommands::setAlbumBgm),
         .menu = M::File, .button = {13, u"btnAlbumBgm", u"BGMの設定", ButtonPlace::AlbumTitle, false}},
        {.name = u"mnuRecentFolder", .caption = u"最近開いたフォルダ", .menu = M::File, .separatorBefore = true,
         .opens = M::RecentFolders},
        {.name = u"mnuExecSoft", .caption = u"設定したソフトを開く", .menu = M::File, .opens = M::Programs},
        {.name = u"SelfClose", .caption = u"終了(&X)", .handler = [this] { close(); }, .menu = M::File,
         .separatorBefore = true, .popup = P::Exit},

        {.name = u"ProcRollBack", .caption = u"元に戻す(&R)", .handler = call(pictures_, &PictureCommands::rollback),
         .menu = M::Image, .popup = P::Undo, .enabledAlso = [this] { return views_.canRollBack(); }},
        {.name = u"RectMode", .caption = u"範囲選択モード(&U)",
         .handler = [this] { pictures_.setRectMode(commands_.isChecked(QStringLiteral("RectMode"))); },
         .menu = M::Image, .popup = P::Picture, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Space), .checkable = true},
        {.name = u"ProcLeftRotate", .caption = u"左回転(&L)", .handler = call(pictures_, &PictureCommands::rotateLeft),
         .menu = M::Image, .separatorBefore = true, .popup = P::Turn},
        {.name = u"ProcRightRotate", .caption = u"右回転(&R)",
         .handler = call(pictures_, &PictureCommands::rotateRight), .menu = M::Image, .popup = P::Turn},
        {.name = u"ProcCustomRotate", .caption = u"角度を指定して回転(&R)",
         .handler = call(pictures_, &PictureCommands::customRotate), .menu = M::Image, .popup = P::Turn},
        {.name = u"ProcRotateMirror", .caption = u"ミラー反転(&M)",
         .handler = call(pictures_, &PictureCommands::mirror), .menu = M::Image, .popup = P::Turn},
        {.name = u"ProcRotateTopBottom", .caption = u"上下反転(&U)", .handler = call(pictures_, &PictureCommands::flip),
         .menu = M::Image, .popup = P::Turn},
        {.name = kFilterMenu, .caption = u"イメージフィルタ", .menu = M::Image, .opens = M::Filters},
        {.name = u"FilterBlur", .caption = u"ぼかし(&B)", .handler = filter(EffectFilter::Blur), .menu = M::Filters},
        {.name = u"FilterMonochrome", .caption = u"モノクロ(&M)", .handler = filter(EffectFilter::Monochrome),
         .menu = M::Filters},
        {.name = u"FilterSepia", .caption = u"セピア調(&S)", .handler = filter(EffectFilter::Sepia),
         .menu = M::Filters},
        {.name = u"FilterMosaic", .caption = u"モザイク(&Z)", .handler = filter(EffectFilter::Mosaic),
         .menu = M::Filters},
        {.name = u"FilterNega", .caption = u"ネガ(&N)", .handler = filter(EffectFilter::Negative), .menu = M::Filters},
        {.name = u"FilterGizaMosaic", .caption = u"ギザギザモザイク(&G)", .handler = filter(EffectFilter::GizaMosaic),
         .menu = M::Filters},
        {.name = u"FilterBright", .caption = u"ブライト(&B)", .handler = filter(EffectFilter::Bright),
         .menu = M::Filters},
        {.name = u"SetImageFilter", .caption = u"イメージフィルタ設定(&F)",
         .handler = call(pictures_, &PictureCommands::filterSettings), .menu = M::Filters, .separatorBefore = true},
        {.name = u"ProcDrawText", .caption = u"テキストの挿入(&T)",
         .handler = call(pictures_, &PictureCommands::drawText), .menu = M::Image, .popup = P::Text},

        {.name = u"SetStayOnTop", .caption = u"常に手前に表示(&A)", .handler = [this] { toggleStayOnTop(); },
         .menu = M::Options, .checkable = true},
        {.name = u"ProcMinimize", .caption = u"最小化する(&Z)", .handler = [this] { showMinimized(); },
         .menu = M::Options},
        {.name = u"SlideShow", .caption = u"スライドショー(&S)", .menu = M::Options, .popup = P::Tools,
         .button = {2, u"btnSlideShow", u"スライドショー", ButtonPlace::MenuArea, false}},
        {.name = u"SystemSetting", .caption = u"クイルミアビュアーの設定(&C)", .menu = M::Options, .popup = P::Tools},

        {.name = u"ProcChangeMode", .caption = u"次のモードに変更(&M)",
         .handler = call(modes_, &ModeController::NextMode), .menu = M::View, .popup = P::ModeChange,
         .button = {1, u"btnChangeMode", u"次のモードへ変更"}},
        {.name = u"ProcChangeModeImage", .caption = u"イメージモードに変更(&I)", .handler = enter(dmImage),
         .menu = M::View, .popup = P::ModeChange},
        {.name = u"ProcChangeModeThumb", .caption = u"サムネイルモードに変更(&T)", .handler = enter(dmThumbnail),
         .menu = M::View, .popup = P::ModeChange},
        {.name = u"ProcChangeModeExproler", .caption = u"エクスプローラモードに変更(&E)", .handler = enter(dmExplorer),
         .menu = M::View, .popup = P::ModeChange},
        {.name = u"SetMenuBar", .caption = u"メニューバー", .handler = bar(&TModeLayout::MenuBar), .menu = M::View,
         .separatorBefore = true, .popup = P::Bars, .checkable = true},
        {.name = u"SetMenuArea", .caption = u"メニューボタンエリア", .handler = bar(&TModeLayout::MenuArea),
         .menu = M::View, .popup = P::Bars, .checkable = true},
        {.name = u"SetTitleArea", .caption = u"タイトルエリア", .handler = bar(&TModeLayout::TitleArea),
         .menu = M::View, .popup = P::Bars, .checkable = true},
        {.name = u"SetStatusBar", .caption = u"ステータスバー", .handler = bar(&TModeLayout::StatusBar),
         .menu = M::View, .popup = P::Bars, .checkable = true},
        // The keypad's + and − reach the zoom too: a keypad key that matches nothing is tried as the plain key.
        {.name = u"FilterZoomIn", .caption = u"ズームイン(&I)", .handler = call(pictures_, &PictureCommands::zoomIn),
         .menu = M::View, .separatorBefore = true, .popup = P::Zoom, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Plus),
         .button = {5, u"btnZoomIn", u"ズームイン"}},
        {.name = u"FilterZoomOut", .caption = u"ズームアウト(&O)",
         .handler = call(pictures_, &PictureCommands::zoomOut), .menu = M::View, .popup = P::Zoom,
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Minus), .button = {6, u"btnZoomOut", u"ズームアウト"}},
        {.name = u"ProcOrgSize", .caption = u"オリジナルサイズで表示(&O)",
         .handler = call(pictures_, &PictureCommands::orgSize), .menu = M::View, .popup = P::Zoom,
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_0), .button = {7, u"btnOrgSize", u"オリジナルサイズで表示"}},
        {.name = u"ProcFitWindow", .caption = u"ウインドウサイズに合わせて表示(&F)",
         .handler = call(pictures_, &PictureCommands::fitWindow), .menu = M::View, .popup = P::Zoom,
         .button = {8, u"btnFitWindow", u"ウインドウサイズで表示"}},
        {.name = u"ProcFirstPage", .caption = u"最初のページ(&F)", .handler = page(PageMove::First), .menu = M::View,
         .separatorBefore = true, .popup = P::Pages},
        {.name = u"ProcPrevPage", .caption = u"前のページ(&P)", .handler = page(PageMove::Previous), .menu = M::View,
         .popup = P::Pages, .button = {9, u"btnPrev", u"前のページ"}},
        {.name = u"ProcNextPage", .caption = u"次のページ(&N)", .handler = page(PageMove::Next), .menu = M::View,
         .popup = P::Pages, .button = {10, u"btnNext", u"次のページ"}},
        {.name = u"ProcLastPage", .caption = u"最後のページ(&L)", .handler = page(PageMove::Last), .menu = M::View,
         .popup = P::Pages},

        {.name = u"ProcHelp", .caption = u"ヘルプ(&H)", .handler = call(help_, &HelpCommands::showHelp),
         .menu = M::Help},
        {.name = u"ProcToStudioZek", .caption = u"スタジオゼク・オフィシャルウェブサイト(&S)",
         .handler = call(help_, &HelpCommands::openWebPage), .menu = M::Help},
        {.name = u"AboutQuillmereViewer", .caption = u"クイルミアビュアーについて(&A)",
         .handler = call(help_, &HelpCommands::about), .menu = M::Help,
         .button = {11, u"btnQuillmere", u"クイルミアビュアーについて", ButtonPlace::MenuArea, false}},

        // Only a button: the title area's way up the folder tree.
        {.name = u"ParentFolder", .handler = call(navigation_, &FolderNavigation::ParentFolder),
         .button = {12, u"btnAboveFolder", u"上のフォルダへ移動", ButtonPlace::FolderTitle}},
    };
}

}  // namespace qm::app
