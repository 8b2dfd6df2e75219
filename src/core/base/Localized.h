#pragma once

#include <QLocale>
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

/// A text that counts `n` things, in the plural form the user's language
/// takes for `n`: the translation of `other`, whose "%n" stands for the
/// number (translation files hold every form of it). English has no file:
/// `one` for 1, `other` for any other number. Then "%@" and "%lld" are
/// filled from `arguments` as `format` does.
QString plural(const char* one, const char* other, qint64 n, const QStringList& arguments = {});

/// The locale of the texts' language: the language whose translation is
/// installed, else English. Lists and other wording built from parts
/// follow it, not the system's locale ("C" has no word for "and").
QLocale textLocale();
/// Sets the language `textLocale` names (the translation's installer).
void setTextLanguage(const QString& language);

} // namespace velmora::Localized

namespace velmora {

/// The text for the UTF-8 `englishKey` in the user's language
/// (`Localized::text`), as the views write their own texts.
inline QString localized(const char* englishKey) {
    return Localized::text(QString::fromUtf8(englishKey));
}

} // namespace velmora
