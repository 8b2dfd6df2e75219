#pragma once

#include "launcher/menus/MenuEntry.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace velmora {

class AppCatalog;
class Navigation;

/// The part of an app tile's menu that acts on the app itself: its recent
/// documents, its windows, hiding or showing it, quitting and force-quitting
/// it. "Open Recent" is there whenever the app has recent documents; the
/// rest only while the app runs. Built afresh each time the menu opens;
/// every entry acts on what it captured then (the running process, the
/// window), and only "Hide App" / "Show" looks at the app's state again when
/// chosen.
namespace QuickActions {

/// At most this many recent documents are listed.
inline constexpr qsizetype kRecentLimit = 10;

/// The app's recent documents, at most `kRecentLimit`, existing files only.
/// An application entry's come from the desktop's recently-used list (the
/// files its program or name used, newest first); a bundle's from its
/// per-app list under the home folder, in that list's order.
QList<QUrl> recentDocuments(const AppCatalog& catalog, const QString& bundleID);

/// The section's entries for the app `bundleID`; empty when it neither runs
/// nor has recent documents. An entry that brings something forward hides
/// the launcher through `navigation`.
QList<MenuEntry> entries(AppCatalog& catalog, Navigation& navigation, const QString& bundleID);

} // namespace QuickActions
} // namespace velmora
