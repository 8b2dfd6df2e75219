#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace velmora::AppConfig {

/// The product's web address: the information list's "VelmoraSiteURL",
/// tidied, else the built-in address of the build. The built-in address is
/// empty in this repository, which turns the install ping and the update
/// checks off. Computed once.
QUrl site();

/// "<short version> (<build>)", such as "1.4 (27)"; "1.0" and "1" stand in
/// for missing values.
QString version();

/// The address under an information-list value: taken when it is a
/// non-empty text that is not an unfilled build variable ("$(...)") and
/// tidies to a URL with a scheme; otherwise `fallback` parsed as it is.
QUrl url(const QVariant& value, const QString& fallback);

/// Trims blanks and tabs, then every "/" from both ends; none when nothing is
/// left or the rest is no URL with a scheme.
std::optional<QUrl> clean(const QString& text);

} // namespace velmora::AppConfig
