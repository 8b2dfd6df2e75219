#pragma once

#include <QString>
#include <QStringView>

/// Bounds on texts that arrive from outside in one piece: a request or a name
/// sent over the session bus, a link handed over by a later start or another
/// program. Each road checks its texts where it enters, against the one
/// limit here, and refuses a longer text with a clear error before any work
/// is done with it.
namespace velmora::InputLimits {

/// Longest outside text taken, in bytes of its UTF-8 form.
inline constexpr qsizetype kMaxTextBytes = 4096;
/// Most bytes of text taken in one call that carries several (a list of
/// names or search terms): sixteen of the longest.
inline constexpr qsizetype kMaxCallBytes = 16 * kMaxTextBytes;

/// True when `text` takes more than `kMaxTextBytes` bytes as UTF-8. Looks at
/// no more of the text than it needs to decide.
bool tooLong(QStringView text);

/// The number of bytes of `text` as UTF-8.
qsizetype utf8Size(QStringView text);

/// `text` as it may be echoed back in a message: at most `characters`
/// user-perceived characters, a longer text cut and ended with "…".
QString shortened(const QString& text, int characters = 80);

} // namespace velmora::InputLimits
