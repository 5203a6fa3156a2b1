#pragma once
// The seventeen pages of the settings dialog, in the order of its page tree.

#include "settingsdialog/ui/setting_page.h"

#include <QList>

namespace qm::settingsdialog {

SettingPage *MakeBasicPage(const PageContext &context);         // 基本設定
SettingPage *MakeFileTypePage(const PageContext &context);      // ファイルの関連付け
SettingPage *MakeImageShowPage(const PageContext &context);     // イメージの表示
SettingPage *MakePluginPage(const PageContext &context);        // Susieプラグイン
SettingPage *MakeAlbumShowPage(const PageContext &context);     // アルバムの表示
SettingPage *MakeCommentPage(const PageContext &context);       // コメントの表示
SettingPage *MakeSlideShowPage(const PageContext &context);     // スライドショー
SettingPage *MakeSlideSettingPage(const PageContext &context);  // スライド設定
SettingPage *MakeBgmPage(const PageContext &context);           // BGMの設定
SettingPage *MakeMakeAlbumPage(const PageContext &context);     // アルバムファイルの作成
SettingPage *MakeProgramsPage(const PageContext &context);      // 起動ソフトウェア登録
SettingPage *MakeThumbModePage(const PageContext &context);     // サムネイルモード
SettingPage *MakeWallpaperPage(const PageContext &context);     // 壁紙の設定
SettingPage *MakeExplorerPage(const PageContext &context);      // エクスプローラモード
SettingPage *MakeArchivePage(const PageContext &context);       // 圧縮・解凍
SettingPage *MakeCachePage(const PageContext &context);         // イメージキャッシュシステム
SettingPage *MakeCacheMakePage(const PageContext &context);     // キャッシュ作成設定

}  // namespace qm::settingsdialog
