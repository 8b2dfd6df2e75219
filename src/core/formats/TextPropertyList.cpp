/*
 * Turns the old text form of a property list into a QVariant tree. The entry point checks the
 * size, drops a byte order mark, decodes UTF-8 and hands the text to a recursive-descent reader,
 * whose methods share one position and one first-error flag. Containers call back into the general
 * value method for their items, so nesting depth is counted in one place. Bare words and quoted
 * strings both become QString, so 42 stays the text "42". A separate check on the raw bytes tells
 * this form from XML.
 */
#include "core/formats/TextPropertyList.h"

#include "core/base/Errors.h"
#include "core/formats/PropertyList.h"

#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cctype>

namespace velmora::TextPropertyList {
namespace {

// The UTF-8 byte order mark; its three bytes are what both users slice off.
constexpr char kBom[] = "\xEF\xBB\xBF";

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_' || u == u'$' || u == u'+' || u == u'/' || u == u':' || u == u'.' || u == u'-';
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

/// A recursive-descent reader over the decoded text. Each step either
/// advances or records the first error; the depth of the value being read
/// is passed down so nesting stays within `PropertyList::kMaxDepth`.
class Reader {
public:
    explicit Reader(QStringView text) : text_(text) {}

    // Reads exactly one value, with white space and comments allowed around it.
    std::optional<QVariant> document() {
        skipSpace();
        std::optional<QVariant> value = this->value(0);
        if (!value)
            return std::nullopt;
        skipSpace();
        // An unclosed comment after the value moves the position to the end, so without this test
        // the input would pass as complete.
        if (failed_)
            return std::nullopt;
        if (pos_ < text_.size())
            return fail(QStringLiteral("Unexpected text after the value."));
        return value;
    }

    QString error() const { return error_; }

private:
    std::optional<QVariant> fail(const QString& text) {
        if (!failed_) {
            failed_ = true;
            const qsizetype at = std::min(pos_, text_.size());
            const auto line = text_.first(at).count(u'\n') + 1;
            error_ = QStringLiteral("Line %1: %2").arg(line).arg(text);
        }
        return std::nullopt;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // Gives a null character at the end, so a test for a delimiter simply fails there. A U+0000 in
    // the input looks the same, which is why the end itself is tested with atEnd.
    QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }

    /// Skips white space and both kinds of comment; an unclosed block
    /// comment is an error.
    void skipSpace() {
        while (!atEnd()) {
            if (isSpace(peek())) {
                ++pos_;
            } else if (text_.mid(pos_).startsWith(u"//")) {
                while (!atEnd() && peek() != u'\n')
                    ++pos_;
            } else if (text_.mid(pos_).startsWith(u"/*")) {
                const qsizetype close = text_.indexOf(u"*/", pos_ + 2);
                if (close < 0) {
                    fail(QStringLiteral("A comment is not closed."));
                    pos_ = text_.size();
                    return;
                }
                pos_ = close + 2;
            } else {
                return;
            }
        }
    }

    // Picks the reader by the first character; white space must already be skipped. The outermost
    // value has depth 0 and each container adds 1, so a value inside 256 containers is still read
    // and one inside 257 is refused. This bounds the recursion on the call stack.
    std::optional<QVariant> value(int depth) {
        if (depth > PropertyList::kMaxDepth)
            return fail(QStringLiteral("The values are nested too deeply."));
        if (atEnd())
            return fail(QStringLiteral("A value is missing."));
        const QChar c = peek();
        if (c == u'(')
            return array(depth);
        if (c == u'{')
            return dictionary(depth);
        if (c == u'<')
            return data();
        if (c == u'"' || c == u'\'' || isWordChar(c)) {
            if (auto s = string())
                return QVariant(*s);
            return std::nullopt;
        }
        return fail(QStringLiteral("Unexpected character “%1”.").arg(c));
    }

    // Reads items separated by commas. "()" gives an empty list and a trailing comma, as in
    // "(a,)", is accepted, but "(,)" fails because a comma cannot start a value.
    std::optional<QVariant> array(int depth) {
        ++pos_; // (
        QVariantList list;
        skipSpace();
        while (!failed_ && peek() != u')') {
            if (atEnd())
                return fail(QStringLiteral("A list is not closed."));
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
            skipSpace();
            if (atEnd())
                return fail(QStringLiteral("A list is not closed."));
            if (peek() == u',') {
                ++pos_;
                skipSpace();
            } else if (peek() != u')') {
                return fail(QStringLiteral("Expected “,” or “)” in a list."));
            }
        }
        // The loop also ends when skipSpace hits an unclosed comment; the list must not be
        // returned then, nor the position moved past the end.
        if (failed_)
            return std::nullopt;
        ++pos_; // )
        return QVariant(list);
    }

    // Reads entries such as "{a = 1; b = 2;}", where the last one needs its ";" too. Keys come out
    // sorted, since QVariantMap does not keep the input order.
    std::optional<QVariant> dictionary(int depth) {
        ++pos_; // {
        QVariantMap map;
        skipSpace();
        while (!failed_ && peek() != u'}') {
            if (atEnd())
                return fail(QStringLiteral("A dictionary is not closed."));
            const QChar c = peek();
            if (c != u'"' && c != u'\'' && !isWordChar(c))
                return fail(QStringLiteral("A dictionary key must be a string."));
            const auto key = string();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (peek() != u'=')
                return fail(QStringLiteral("Expected “=” after a key."));
            ++pos_;
            skipSpace();
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            skipSpace();
            if (peek() != u';')
                return fail(QStringLiteral("Expected “;” after a value."));
            ++pos_;
            // A repeated key replaces the earlier value: "{a=1;a=2;}" leaves only "2".
            map.insert(*key, std::move(*item));
            skipSpace();
        }
        if (failed_)
            return std::nullopt;
        ++pos_; // }
        return QVariant(map);
    }

    // Reads hex digits in pairs, with white space allowed even inside a pair: "<0 F>" is the
    // single byte 0x0F, and "<>" is empty data. Comments are not recognised here.
    std::optional<QVariant> data() {
        ++pos_; // <
        QByteArray bytes;
        // The first digit of an unfinished pair, or -1 when the next digit starts a new byte.
        int high = -1;
        while (true) {
            if (atEnd())
                return fail(QStringLiteral("A data value is not closed."));
            const QChar c = peek();
            ++pos_;
            if (c == u'>')
                break;
            if (isSpace(c))
                continue;
            const int digit = hexValue(c);
            if (digit < 0)
                return fail(
                    QStringLiteral("A data value holds “%1”, which is not a hex digit.").arg(c));
            if (high < 0) {
                high = digit;
            } else {
                // For "A5", high is 10 and digit is 5, so the byte is 10 * 16 + 5 = 165.
                bytes.append(char(high << 4 | digit));
                high = -1;
            }
        }
        if (high >= 0)
            return fail(QStringLiteral("A data value has an odd number of hex digits."));
        return QVariant(bytes);
    }

    // Reads a bare word or a quoted string. Callers first check that the next character is a quote
    // or a word character, so a bare word is never empty.
    std::optional<QString> string() {
        const QChar open = peek();
        if (open != u'"' && open != u'\'') {
            const qsizetype start = pos_;
            while (!atEnd() && isWordChar(peek()))
                ++pos_;
            return text_.mid(start, pos_ - start).toString();
        }
        ++pos_;
        QString out;
        while (true) {
            if (atEnd()) {
                fail(QStringLiteral("A quoted string is not closed."));
                return std::nullopt;
            }
            const QChar c = text_[pos_++];
            // Only the quote that opened the string ends it; the other kind is ordinary text.
            if (c == open)
                break;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd()) {
                fail(QStringLiteral("A quoted string is not closed."));
                return std::nullopt;
            }
            const QChar e = text_[pos_++];
            switch (e.unicode()) {
            case u'a':
                out.append(QChar(0x07));
                break;
            case u'b':
                out.append(QChar(0x08));
                break;
            case u'f':
                out.append(QChar(0x0C));
                break;
            case u'n':
                out.append(QChar(0x0A));
                break;
            case u'r':
                out.append(QChar(0x0D));
                break;
            case u't':
                out.append(QChar(0x09));
                break;
            case u'v':
                out.append(QChar(0x0B));
                break;
            case u'U': {
                // One to four hex digits: a UTF-16 unit (pairs are checked below).
                int unit = 0;
                int digits = 0;
                // Stops after four digits, so "\U00e99" is U+00E9 followed by the character 9.
                while (digits < 4 && !atEnd() && hexValue(peek()) >= 0) {
                    unit = unit * 16 + hexValue(peek());
                    ++pos_;
                    ++digits;
                }
                if (digits == 0) {
                    fail(QStringLiteral("“\\U” is not followed by hex digits."));
                    return std::nullopt;
                }
                out.append(QChar(char16_t(unit)));
                break;
            }
            default:
                // Takes up to three octal digits: "\101" goes 1, 8, 65 and gives "A". The largest
                // accepted is "\377", 255; "\400" is 256 and is refused.
                if (e >= u'0' && e <= u'7') {
                    int value = e.unicode() - u'0';
                    for (int i = 0; i < 2 && !atEnd() && peek() >= u'0' && peek() <= u'7'; ++i)
                        value = value * 8 + (text_[pos_++].unicode() - u'0');
                    if (value > 0xFF) {
                        fail(QStringLiteral("An octal escape is larger than one byte."));
                        return std::nullopt;
                    }
                    out.append(QChar(char16_t(value)));
                } else {
                    // Any other escaped character stands for itself, which is how quotes and
                    // backslashes get into a string.
                    out.append(e);
                }
            }
        }
        // Checked on the finished string, because a valid pair may come from two separate "\U"
        // escapes.
        if (!QStringView(out).isValidUtf16()) {
            fail(QStringLiteral("A quoted string holds half of a surrogate pair."));
            return std::nullopt;
        }
        return out;
    }

    // Only a view: the decoded text must outlive the reader.
    QStringView text_;
    qsizetype pos_ = 0;
    bool failed_ = false;
    QString error_;
};

} // namespace

// Accepts whatever does not start with "<" after the mark and white space, including empty input,
// so a true result does not prove that the text parses. A leading "<" may open XML or a data
// value: "<0fbd>" is accepted, while "<plist>" is refused at "p".
bool looksLikeText(const QByteArray& data) {
    QByteArrayView view(data);
    if (view.startsWith(kBom))
        view = view.sliced(3);
    const QByteArrayView trimmed = view.trimmed();
    if (!trimmed.startsWith('<'))
        return true;
    // "<" followed only by hex digits and white space up to a final ">".
    for (qsizetype i = 1; i < trimmed.size(); ++i) {
        // The character tests below are undefined for negative values, which a plain char can hold
        // for bytes above 0x7F.
        const auto c = static_cast<unsigned char>(trimmed[i]);
        if (c == '>')
            return i == trimmed.size() - 1;
        if (!std::isxdigit(c) && !std::isspace(c))
            return false;
    }
    return false;
}

// Writes to error only on failure. Input of exactly kMaxBytes is still accepted.
std::optional<QVariant> parse(const QByteArray& data, QString* error) {
    if (data.size() > PropertyList::kMaxBytes) {
        setError(error, QStringLiteral("The property list is too large."));
        return std::nullopt;
    }
    QByteArrayView bytes(data);
    if (bytes.startsWith(kBom))
        bytes = bytes.sliced(3);
    // Stateless makes a sequence cut off at the end of the input an error instead of being held
    // back for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        setError(error, QStringLiteral("The property list is not UTF-8 text."));
        return std::nullopt;
    }
    // Gives blank input its own message; input with nothing but comments gets past this and fails
    // in the reader as a missing value.
    if (QStringView(text).trimmed().isEmpty()) {
        setError(error, QStringLiteral("The property list is empty."));
        return std::nullopt;
    }
    Reader reader(text);
    auto value = reader.document();
    if (!value)
        setError(error, reader.error());
    return value;
}

} // namespace velmora::TextPropertyList
