#pragma once

#include "core/base/Localized.h"

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace velmora {

/// One case of a plain enumeration as files and pickers see it.
template <typename E> struct EnumCase {
    E value;
    /// The stored form, written to files and settings; never changes.
    const char* rawValue;
    /// The English title shown in pickers (looked up with `Localized::text`);
    /// nullptr for an enumeration that is never shown.
    const char* title = nullptr;
    /// The translation key of the title when it differs from the English
    /// text (a word that needs its own translation here); nullptr: the title.
    const char* titleKey = nullptr;
};

/// The table of an enumeration: specialise it next to the enumeration with
/// `static constexpr std::array<EnumCase<E>, N> cases{...}`, in picker order.
template <typename E> struct EnumCases;

/// The one way to list, store, read back and title an enumeration's cases.
namespace Enumeration {

/// Every case in picker order.
template <typename E> QList<E> allCases() {
    QList<E> out;
    out.reserve(static_cast<qsizetype>(EnumCases<E>::cases.size()));
    for (const EnumCase<E>& c : EnumCases<E>::cases)
        out.append(c.value);
    return out;
}

/// The stored form of `value`; empty for a value outside the table.
template <typename E> QString rawValue(E value) {
    for (const EnumCase<E>& c : EnumCases<E>::cases)
        if (c.value == value)
            return QString::fromLatin1(c.rawValue);
    return {};
}

/// The case whose stored form is exactly `text` (case matters), else none.
template <typename E> std::optional<E> fromRawValue(const QString& text) {
    for (const EnumCase<E>& c : EnumCases<E>::cases)
        if (text == QLatin1String(c.rawValue))
            return c.value;
    return std::nullopt;
}

/// The title of `value` in the user's language; empty when it has none.
template <typename E> QString title(E value) {
    for (const EnumCase<E>& c : EnumCases<E>::cases) {
        if (c.value != value || !c.title)
            continue;
        if (!c.titleKey)
            return Localized::text(QString::fromUtf8(c.title));
        const QString key = QString::fromUtf8(c.titleKey);
        const QString text = Localized::text(key);
        return text == key ? QString::fromUtf8(c.title) : text;
    }
    return {};
}

} // namespace Enumeration
} // namespace velmora
