#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

/// The sentences the speech recogniser listens for, as a JSGF grammar: the
/// command phrases of `VoiceCommand` around the names of the installed apps
/// and the saved workspaces, and the words a spoken search may hold. A
/// small grammar lets short commands be recognised reliably; a search for
/// something outside it ends in the free-dictation marker, whose stretch of
/// audio the recogniser then decodes without the grammar.
namespace VoiceGrammar {

/// What the grammar is built from. Names are shown names ("LibreOffice
/// Writer"); they are split into words here.
struct Vocabulary {
    QStringList apps;
    QStringList workspaces;
    /// Single words a search may be for (purpose words such as "budget").
    QStringList searchWords;
    bool operator==(const Vocabulary&) const = default;
};

/// The word that stands for free dictation in the grammar's search rule.
inline constexpr char kDictationMarker[] = "_speech_";

/// At most this many names of each kind, and words per name, are taken.
inline constexpr int kMaxNames = 400;
inline constexpr int kMaxWordsPerName = 6;

/// The lower-case words of a name that can be spoken: runs of letters a to z
/// (and inner apostrophes) once diacritics and width are folded; digits and
/// other symbols separate words and are dropped. "LibreOffice Writer" gives
/// libreoffice, writer; "GIMP 2.10" gives gimp; "Café" gives cafe.
QStringList words(const QString& name);

/// The grammar text (JSGF 1.0) whose public rule is `command`.
QString jsgf(const Vocabulary& vocabulary);

/// Every word the grammar uses, sorted, without repeats; the recogniser
/// needs a pronunciation for each. The dictation marker is not among them.
QStringList allWords(const Vocabulary& vocabulary);

} // namespace VoiceGrammar
} // namespace velmora
