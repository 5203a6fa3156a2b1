/*
 * Builds the what() text of a playback failure as UTF-8, which message() decodes back.
 */
#include "music/mp3_playback.h"

namespace qm {

namespace {

std::string errorText(int number, const QString &text) {
    // Text of nothing but whitespace counts as none.
    const QString shown = text.trimmed().isEmpty() ? QStringLiteral("原因不明のエラー") : text;
    return QStringLiteral("%1 - %2").arg(number).arg(shown).toStdString();
}

}  // namespace

Mp3PlaybackError::Mp3PlaybackError(int number, const QString &text)
    : std::runtime_error(errorText(number, text)), number_(number) {}

}  // namespace qm
