/*
 * Converts workspaces to JSON and back, and keeps the list in a file. Decoding is strict: one
 * wrong field fails its element, then the list around it and finally the whole file, while the
 * error message gathers the path to the spot. save() does its work in one call; stage() followed
 * by putInPlace() separates writing the new file from switching to it. Loading, saving and staging
 * share decodeFile() as the test of a readable file, and one adjustable size limit. Titles, hashes
 * and the choice of apps to set aside work on the same types.
 */
#include "core/workspaces/Workspace.h"

#include "core/base/Errors.h"
#include "core/base/FileIO.h"
#include "core/base/Json.h"
#include "core/base/JsonFile.h"
#include "core/base/Localized.h"
#include "core/base/Uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonObject>
#include <QLocale>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>

namespace velmora {

const QString Workspace::kOwnBundleID = QStringLiteral("com.zorvane.velmora");
const QString Workspace::kFinderBundleID = QStringLiteral("com.apple.finder");

namespace {

// Prefixes a nested decoding error with where it happened, so a message says
// which element of which list broke the file.
void nestError(QString* error, const QString& where) {
    // The inner decoder must have set its message first, because this adds to the front of it.
    // Going outwards, a bad app payload ends up as "workspaces[0]: items[2]: app: Expected a
    // string …".
    if (error)
        *error = where + QStringLiteral(": ") + *error;
}

// Item::toJson() indexes this list with the numeric value of kind(), so the order here has to
// match the order of the kinds.
const QStringList kItemCases{QStringLiteral("app"), QStringLiteral("file"), QStringLiteral("url")};
// Used for decoding only; Trigger::toJson() spells the same names itself, so a renamed case must
// change in both places.
const QStringList kTriggerCases{QStringLiteral("schedule"), QStringLiteral("display"),
                                QStringLiteral("focus")};

std::optional<QString> unlabelledString(const QJsonObject& payload, QString* error) {
    // "_0" is the key under which a case's single unnamed value is stored. A missing value and one
    // of another type get the same message.
    const auto value = Json::unlabelledPayload(payload);
    if (!value || !value->isString()) {
        setError(error, QStringLiteral("Expected a string for key \"_0\"."));
        return std::nullopt;
    }
    return value->toString();
}

// Day names of the English titles, Sunday first.
const char* const kEnglishDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool isWorkingWeek(const std::set<qint64>& weekdays) {
    // Monday to Friday, counting Sunday as 1. The match is exact: {2, 3, 4, 5} is listed day by
    // day instead.
    return weekdays == std::set<qint64>{2, 3, 4, 5, 6};
}

// The day part of a schedule title, with `dayName` giving the name of a
// weekday 1...7. Numbers outside 1...7 (possible in a damaged or hand-edited
// file) have no day and are left out of the list.
QString dayPart(const std::set<qint64>& weekdays, const QString& everyDay,
                const QString& workingWeek, const std::function<QString(int)>& dayName) {
    if (weekdays.size() == 7)
        return everyDay;
    if (isWorkingWeek(weekdays))
        return workingWeek;
    QStringList names;
    for (const qint64 d : weekdays) { // std::set iterates in ascending order
        // {2, 4, 6} gives "Mon, Wed, Fri". The range test also protects the callbacks, one of
        // which uses the number to index kEnglishDays.
        if (d >= 1 && d <= 7)
            names.append(dayName(static_cast<int>(d)));
    }
    return names.join(QStringLiteral(", "));
}

QString timeText(qint64 hour, qint64 minute) {
    // Pads both numbers to two digits, so 9 and 5 give "09:05".
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace

// MARK: Rect

QJsonValue Workspace::Rect::toJson() const {
    return QJsonObject{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height}};
}

std::optional<Workspace::Rect> Workspace::Rect::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for a frame."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto x = Json::requireNumber(o, QStringLiteral("x"), error);
    // Each field is read only if the one before it succeeded. The error therefore names the first
    // bad field, and a value in `h` proves that the other three are set.
    const auto y = x ? Json::requireNumber(o, QStringLiteral("y"), error) : std::nullopt;
    const auto w = y ? Json::requireNumber(o, QStringLiteral("width"), error) : std::nullopt;
    const auto h = w ? Json::requireNumber(o, QStringLiteral("height"), error) : std::nullopt;
    if (!h)
        return std::nullopt;
    return Rect{*x, *y, *w, *h};
}

// MARK: WindowSlot

QJsonValue Workspace::WindowSlot::toJson() const {
    QJsonObject o{{QStringLiteral("bundleID"), bundleID},
                  {QStringLiteral("index"), index},
                  {QStringLiteral("frame"), frame.toJson()}};
    // The key is left out when there is no screen name, and fromJson() reads a missing key back as
    // no name.
    if (screenName)
        o.insert(QStringLiteral("screenName"), *screenName);
    return o;
}

std::optional<Workspace::WindowSlot> Workspace::WindowSlot::fromJson(const QJsonValue& value,
                                                                     QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for a window slot."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto bundleID = Json::requireString(o, QStringLiteral("bundleID"), error);
    if (!bundleID)
        return std::nullopt;
    const auto index = Json::requireInteger(o, QStringLiteral("index"), error);
    if (!index)
        return std::nullopt;
    // Tested apart from Rect::fromJson() so that a missing frame is reported by its key, while a
    // malformed one gets the nested message with the "frame" prefix.
    if (!o.contains(QStringLiteral("frame"))) {
        setError(error, QStringLiteral("Expected an object for key \"frame\"."));
        return std::nullopt;
    }
    const auto frame = Rect::fromJson(o.value(QStringLiteral("frame")), error);
    if (!frame) {
        nestError(error, QStringLiteral("frame"));
        return std::nullopt;
    }
    // An empty optional alone is ambiguous here: `ok` tells an absent screen name, which is
    // allowed, from a failed read, which rejects the slot.
    bool ok = true;
    const auto screenName = Json::optionalString(o, QStringLiteral("screenName"), &ok, error);
    if (!ok)
        return std::nullopt;
    return WindowSlot{*bundleID, *index, *frame, screenName};
}

// MARK: Item

Workspace::Item Workspace::Item::app(QString bundleID) {
    return Item(App{std::move(bundleID)});
}
Workspace::Item Workspace::Item::file(QString path) {
    return Item(File{std::move(path)});
}
Workspace::Item Workspace::Item::url(QString link) {
    return Item(Url{std::move(link)});
}

const QString& Workspace::Item::payload() const {
    // The lambda's explicit reference return type matters: without it, the lambda would return a
    // copy and this method a reference to a dead temporary. The reference points into the item and
    // lasts only as long as its current value.
    return std::visit(
        [](const auto& c) -> const QString& {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, App>)
                return c.bundleID;
            else if constexpr (std::is_same_v<T, File>)
                return c.path;
            else
                return c.link;
        },
        value_);
}

QJsonValue Workspace::Item::toJson() const {
    return Json::keyedCase(kItemCases.at(static_cast<int>(kind())), payload());
}

std::optional<Workspace::Item> Workspace::Item::fromJson(const QJsonValue& value, QString* error) {
    const auto decoded = Json::decodeKeyedCase(value, kItemCases, error);
    if (!decoded)
        return std::nullopt;
    // The shape of the case is known by now; what can still fail is the value inside it, so the
    // error gets the case name as prefix.
    const auto payload = unlabelledString(decoded->second, error);
    if (!payload) {
        nestError(error, decoded->first);
        return std::nullopt;
    }
    if (decoded->first == QLatin1String("app"))
        return app(*payload);
    if (decoded->first == QLatin1String("file"))
        return file(*payload);
    // "url" is what remains of kItemCases; a new case needs its own test above this line.
    return url(*payload);
}

size_t qHash(const Workspace::Item& item, size_t seed) {
    // The kind goes into the hash along with the text, so an app and a file with the same text are
    // told apart.
    return qHashMulti(seed, static_cast<int>(item.kind()), item.payload());
}

// MARK: Trigger

Workspace::Trigger Workspace::Trigger::schedule(std::set<qint64> weekdays, qint64 hour,
                                                qint64 minute) {
    return Trigger(Schedule{std::move(weekdays), hour, minute});
}
Workspace::Trigger Workspace::Trigger::display(QString name) {
    return Trigger(Display{std::move(name)});
}
Workspace::Trigger Workspace::Trigger::focus(QString name) {
    return Trigger(Focus{std::move(name)});
}

const QString* Workspace::Trigger::asDisplay() const {
    // Null means the trigger is of another kind, which is how callers test for the kind. Otherwise
    // the pointer refers to the name inside this trigger and must not outlive it.
    const auto* d = std::get_if<Display>(&value_);
    return d ? &d->name : nullptr;
}

const QString* Workspace::Trigger::asFocus() const {
    const auto* f = std::get_if<Focus>(&value_);
    return f ? &f->name : nullptr;
}

QString Workspace::Trigger::title() const {
    if (const QString* name = asFocus())
        return QStringLiteral("When the ") + *name + QStringLiteral(" Focus turns on");
    if (const QString* name = asDisplay())
        return QStringLiteral("When \u201C") + *name + QStringLiteral("\u201D is connected");
    // With the other two kinds ruled out, asSchedule() is dereferenced unchecked; a further kind
    // would need its branch before this point. Monday to Friday at 9 gives "Weekdays at 09:00".
    const Schedule& s = *asSchedule();
    const QString days =
        dayPart(s.weekdays, QStringLiteral("Every day"), QStringLiteral("Weekdays"),
                [](int d) { return QString::fromLatin1(kEnglishDays[d - 1]); });
    return days + QStringLiteral(" at ") + timeText(s.hour, s.minute);
}

QString Workspace::Trigger::localizedTitle() const {
    if (const QString* name = asFocus())
        return Localized::format(QStringLiteral("When the %@ Focus turns on"), {*name});
    if (const QString* name = asDisplay())
        return Localized::format(QStringLiteral("When \u201C%@\u201D is connected"), {*name});
    // Relies, like title(), on the two tests above leaving just the schedule.
    const Schedule& s = *asSchedule();
    const QLocale locale;
    const QString days = dayPart(s.weekdays, Localized::text(QStringLiteral("Every day")),
                                 Localized::text(QStringLiteral("Weekdays")), [&](int d) {
                                     // Sunday = 1 here, Monday = 1 in Qt.
                                     const int qtDay = d == 1 ? 7 : d - 1;
                                     return locale.standaloneDayName(qtDay, QLocale::ShortFormat);
                                 });
    return Localized::format(QStringLiteral("%@ at %@"), {days, timeText(s.hour, s.minute)});
}

QJsonValue Workspace::Trigger::toJson() const {
    if (const QString* name = asDisplay())
        return Json::keyedCase(QStringLiteral("display"), *name);
    if (const QString* name = asFocus())
        return Json::keyedCase(QStringLiteral("focus"), *name);
    const Schedule& s = *asSchedule();
    QJsonArray weekdays;
    // The set iterates in ascending order, so equal schedules are written as identical arrays
    // whatever order the days were added in.
    for (const qint64 d : s.weekdays)
        weekdays.append(d);
    return Json::keyedCaseObject(QStringLiteral("schedule"),
                                 QJsonObject{{QStringLiteral("weekdays"), weekdays},
                                             {QStringLiteral("hour"), s.hour},
                                             {QStringLiteral("minute"), s.minute}});
}

std::optional<Workspace::Trigger> Workspace::Trigger::fromJson(const QJsonValue& value,
                                                               QString* error) {
    const auto decoded = Json::decodeKeyedCase(value, kTriggerCases, error);
    if (!decoded)
        return std::nullopt;
    // `payload` is the object stored under the case name: named fields for a schedule, a single
    // "_0" for the other two.
    const auto& [caseName, payload] = *decoded;
    if (caseName == QLatin1String("schedule")) {
        const auto array = Json::requireArray(payload, QStringLiteral("weekdays"), error);
        if (!array) {
            nestError(error, caseName);
            return std::nullopt;
        }
        // The set drops duplicates, so [6, 2, 2] becomes {2, 6}. Values are checked for being
        // integers, not for lying in 1...7; dayPart() leaves out the others when it builds a
        // title.
        std::set<qint64> weekdays;
        for (const QJsonValue& d : *array) {
            if (!Json::isInteger(d)) {
                // This message carries its "schedule: " prefix already, so nestError() is not
                // called here.
                setError(error, QStringLiteral("schedule: Expected integers in \"weekdays\"."));
                return std::nullopt;
            }
            weekdays.insert(d.toInteger());
        }
        const auto hour = Json::requireInteger(payload, QStringLiteral("hour"), error);
        const auto minute =
            hour ? Json::requireInteger(payload, QStringLiteral("minute"), error) : std::nullopt;
        // `minute` is read only after `hour` succeeded, so this one test covers both.
        if (!minute) {
            nestError(error, caseName);
            return std::nullopt;
        }
        return schedule(std::move(weekdays), *hour, *minute);
    }
    const auto name = unlabelledString(payload, error);
    if (!name) {
        nestError(error, caseName);
        return std::nullopt;
    }
    // Schedules have returned above, which leaves "display" and "focus" to tell apart.
    return caseName == QLatin1String("display") ? display(*name) : focus(*name);
}

size_t qHash(const Workspace::Trigger& trigger, size_t seed) {
    seed = qHashMulti(seed, static_cast<int>(trigger.kind()));
    if (const auto* s = trigger.asSchedule()) {
        // Days are mixed in one after the other, so the result depends on their order; the sorted
        // set gives equal schedules equal hashes.
        for (const qint64 d : s->weekdays)
            seed = qHashMulti(seed, d);
        return qHashMulti(seed, s->hour, s->minute);
    }
    // Whichever of the two pointers is set supplies the text. A display and a focus trigger with
    // the same name still differ through the kind in the seed.
    const QString* text = trigger.asDisplay() ? trigger.asDisplay() : trigger.asFocus();
    return qHashMulti(seed, *text);
}

// MARK: Others

QString Workspace::text(Others others) {
    // These words are stored in the file and read back by othersFromText(), so changing or
    // translating one would make saved lists unreadable.
    switch (others) {
    case Others::keep:
        return QStringLiteral("keep");
    case Others::hide:
        return QStringLiteral("hide");
    case Others::quit:
        return QStringLiteral("quit");
    }
    return QString();
}

std::optional<Workspace::Others> Workspace::othersFromText(const QString& text) {
    // Searches through text() instead of keeping a second table, so both directions agree for
    // every value that allOthers() lists. The comparison is case-sensitive: "Hide" gives nullopt.
    for (const Others o : allOthers()) {
        if (Workspace::text(o) == text)
            return o;
    }
    return std::nullopt;
}

QList<Workspace::Others> Workspace::allOthers() {
    return {Others::keep, Others::hide, Others::quit};
}

QString Workspace::title(Others others) {
    // Returns the English text, which doubles as the lookup key in localizedTitle().
    // QT_TRANSLATE_NOOP marks it for extraction and translates nothing.
    switch (others) {
    case Others::keep:
        return QStringLiteral(QT_TRANSLATE_NOOP("Localizable", "Leave other apps open"));
    case Others::hide:
        return QStringLiteral(QT_TRANSLATE_NOOP("Localizable", "Hide other apps"));
    case Others::quit:
        return QStringLiteral(QT_TRANSLATE_NOOP("Localizable", "Quit other apps"));
    }
    return QString();
}

QString Workspace::localizedTitle(Others others) {
    return Localized::text(title(others));
}

// MARK: Workspace

QStringList Workspace::appIDs() const {
    QStringList ids;
    // Keeps the order of the items and any repeated app.
    for (const Item& item : items) {
        if (item.isApp())
            ids.append(item.payload());
    }
    return ids;
}

QStringList Workspace::appsToSetAside(const QStringList& running,
                                      const QSet<QString>& protectedApps) const {
    // The result is the same for hide and quit; the caller has to look at `others` to know which
    // to do.
    if (others == Others::keep)
        return {};
    const QStringList own = appIDs();
    // With own app a, protected app c and running a, b, c and Finder, the result is just b. The
    // set serves for lookup, while the order comes from `running`.
    QSet<QString> excluded(own.begin(), own.end());
    excluded.insert(kFinderBundleID);
    excluded.insert(kOwnBundleID);
    excluded.unite(protectedApps);
    QStringList result;
    for (const QString& id : running) {
        if (!excluded.contains(id))
            result.append(id);
    }
    return result;
}

QJsonValue Workspace::toJson() const {
    QJsonArray itemArray;
    for (const Item& item : items)
        itemArray.append(item.toJson());
    QJsonArray windowArray;
    for (const WindowSlot& slot : windows)
        windowArray.append(slot.toJson());
    QJsonArray triggerArray;
    for (const Trigger& trigger : triggers)
        triggerArray.append(trigger.toJson());
    // All eight keys are written even when their lists are empty, because fromJson() rejects a
    // workspace that lacks one of them.
    return QJsonObject{
        {QStringLiteral("id"), uuidText(id)},       {QStringLiteral("name"), name},
        {QStringLiteral("symbol"), symbol},         {QStringLiteral("items"), itemArray},
        {QStringLiteral("windows"), windowArray},   {QStringLiteral("others"), text(others)},
        {QStringLiteral("triggers"), triggerArray}, {QStringLiteral("focusGrid"), focusGrid}};
}

namespace {

// Decodes every element of `array` with `decode`; the first failure fails all.
template <typename T, typename Decode>
std::optional<QList<T>> decodeAll(const QJsonArray& array, const QString& key, Decode decode,
                                  QString* error) {
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The decoder reports what is wrong and this loop adds where, for example "items[2]".
        // Elements decoded before the failure are thrown away, so callers never get a partial
        // list.
        auto element = decode(array.at(i), error);
        if (!element) {
            nestError(error, QStringLiteral("%1[%2]").arg(key).arg(i));
            return std::nullopt;
        }
        out.append(std::move(*element));
    }
    return out;
}

} // namespace

std::optional<Workspace> Workspace::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("Expected an object for a workspace."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    // Fields are checked in a fixed order and the first failure returns, so the message describes
    // one problem even if there are several.
    const auto id = Json::requireUuid(o, QStringLiteral("id"), error);
    if (!id)
        return std::nullopt;
    const auto name = Json::requireString(o, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    const auto symbol = Json::requireString(o, QStringLiteral("symbol"), error);
    if (!symbol)
        return std::nullopt;
    const auto itemArray = Json::requireArray(o, QStringLiteral("items"), error);
    if (!itemArray)
        return std::nullopt;
    const auto items = decodeAll<Item>(*itemArray, QStringLiteral("items"), &Item::fromJson, error);
    if (!items)
        return std::nullopt;
    const auto windowArray = Json::requireArray(o, QStringLiteral("windows"), error);
    if (!windowArray)
        return std::nullopt;
    const auto windows = decodeAll<WindowSlot>(*windowArray, QStringLiteral("windows"),
                                               &WindowSlot::fromJson, error);
    if (!windows)
        return std::nullopt;
    const auto othersText = Json::requireString(o, QStringLiteral("others"), error);
    if (!othersText)
        return std::nullopt;
    // An unknown word is an error and does not fall back to a default, so a file with a newer or
    // misspelt value is refused as a whole.
    const auto others = othersFromText(*othersText);
    if (!others) {
        setError(error, QStringLiteral("Cannot initialize Others from invalid String value %1")
                            .arg(*othersText));
        return std::nullopt;
    }
    const auto triggerArray = Json::requireArray(o, QStringLiteral("triggers"), error);
    if (!triggerArray)
        return std::nullopt;
    const auto triggers =
        decodeAll<Trigger>(*triggerArray, QStringLiteral("triggers"), &Trigger::fromJson, error);
    if (!triggers)
        return std::nullopt;
    const auto focusGrid = Json::requireBool(o, QStringLiteral("focusGrid"), error);
    if (!focusGrid)
        return std::nullopt;
    // The values are matched to the members by position, so this list must follow their
    // declaration order.
    return Workspace{*id, *name, *symbol, *items, *windows, *others, *triggers, *focusGrid};
}

QJsonArray Workspace::toJson(const QList<Workspace>& workspaces) {
    QJsonArray array;
    for (const Workspace& w : workspaces)
        array.append(w.toJson());
    return array;
}

std::optional<QList<Workspace>> Workspace::listFromJson(const QJsonValue& value, QString* error) {
    if (!value.isArray()) {
        setError(error, QStringLiteral("Expected an array of workspaces."));
        return std::nullopt;
    }
    // An empty array is a valid empty list, distinct from the nullopt of a value that does not
    // decode.
    return decodeAll<Workspace>(
        value.toArray(), QStringLiteral("workspaces"),
        static_cast<std::optional<Workspace> (*)(const QJsonValue&, QString*)>(&fromJson), error);
}

namespace {

// The single definition of a readable file: load() uses it to read, save() and stage() to decide
// whether an existing file may be replaced. The detailed error is dropped here.
std::optional<QList<Workspace>> decodeFile(const QByteArray& data) {
    return JsonFile::decodeWith(
        data, [](const QJsonValue& json) { return Workspace::listFromJson(json); });
}

} // namespace

namespace {

std::atomic<qint64> fileLimit{Workspace::kMaxFileBytes};

} // namespace

qint64 Workspace::maxFileBytes() {
    // Relaxed order is enough because the limit stands alone and guards no other data.
    return fileLimit.load(std::memory_order_relaxed);
}

void Workspace::setMaxFileBytes(std::optional<qint64> bytes) {
    // nullopt puts the default limit back.
    fileLimit.store(bytes.value_or(kMaxFileBytes), std::memory_order_relaxed);
}

QList<Workspace> Workspace::load(const QString& path) {
    // Stamped before reading: if the file changes in between, the stamp belongs to the older
    // state, and the newer content is not noted as decodable by mistake.
    const FileIO::Stamp read = FileIO::stamp(path);
    const auto data = FileIO::readStore(path, maxFileBytes());
    if (!data)
        return {};
    auto workspaces = decodeFile(*data);
    if (!workspaces) {
        // Kept as it is: the next save sets it aside before writing.
        FileIO::reportStore(
            QStringLiteral("%1 does not read as a list of workspaces; none were loaded.")
                .arg(path));
        return {};
    }
    // Lets stage() skip decoding the same file again as long as it is known to be good.
    FileIO::noteDecodes(path, read);
    return *workspaces;
}

std::optional<QByteArray> Workspace::encodeFile(const QList<Workspace>& workspaces) {
    return Json::encodePretty(toJson(workspaces));
}

bool Workspace::save(const QList<Workspace>& workspaces, const QString& path, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("Could not create the folder “%1”.").arg(folder));
        return false;
    }
    // The list saved is often the one this thread saved last (the backup of
    // the workspaces before a setup replaces them): comparing a long list
    // costs far less than encoding it again.
    thread_local QList<Workspace> lastSaved;
    thread_local QByteArray lastBytes;
    // The isEmpty() test is needed for the first save: `lastSaved` starts out empty, so an empty
    // list would compare equal and no JSON at all would be written.
    if (lastBytes.isEmpty() || workspaces != lastSaved) {
        const auto encoded = encodeFile(workspaces);
        if (!encoded) {
            setError(error, QStringLiteral("The workspaces hold a number that is not finite."));
            return false;
        }
        // List and bytes change together, and only after encoding succeeded; a failed attempt
        // leaves the earlier pair matching.
        lastSaved = workspaces;
        lastBytes = *encoded;
    }
    const QByteArray bytes = lastBytes;
    // A larger file would be set aside unread at the next start.
    if (bytes.size() > maxFileBytes()) {
        setError(error, QStringLiteral("The workspaces take more than %1, more than velmora reads.")
                            .arg(FileIO::sizeText(maxFileBytes())));
        return false;
    }
    // A file that exists but reads as no list was loaded as empty: keep the
    // user's data under another name instead of replacing it.
    return JsonFile::writeKeepingUnreadable(
        path, bytes, [](const QByteArray& data) { return decodeFile(data).has_value(); }, error);
}

QString Workspace::stagedPath(const QString& path) {
    // A name beside the target keeps both in one folder, so putInPlace() can switch them with a
    // plain rename.
    return path + QStringLiteral(".incoming");
}

bool Workspace::stage(const QByteArray& encoded, const QString& path, QString* error) {
    // Checked before anything on disk is touched; a size exactly at the limit still passes.
    if (encoded.size() > maxFileBytes()) {
        setError(error, QStringLiteral("The workspaces take more than %1, more than velmora reads.")
                            .arg(FileIO::sizeText(maxFileBytes())));
        return false;
    }
    // An existing file already known to decode needs no second look. Otherwise unreadable data
    // must be moved away now, because the rename in putInPlace() replaces whatever is at `path`.
    if (!FileIO::knownToDecode(path) &&
        !FileIO::setAsideIfUndecodable(
            path, [](const QByteArray& data) { return decodeFile(data).has_value(); })) {
        setError(error,
                 QStringLiteral("The unreadable file “%1” could not be set aside.").arg(path));
        return false;
    }
    if (FileIO::writeAtomically(stagedPath(path), encoded, error))
        return true;
    // Clears what a failed write may have left, so that no staged file is there to be put in
    // place.
    QFile::remove(stagedPath(path));
    return false;
}

bool Workspace::putInPlace(const QString& path, QString* error) {
    // A POSIX rename replaces the target in one step, so a reader finds either the old list or the
    // new one. stage() must have succeeded for this path first.
    if (::rename(QFile::encodeName(stagedPath(path)).constData(),
                 QFile::encodeName(path).constData()) != 0) {
        // The error text is taken before the staged file is removed, since that call may change
        // errno. After a failure the caller has to stage again.
        setError(error, qt_error_string(errno));
        QFile::remove(stagedPath(path));
        return false;
    }
    // Stamped after the rename, so it describes the new file. The content is not read back, so the
    // bytes given to stage() must be a list that decodeFile() accepts, such as the output of
    // encodeFile().
    FileIO::noteDecodes(path, FileIO::stamp(path));
    return true;
}

} // namespace velmora
