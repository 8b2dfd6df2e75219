/*
 * Compares desk snapshots, derives restore plans and workspaces from them, and carries them to and
 * from JSON. The form toJson writes has two decoders: fromJson takes a parsed value and can give
 * error text, while read pulls tokens straight from a reader, with readSlot and readRect handling
 * the nested objects. Both return a snapshot only once each required field has decoded, so a
 * caller gets a whole snapshot or nothing. The key names are spelled out separately in all three,
 * so a change to one must be made in the others too.
 */
#include "core/history/DeskSnapshot.h"

#include "core/base/Dates.h"
#include "core/base/Errors.h"
#include "core/base/Json.h"
#include "core/base/Uuid.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace velmora {

// Date, workspace and reason play no part. With a tolerance the relation is not transitive: at 8
// points, x = 100 matches 108 and 108 matches 116, but 100 does not match 116.
bool DeskSnapshot::sameDesk(const DeskSnapshot& other, double tolerance) const {
    // Comparing as sets makes order and repeats irrelevant: A, B equals B, A, A.
    if (QSet<QString>(apps.begin(), apps.end()) !=
        QSet<QString>(other.apps.begin(), other.apps.end()))
        return false;
    if (QSet<QString>(hidden.begin(), hidden.end()) !=
        QSet<QString>(other.hidden.begin(), other.hidden.end()))
        return false;
    // The loop below indexes both lists with one counter, so the lengths must agree first.
    if (windows.size() != other.windows.size())
        return false;
    // The bound is inclusive: at tolerance 8 a difference of 8 passes and 8.5 does not. A NaN
    // coordinate matches nothing, because its comparison is false.
    const auto close = [tolerance](double a, double b) { return std::fabs(a - b) <= tolerance; };
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const auto& a = windows[i];
        const auto& b = other.windows[i];
        if (a.bundleID != b.bundleID || a.index != b.index || !close(a.frame.x, b.frame.x) ||
            !close(a.frame.y, b.frame.y) || !close(a.frame.width, b.frame.width) ||
            !close(a.frame.height, b.frame.height))
            return false;
    }
    return true;
}

// With apps A, B and running B, C, the plan opens A and hides C, unless C is exempt. The
// snapshot's own hidden list is not consulted.
DeskSnapshot::RestorePlan DeskSnapshot::restorePlan(const QStringList& running,
                                                    const QSet<QString>& protectedApps) const {
    // Sets serve the lookups only; the loops walk the lists, which is what keeps the plan in list
    // order.
    const QSet<QString> runningSet(running.begin(), running.end());
    const QSet<QString> mine(apps.begin(), apps.end());
    RestorePlan plan;
    for (const QString& app : apps)
        if (!runningSet.contains(app))
            plan.open.append(app);
    for (const QString& app : running)
        if (!mine.contains(app) && !protectedApps.contains(app) &&
            app != Workspace::kFinderBundleID && app != Workspace::kOwnBundleID)
            plan.hide.append(app);
    return plan;
}

// Each call makes a new id, so two calls on one snapshot give two distinct workspaces. The hidden
// list is not carried over.
Workspace DeskSnapshot::workspaceNamed(const QString& name, bool hideOthers) const {
    Workspace w;
    w.id = newUuid();
    w.name = name;
    w.symbol = QStringLiteral("clock.arrow.circlepath");
    for (const QString& app : apps)
        w.items.append(Workspace::Item::app(app));
    w.windows = windows;
    w.others = hideOthers ? Workspace::Others::hide : Workspace::Others::keep;
    w.focusGrid = false;
    return w;
}

// These strings are stored in the day files; changing one makes reasonFromText refuse snapshots
// already written with it.
QString DeskSnapshot::text(Reason reason) {
    switch (reason) {
    case Reason::periodic:
        return QStringLiteral("periodic");
    case Reason::beforeWorkspace:
        return QStringLiteral("beforeWorkspace");
    case Reason::manual:
        return QStringLiteral("manual");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

// Inverts text() by trying each reason, so the spellings live in one place. A new reason must join
// this list as well, or snapshots written with it will not decode. The match is exact, case
// included.
std::optional<DeskSnapshot::Reason> DeskSnapshot::reasonFromText(const QString& text) {
    for (const Reason r : {Reason::periodic, Reason::beforeWorkspace, Reason::manual})
        if (DeskSnapshot::text(r) == text)
            return r;
    return std::nullopt;
}

QJsonValue DeskSnapshot::toJson() const {
    QJsonArray windowList;
    for (const auto& w : windows)
        windowList.append(w.toJson());
    QJsonObject o{{QStringLiteral("date"), Dates::secondsSince1970(date)},
                  {QStringLiteral("apps"), QJsonArray::fromStringList(apps)},
                  {QStringLiteral("hidden"), QJsonArray::fromStringList(hidden)},
                  {QStringLiteral("windows"), windowList},
                  {QStringLiteral("reason"), text(reason)}};
    // The key is left out when no workspace was open; an empty name is still written, so the two
    // stay distinct.
    if (workspace)
        o.insert(QStringLiteral("workspace"), *workspace);
    return o;
}

std::optional<DeskSnapshot> DeskSnapshot::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("A desk snapshot is not an object."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto date = Json::requireNumber(o, QStringLiteral("date"), error);
    const auto apps = Json::requireStringArray(o, QStringLiteral("apps"), error);
    const auto hidden = Json::requireStringArray(o, QStringLiteral("hidden"), error);
    const auto windowList = Json::requireArray(o, QStringLiteral("windows"), error);
    const auto reasonText = Json::requireString(o, QStringLiteral("reason"), error);
    if (!date || !apps || !hidden || !windowList || !reasonText)
        return std::nullopt;
    const auto reason = reasonFromText(*reasonText);
    if (!reason) {
        setError(error, QStringLiteral("“%1” is not a snapshot reason.").arg(*reasonText));
        return std::nullopt;
    }
    // An empty result alone could mean an absent name or a bad one; the flag tells them apart, and
    // only the bad one refuses the snapshot.
    bool ok = true;
    const auto workspace = Json::optionalString(o, QStringLiteral("workspace"), &ok, error);
    if (!ok)
        return std::nullopt;
    DeskSnapshot s;
    s.date = Dates::fromSecondsSince1970(*date);
    s.apps = *apps;
    s.hidden = *hidden;
    auto windows = Json::decodeList<Workspace::WindowSlot>(*windowList, error);
    if (!windows)
        return std::nullopt;
    s.windows = std::move(*windows);
    s.workspace = workspace;
    s.reason = *reason;
    return s;
}

namespace {

/// A frame object, as `Workspace::Rect::fromJson` reads it.
std::optional<Workspace::Rect> readRect(Json::Reader& r) {
    if (!r.beginObject())
        return std::nullopt;
    std::optional<double> x, y, width, height;
    while (auto key = r.nextKey()) {
        // Stays null for an unknown key, whose value must still be consumed before the reader can
        // reach the next key. A repeated key overwrites the earlier value.
        std::optional<double>* field = nullptr;
        if (*key == QLatin1String("x"))
            field = &x;
        else if (*key == QLatin1String("y"))
            field = &y;
        else if (*key == QLatin1String("width"))
            field = &width;
        else if (*key == QLatin1String("height"))
            field = &height;
        if (!field) {
            if (!r.skipValue())
                return std::nullopt;
            continue;
        }
        *field = r.readNumber();
        if (!*field)
            return std::nullopt;
    }
    // The loop also ends when the reader fails, so reaching this point does not prove the object
    // was complete.
    if (r.failed() || !x || !y || !width || !height)
        return std::nullopt;
    return Workspace::Rect{*x, *y, *width, *height};
}

/// A window slot object, as `Workspace::WindowSlot::fromJson` reads it.
std::optional<Workspace::WindowSlot> readSlot(Json::Reader& r) {
    if (!r.beginObject())
        return std::nullopt;
    std::optional<QString> bundleID;
    std::optional<qint64> index;
    std::optional<Workspace::Rect> frame;
    std::optional<QString> screenName;
    while (auto key = r.nextKey()) {
        if (*key == QLatin1String("bundleID")) {
            if (!(bundleID = r.readString()))
                return std::nullopt;
        } else if (*key == QLatin1String("index")) {
            // The test is for presence, not value, so an index of 0 is accepted.
            if (!(index = r.readInteger()))
                return std::nullopt;
        } else if (*key == QLatin1String("frame")) {
            if (!(frame = readRect(r)))
                return std::nullopt;
        } else if (*key == QLatin1String("screenName")) {
            // Null has to be recognised before readString, whose empty result counts as a failure.
            // The reset also clears a name given by an earlier, repeated key.
            if (r.peek() == Json::Reader::Type::Null) {
                r.readNull();
                screenName.reset();
            } else if (!(screenName = r.readString())) {
                return std::nullopt;
            }
        } else if (!r.skipValue()) {
            return std::nullopt;
        }
    }
    if (r.failed() || !bundleID || !index || !frame)
        return std::nullopt;
    return Workspace::WindowSlot{*bundleID, *index, *frame, screenName};
}

} // namespace

// Keys may come in any order. After a refusal the reader may be left part way through the object,
// so the caller cannot simply go on to the next element.
std::optional<DeskSnapshot> DeskSnapshot::read(Json::Reader& r) {
    if (!r.beginObject())
        return std::nullopt;
    std::optional<double> date;
    std::optional<QStringList> apps;
    std::optional<QStringList> hidden;
    std::optional<QList<Workspace::WindowSlot>> windowList;
    std::optional<QString> workspace;
    std::optional<Reason> reason;
    while (auto key = r.nextKey()) {
        if (*key == QLatin1String("date")) {
            if (!(date = r.readNumber()))
                return std::nullopt;
        } else if (*key == QLatin1String("apps")) {
            if (!(apps = r.readStringArray()))
                return std::nullopt;
        } else if (*key == QLatin1String("hidden")) {
            if (!(hidden = r.readStringArray()))
                return std::nullopt;
        } else if (*key == QLatin1String("windows")) {
            if (!r.beginArray())
                return std::nullopt;
            // Marks the key as present even for an empty array, which the final check accepts, and
            // starts afresh if the key is repeated.
            windowList.emplace();
            while (r.nextElement()) {
                auto slot = readSlot(r);
                if (!slot)
                    return std::nullopt;
                windowList->append(std::move(*slot));
            }
        } else if (*key == QLatin1String("workspace")) {
            if (r.peek() == Json::Reader::Type::Null) {
                r.readNull();
                workspace.reset();
            } else if (!(workspace = r.readString())) {
                return std::nullopt;
            }
        } else if (*key == QLatin1String("reason")) {
            const auto text = r.readString();
            if (!text || !(reason = reasonFromText(*text)))
                return std::nullopt;
        } else if (!r.skipValue()) {
            return std::nullopt;
        }
    }
    // The workspace is left out of this check because it is optional.
    if (r.failed() || !date || !apps || !hidden || !windowList || !reason)
        return std::nullopt;
    // The values are positional and must follow the field order of DeskSnapshot; apps and hidden
    // share a type, so swapping them would still compile.
    return DeskSnapshot{Dates::fromSecondsSince1970(*date),
                        std::move(*apps),
                        std::move(*hidden),
                        std::move(*windowList),
                        std::move(workspace),
                        *reason};
}

} // namespace velmora
