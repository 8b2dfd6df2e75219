#include "core/base/Json.h"

#include "core/base/Errors.h"
#include "core/base/Uuid.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora::Json {
namespace {

// Appends text that needs no escaping: ASCII byte by byte, anything else
// converted to UTF-8 as a whole, so that surrogate pairs (emoji and other
// characters beyond U+FFFF) stay intact.
void appendRun(QByteArray& out, QStringView run, bool ascii) {
    if (run.isEmpty())
        return;
    if (!ascii) {
        out += run.toUtf8();
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + run.size());
    char* p = out.data() + at;
    for (const QChar c : run)
        *p++ = static_cast<char>(c.unicode());
}

void appendString(QByteArray& out, const QString& s) {
    out += '"';
    qsizetype runStart = 0;
    bool ascii = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\') {
            ascii = ascii && u < 0x80;
            continue;
        }
        appendRun(out, QStringView(s).mid(runStart, i - runStart), ascii);
        runStart = i + 1;
        ascii = true;
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            out += "\\u";
            out += QByteArray::number(u, 16).rightJustified(4, '0');
        }
    }
    appendRun(out, QStringView(s).mid(runStart), ascii);
    out += '"';
}

bool appendNumber(QByteArray& out, double d) {
    if (!std::isfinite(d))
        return false;
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) {
        out += QByteArray::number(static_cast<qint64>(d));
    } else {
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return true;
}

// Code-point order of two keys without converting them (UTF-16 order differs
// only where a surrogate meets a unit in U+E000...U+FFFF).
bool keyLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        const bool xs = QChar::isSurrogate(x);
        const bool ys = QChar::isSurrogate(y);
        if (xs != ys)
            return ys; // a surrogate stands for a code point above U+FFFF
        return x < y;
    }
    return a.size() < b.size();
}

bool write(QByteArray& out, const QJsonValue& v, bool pretty, int depth) {
    const auto newline = [&](int level) {
        if (pretty) {
            out += '\n';
            out.append(level * 2, ' ');
        }
    };
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        return true;
    case QJsonValue::Bool:
        out += v.toBool() ? "true" : "false";
        return true;
    case QJsonValue::Double: {
        // 64-bit integers beyond 2^53 keep every digit; through a double they
        // would be rounded and no longer read back as the same integer.
        const double d = v.toDouble();
        const qint64 i = v.toInteger(0);
        if (std::isfinite(d) && std::fabs(d) >= 9007199254740992.0 && i == v.toInteger(1)) {
            out += QByteArray::number(i);
            return true;
        }
        return appendNumber(out, d);
    }
    case QJsonValue::String:
        appendString(out, v.toString());
        return true;
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        if (a.isEmpty()) {
            out += "[]";
            return true;
        }
        out += '[';
        bool first = true;
        for (const QJsonValue& e : a) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            if (!write(out, e, pretty, depth + 1))
                return false;
        }
        newline(depth);
        out += ']';
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.isEmpty()) {
            out += "{}";
            return true;
        }
        // Keys sorted by code point, the order the shared encoder promises.
        std::vector<std::pair<QString, QJsonValue>> members;
        members.reserve(static_cast<size_t>(o.size()));
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            members.emplace_back(it.key(), it.value());
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& x, const auto& y) { return keyLess(x.first, y.first); });
        out += '{';
        bool first = true;
        for (const auto& [key, value] : members) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            appendString(out, key);
            out += pretty ? " : " : ":";
            if (!write(out, value, pretty, depth + 1))
                return false;
        }
        newline(depth);
        out += '}';
        return true;
    }
    }
    return false;
}

QString typeMismatch(const QString& key, const char* expected) {
    return QStringLiteral("Expected %1 for key \"%2\".").arg(QLatin1String(expected), key);
}

} // namespace

std::optional<QByteArray> encodePretty(const QJsonValue& value) {
    QByteArray out;
    if (!write(out, value, true, 0))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> encodeCompact(const QJsonValue& value) {
    QByteArray out;
    if (!write(out, value, false, 0))
        return std::nullopt;
    return out;
}

std::optional<QJsonValue> parse(const QByteArray& data, QString* error) {
    // QJsonDocument only takes an array or object at the top; wrap the text so
    // scalars parse too.
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + data + "]", &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        setError(error, pe.error != QJsonParseError::NoError
                            ? pe.errorString()
                            : QStringLiteral("Not one JSON value."));
        return std::nullopt;
    }
    return doc.array().first();
}

QJsonObject keyedCase(const QString& caseName, const QJsonValue& payload) {
    return QJsonObject{{caseName, QJsonObject{{QStringLiteral("_0"), payload}}}};
}

QJsonObject keyedCaseObject(const QString& caseName, const QJsonObject& members) {
    return QJsonObject{{caseName, members}};
}

std::optional<std::pair<QString, QJsonObject>>
decodeKeyedCase(const QJsonValue& value, const QStringList& cases, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for an enumeration case."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    QString found;
    int count = 0;
    for (const QString& c : cases) {
        if (o.contains(c)) {
            ++count;
            found = c;
        }
    }
    if (count != 1) {
        setError(error, kInvalidKeyCount);
        return std::nullopt;
    }
    const QJsonValue payload = o.value(found);
    if (!payload.isObject()) {
        setError(error, typeMismatch(found, "an object"));
        return std::nullopt;
    }
    return std::make_pair(found, payload.toObject());
}

std::optional<QJsonValue> unlabelledPayload(const QJsonObject& payload) {
    const auto it = payload.constFind(QStringLiteral("_0"));
    if (it == payload.constEnd())
        return std::nullopt;
    return it.value();
}

std::optional<QString> requireString(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isString()) {
        setError(error, typeMismatch(key, "a string"));
        return std::nullopt;
    }
    return v.toString();
}

std::optional<double> requireNumber(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isDouble()) {
        setError(error, typeMismatch(key, "a number"));
        return std::nullopt;
    }
    return v.toDouble();
}

bool isInteger(const QJsonValue& value) {
    // A whole number representable as qint64, read exactly (integers parsed
    // from text keep all 64 bits; a double must have no fractional part).
    return value.isDouble() && value.toInteger(0) == value.toInteger(1);
}

std::optional<qint64> requireInteger(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!isInteger(v)) {
        setError(error, typeMismatch(key, "an integer"));
        return std::nullopt;
    }
    return v.toInteger();
}

std::optional<bool> requireBool(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isBool()) {
        setError(error, typeMismatch(key, "a boolean"));
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<QJsonArray> requireArray(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isArray()) {
        setError(error, typeMismatch(key, "an array"));
        return std::nullopt;
    }
    return v.toArray();
}

std::optional<QJsonObject> requireObject(const QJsonObject& o, const QString& key, QString* error) {
    const QJsonValue v = o.value(key);
    if (!v.isObject()) {
        setError(error, typeMismatch(key, "an object"));
        return std::nullopt;
    }
    return v.toObject();
}

std::optional<QUuid> requireUuid(const QJsonObject& o, const QString& key, QString* error) {
    const auto text = requireString(o, key, error);
    if (!text)
        return std::nullopt;
    const auto id = parseUuid(*text);
    if (!id)
        setError(error, QStringLiteral("Invalid UUID string: %1").arg(*text));
    return id;
}

std::optional<QStringList> requireStringArray(const QJsonObject& o, const QString& key,
                                              QString* error) {
    const auto array = requireArray(o, key, error);
    if (!array)
        return std::nullopt;
    QStringList out;
    out.reserve(array->size());
    for (const QJsonValue& e : *array) {
        if (!e.isString()) {
            setError(error, typeMismatch(key, "an array of strings"));
            return std::nullopt;
        }
        out.append(e.toString());
    }
    return out;
}

std::optional<QString> optionalString(const QJsonObject& o, const QString& key, bool* ok,
                                      QString* error) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        *ok = false;
        setError(error, typeMismatch(key, "a string"));
        return std::nullopt;
    }
    return v.toString();
}

} // namespace velmora::Json
