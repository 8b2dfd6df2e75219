#pragma once

#include "core/ask/AskApp.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::AskResolve {

/// The bundle IDs of the apps that `names` name, at most one per name, none
/// twice, in the order of the names. Each name is tried against the apps (in
/// the given order) by bundle ID, then display name (both ignoring case),
/// then prefix either way, then a confident fuzzy match.
QStringList bundleIDs(const QStringList& names, const QList<AskApp>& apps);

/// True when `text` begins with "http://" or "https://" (exact case).
bool hasWebScheme(const QString& text);
/// True when `text` has a web scheme and parses as a URL as it stands.
bool isWebLink(const QString& text);

/// The web links a text mentions, in text order, duplicates kept: words that
/// begin with "http://" or "https://" and parse as URLs, and bare addresses
/// ("example.com/page") with "https://" put in front.
QStringList urls(const QString& text);

} // namespace velmora::AskResolve
