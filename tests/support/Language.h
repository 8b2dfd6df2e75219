#pragma once

#include "core/base/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <memory>

namespace velmora::test {

/// The app in `language` ("de") for the length of a scope, as a user whose
/// first language it is would see it: its translation installed (none for
/// English) and the locale of that language the default one, for dates and
/// numbers.
class LanguageScope {
public:
    explicit LanguageScope(const QString& language) : translator_(Translations::load({language})) {
        QLocale::setDefault(Translations::localeFor({language}));
        if (translator_)
            QCoreApplication::installTranslator(translator_.get());
    }
    ~LanguageScope() {
        if (translator_)
            QCoreApplication::removeTranslator(translator_.get());
        QLocale::setDefault(saved_);
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

    /// False when the app has no translation of the language.
    bool translated() const { return translator_ != nullptr; }

private:
    QLocale saved_;
    std::unique_ptr<Translations::TextTranslator> translator_;
};

} // namespace velmora::test
