#include "core/base/Translations.h"
#include "core/base/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TranslationsTest, PicksTheFirstLanguageThatIsEnglishOrHasAFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"velmora_de.qm", "velmora_pt_BR.qm"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString de = QDir(folder.path()).filePath("velmora_de.qm");
    const QString ptBR = QDir(folder.path()).filePath("velmora_pt_BR.qm");
    const struct {
        QStringList languages;
        std::optional<QString> file;
    } cases[] = {
        {{"de-DE"}, de},
        {{"de_CH", "en"}, de},       // the language's file serves its regions
        {{"fr-FR", "fr", "de"}, de}, // languages without a file are passed over
        {{"en-US", "de-DE"}, {}},    // English wanted first: no translation
        {{"C"}, {}},
        {{"pt-BR"}, ptBR}, // a region's own file
        {{"pt-PT"}, {}},   // no file for Portuguese as such
        {{"xx"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translations::fileFor(c.languages, folder.path()), c.file)
            << c.languages.join(',').toStdString();
}

/// Installs a translator for the length of a test.
struct Installed {
    explicit Installed(std::unique_ptr<Translations::TextTranslator> t) : translator(std::move(t)) {
        if (translator)
            QCoreApplication::installTranslator(translator.get());
    }
    ~Installed() {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
    }
    std::unique_ptr<Translations::TextTranslator> translator;
};

TEST(TranslationsTest, GermanChangesTheTextsWhateverTheirContext) {
    const QString english = localized("General");
    ASSERT_EQ(english, "General");
    {
        const Installed german(Translations::load({"de-DE"}));
        ASSERT_NE(german.translator, nullptr) << "no German translation among the resources";
        EXPECT_EQ(localized("General"), "Allgemein");
        // A class's own tr() finds the same text.
        EXPECT_EQ(QCoreApplication::translate("velmora::SomeView", "General"), "Allgemein");
        EXPECT_EQ(Localized::format(QStringLiteral("Opening %@"), {"Safari"}),
                  "Safari wird geöffnet");
        // A text without a translation stays English.
        EXPECT_EQ(localized("a text nobody translated"), "a text nobody translated");
    }
    EXPECT_EQ(localized("General"), english);
}

TEST(TranslationsTest, UnknownOrEnglishLanguagesKeepEnglish) {
    for (const QStringList& languages :
         {QStringList{"xx-YY"}, QStringList{"en-GB", "de"}, QStringList{}}) {
        const Installed none(Translations::load(languages));
        EXPECT_EQ(none.translator, nullptr) << languages.join(',').toStdString();
        EXPECT_EQ(localized("General"), "General");
    }
}

} // namespace
} // namespace velmora
