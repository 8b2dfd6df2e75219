#pragma once

#include <QString>
#include <QStringList>

namespace velmora::Localized {

/// The text for `englishKey` in the user's language: the key is the English
/// text itself and is the fallback when no translation is installed.
QString text(const QString& englishKey);

/// Looks up a template whose English text holds the placeholders "%@" (a
/// text) or "%lld" (a whole number), then fills them from `arguments` in
/// order. Inserted values are not searched for further placeholders.
QString format(const QString& englishTemplate, const QStringList& arguments);

} // namespace velmora::Localized

namespace velmora {

/// The text for the UTF-8 `englishKey` in the user's language
/// (`Localized::text`), as the views write their own texts.
inline QString localized(const char* englishKey) {
    return Localized::text(QString::fromUtf8(englishKey));
}

} // namespace velmora
