#pragma once

#include "core/workspaces/Workspace.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace velmora::TriggerEngine {

/// The workspaces (in list order, each once) with a schedule trigger for the
/// minute of `at` read in `zone`: its weekday set holds the weekday
/// (Sunday = 1) and hour and minute are equal. Seconds play no part.
QList<Workspace> scheduled(const QList<Workspace>& workspaces, const QDateTime& at,
                           const QTimeZone& zone);

/// The workspaces with a display trigger whose text is contained in one of
/// the `added` screen names, ignoring case by the rules of the user's locale.
/// An empty trigger text matches no screen.
QList<Workspace> displays(const QList<Workspace>& workspaces, const QStringList& added);

/// The workspaces with a Focus trigger equal to `name`, ignoring case with no
/// regard to locale and trimming nothing.
QList<Workspace> focus(const QList<Workspace>& workspaces, const QString& name);

/// The workspace a "velmora://workspace/<name or UUID>" link names: the first
/// whose UUID text or name equals the key, ignoring case. `link` is the text
/// as it arrived, because scheme and host are compared case-sensitively
/// ("velmora", "workspace") and a parsed URL no longer knows their case.
/// The key is the path without its leading slash, decoded once as a URL path
/// and then percent-decoded a second time (names and links already saved
/// rely on that); when the second decoding fails the key is empty.
std::optional<Workspace> workspace(const QString& link, const QList<Workspace>& workspaces);

} // namespace velmora::TriggerEngine
