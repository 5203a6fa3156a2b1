#pragma once
// Edits are not dropped unasked: before the shown picture is left (the
// window closes, a page move, a mode change, another file opened) a picture
// with unsaved edits asks whether to save it first.

#include <functional>

class QWidget;

namespace qm::app {

class ModeViews;
struct WindowState;

inline constexpr const char16_t kUnsavedEditsMessage[] = u"画像が変更されています。保存しますか？";

class UnsavedEdits {
public:
    // "はい": save, then go on; "いいえ": go on without saving; "キャンセル": stay.
    enum class Answer { Save, Discard, Stay };
    using Question = std::function<Answer()>;
    // Saves the shown picture; false when nothing was saved (a failure or a cancelled dialog).
    using Saver = std::function<bool()>;

    // `window` is the parent of the question.
    UnsavedEdits(QWidget &window, const WindowState &state, const ModeViews &views);

    // How the question is put (tests answer it themselves).
    void setQuestion(Question question) { question_ = std::move(question); }
    void setSaver(Saver saver) { saver_ = std::move(saver); }

    // True when the shown picture may be left: it holds no unsaved edits, the user lets them go,
    // or they were saved.
    bool mayLeavePicture();

private:
    Answer ask() const;

    QWidget &window_;
    const WindowState &state_;
    const ModeViews &views_;
    Question question_;
    Saver saver_;
};

}  // namespace qm::app
