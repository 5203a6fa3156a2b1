/*
 * Converts text between CP932 bytes and QString through iconv, with UTF-8 as the step between.
 * Pure ASCII skips iconv in both directions. Everything else goes through one convert loop that
 * stops at the first sequence it cannot take: decoding puts U+FFFD there and goes on, encoding
 * gives up as a whole, and the fallback encoder then retries one character at a time.
 */
#include "base/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace qm::cp932 {
namespace {

// iconv descriptors are not thread-safe; each thread keeps its own pair.
class Converter {
public:
    Converter(const char *to, const char *from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(handle_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // Puts the descriptor back in its initial state, so nothing from an earlier call that stopped
    // midway carries over.
    void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as possible; returns the number of input bytes used.
    size_t convert(const char *in, size_t inLen, std::string &out, bool &invalid) {
        reset();
        invalid = false;
        char *src = const_cast<char *>(in);
        size_t left = inLen;
        char buffer[1024];
        while (left > 0) {
            char *dst = buffer;
            size_t room = sizeof buffer;
            size_t rc = iconv(handle_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc == static_cast<size_t>(-1)) {
                // A full buffer only means another round: its content is already appended, and src
                // and left have moved on.
                if (errno == E2BIG) continue;
                invalid = true;  // EILSEQ or EINVAL (truncated sequence)
                break;
            }
        }
        // Called without input, iconv writes out whatever it still needs to end in the initial
        // state.
        char *dst = buffer;
        size_t room = sizeof buffer;
        iconv(handle_, nullptr, nullptr, &dst, &room);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return inLen - left;
    }

private:
    iconv_t handle_;
};

Converter &decoder() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter &encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

bool isAscii(const QByteArray &bytes) {
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

}  // namespace

QString decode(const QByteArray &bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    std::string utf8;
    const char *p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        bool invalid = false;
        size_t used = decoder().convert(p, left, utf8, invalid);
        p += used;
        left -= used;
        // For "A" followed by a lone 0x81, convert uses one byte and stops; the mark then replaces
        // 0x81 and left reaches 0.
        if (invalid && left > 0) {
            utf8 += "\xEF\xBF\xBD";  // U+FFFD for the offending byte
            ++p;
            --left;
        }
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool tryEncode(const QString &text, QByteArray &out) {
    out.clear();
    const QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8)) {
        out = utf8;
        return true;
    }
    std::string result;
    bool invalid = false;
    encoder().convert(utf8.constData(), static_cast<size_t>(utf8.size()), result, invalid);
    // What was converted before the failure sits in result and is dropped, so out stays empty.
    if (invalid) return false;
    out = QByteArray(result.data(), static_cast<qsizetype>(result.size()));
    return true;
}

bool canEncode(const QString &text) {
    QByteArray ignored;
    return tryEncode(text, ignored);
}

QByteArray encodeWithFallback(const QString &text, const std::function<QByteArray(char32_t)> &fallback) {
    QByteArray out;
    if (tryEncode(text, out)) return out;
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is tried as one character: U+1F600 takes two QChars, the fallback gets
        // 0x1F600 once, and i moves on by two.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        QByteArray piece;
        if (tryEncode(text.mid(i, pair ? 2 : 1), piece))
            out += piece;
        else
            out += fallback(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode());
        if (pair) ++i;
    }
    return out;
}

QByteArray encodeLossy(const QString &text) {
    return encodeWithFallback(text, [](char32_t) { return QByteArray("?"); });
}

}  // namespace qm::cp932
