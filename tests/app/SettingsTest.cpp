/*
 * Checks the settings against a defaults store that counts its writes: which keys an assignment
 * reports as changed, which followers hear of it, and when the record is stored. The altered
 * overloads and alteredIn build a Prefs with a single key changed, so the first test can walk the
 * whole key table without naming a key. The other tests take the shared Settings from a
 * SettingsFixture, copy prefs(), edit the copy and pass it to set or setSoon, then read the
 * signals, the followers' counts and the number of writes.
 */
#include "app/Settings.h"

#include "platform/Platform.h"
#include "support/FakeServices.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora;

namespace {

// A value other than `v`, of the key's own type.
bool altered(bool v) {
    return !v;
}
int altered(int v) {
    return v + 1;
}
double altered(double v) {
    return v + 8.0;
}
QString altered(const QString& v) {
    return v + QStringLiteral("x");
}
QStringList altered(QStringList v) {
    v.append(QStringLiteral("x"));
    return v;
}
std::optional<QString> altered(const std::optional<QString>& v) {
    // An empty optional gives "x" and one holding "a" gives "ax", so the result holds a value in
    // either case and differs from v.
    return v.value_or(QString()) + QStringLiteral("x");
}
Shortcut altered(Shortcut v) {
    v.keyCode += 1;
    return v;
}
Prefs::ShortcutMap altered(Prefs::ShortcutMap v) {
    // The map differs from v as long as v does not already hold this very shortcut under "X".
    v.insert(QStringLiteral("X"), Shortcut{1, Shortcut::Command, QStringLiteral("S"), false});
    return v;
}
// Steps to the case after v in allCases and wraps at the end: with three cases, index 2 gives (2 +
// 1) % 3 = 0. The enumeration needs at least two cases, since with one the step lands on v again.
template <typename E> E altered(E v) requires std::is_enum_v<E> {
    const QList<E> cases = Enumeration::allCases<E>();
    return cases[(cases.indexOf(v) + 1) % cases.size()];
}

/// The default settings with only `key` changed.
Prefs alteredIn(Prefs::Key key) {
    Prefs p;
    switch (key) {
// Expands to one case for each entry of the key table, and overload resolution picks the altered
// that fits the member's type. A new key whose type no overload accepts stops the build here, so
// it cannot go untested unnoticed.
#define VELMORA_ALTER(type, name, init)                                                            \
    case Prefs::Key::name:                                                                         \
        p.name = altered(p.name);                                                                  \
        break;
        VELMORA_PREFS_KEYS(VELMORA_ALTER)
#undef VELMORA_ALTER
    }
    return p;
}

// The names come in the order keys.list() gives, so an expected list has to use that order too.
QStringList names(const Prefs::Keys& keys) {
    QStringList out;
    for (const Prefs::Key key : keys.list())
        out.append(Enumeration::rawValue(key));
    return out;
}

// The order of the members matters. The store must exist before defaultsScope installs it, and
// settings binds to the shared object once both scopes stand. Destruction runs in reverse, so the
// settings scope ends while the store is still in place.
struct SettingsFixture {
    std::shared_ptr<test::MemoryDefaults> defaults = std::make_shared<test::MemoryDefaults>();
    PlatformScope<UserDefaults> defaultsScope{defaults};
    SettingsScope scope;
    Settings& settings = Settings::shared();
};

} // namespace

// The table of keys is the one list: each key is compared, stored under its
// own name and read back, and nothing else changes with it.
TEST(SettingsTest, EveryKeyOfTheTableIsComparedStoredAndReadBack) {
    const QJsonObject defaults = Prefs().toJson();
    const QList<Prefs::Key> keys = Enumeration::allCases<Prefs::Key>();
    // Guards the loop below: if allCases left a key out, the loop would pass without ever trying
    // it.
    EXPECT_EQ(std::size_t(keys.size()), Prefs::kKeyCount);
    for (const Prefs::Key key : keys) {
        const QString name = Enumeration::rawValue(key);
        SCOPED_TRACE(name.toStdString());
        const Prefs changed = alteredIn(key);
        // Compares the whole set, so it fails when the changed key is missed and also when another
        // key is reported with it.
        EXPECT_EQ(Prefs::differences(Prefs(), changed), Prefs::Keys({key}));
        EXPECT_TRUE(Prefs::differences(changed, changed).empty());
        const QJsonObject stored = changed.toJson();
        QStringList differing;
        // Walks the members of the changed record. For a member the defaults do not have, value()
        // gives an undefined value, so a key that is written only when set still counts as
        // differing.
        for (const QString& member : stored.keys())
            if (stored.value(member) != defaults.value(member))
                differing.append(member);
        EXPECT_EQ(differing, QStringList{name});
        // Compares whole records, so a key that is written but not read back returns at its
        // default and fails here.
        EXPECT_EQ(Prefs::decode(*changed.encode()), changed);
    }
}

TEST(SettingsTest, AChangeIsAnnouncedOnceWithTheKeysItTouched) {
    using Key = Prefs::Key;
    struct Case {
        const char* name;
        std::function<void(Prefs&)> change;
        QStringList keys;
    };
    // The third case relies on 5 being the default for rows: the value is assigned but equal, so
    // no key may be reported. The last case changes keys that neither follower below asked for, so
    // the signal comes while both stay quiet.
    const Case cases[] = {
        {"the same record", [](Prefs&) {}, {}},
        {"one key", [](Prefs& p) { p.shakeToOpen = true; }, {"shakeToOpen"}},
        {"a key set to what it is", [](Prefs& p) { p.rows = 5; }, {}},
        {"two keys of one consumer",
         [](Prefs& p) {
             p.shakeToOpen = true;
             p.shakeSensitivity = ShakeDetector::Sensitivity::firm;
         },
         {"shakeToOpen", "shakeSensitivity"}},
        {"keys of others only",
         [](Prefs& p) {
             p.columns = 9;
             p.voice = true;
         },
         {"columns", "voice"}},
    };
    for (const bool persist : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (persist ? "" : ", in memory"));
            // A new fixture for each case, so that the write count and the settings start afresh.
            SettingsFixture f;
            f.settings.setPersist(persist);
            QSignalSpy changed(&f.settings, &Settings::changed);
            QObject owner;
            int shown = 0;
            int applied = 0;
            f.settings.onChange({Key::shakeToOpen, Key::shakeSensitivity}, &owner,
                                [&] { ++shown; });
            // Watches the same keys as the follower above, but is expected to run only while the
            // settings persist; onChange runs either way.
            f.settings.onApply({Key::shakeToOpen, Key::shakeSensitivity}, &owner,
                               [&] { ++applied; });
            Prefs next = f.settings.prefs();
            c.change(next);
            f.settings.set(next);

            EXPECT_EQ(f.settings.prefs(), next);
            // An assertion and not an expectation, because changed[0] is read next and must exist.
            ASSERT_EQ(changed.size(), c.keys.isEmpty() ? 0 : 1);
            if (!c.keys.isEmpty()) {
                EXPECT_EQ(names(changed[0][0].value<Prefs::Keys>()), c.keys);
            }
            // Changing both watched keys in one assignment must still give one call, not two.
            // Looking for shakeToOpen is enough, as no case changes shakeSensitivity alone.
            const bool shake = c.keys.contains(QStringLiteral("shakeToOpen"));
            EXPECT_EQ(shown, shake ? 1 : 0);
            EXPECT_EQ(applied, shake && persist ? 1 : 0);
            // Stored on every assignment while the settings persist.
            EXPECT_EQ(f.defaults->writes, persist ? 1 : 0);
            if (persist) {
                EXPECT_EQ(Prefs::load(*f.defaults), next);
            }
        }
    }
}

// A follower that records its calls; `update` is what a service would pass.
class Counter : public QObject {
public:
    void update() { ++calls; }
    int calls = 0;
};

TEST(SettingsTest, FollowersEndWithTheirObjectAndMayChangeTheSettingsAgain) {
    using Key = Prefs::Key;
    SettingsFixture f;
    // Held by pointer so that this follower can be destroyed midway while the settings live on.
    auto first = std::make_unique<Counter>();
    Counter last;
    f.settings.onChange({Key::columns}, first.get(), &Counter::update);
    // A follower that changes another key while the first change is told:
    // the second change reaches every follower of its key once.
    QObject chain;
    f.settings.onChange({Key::columns}, &chain, [&f] {
        // This follower watches columns, so its own change to rows does not call it again. The
        // condition matters at the second change of columns below: rows is no longer at its
        // default, so no nested change follows and last goes from 2 to 3, not to 4.
        if (f.settings.prefs().rows == Prefs().rows) {
            Prefs next = f.settings.prefs();
            next.rows += 1;
            f.settings.set(next);
        }
    });
    int rowsTold = 0;
    f.settings.onChange({Key::rows}, &chain, [&] { ++rowsTold; });
    f.settings.onApply({Key::columns, Key::rows}, &last, &Counter::update);

    Prefs next = f.settings.prefs();
    next.columns += 1;
    f.settings.set(next);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(rowsTold, 1);
    // Told of the rows (inside the columns' change), then of the columns.
    EXPECT_EQ(last.calls, 2);
    EXPECT_EQ(f.settings.prefs().rows, Prefs().rows + 1);

    // An ended follower is not called; the others go on.
    first.reset();
    // The settings must be read again: next still holds the default rows from before the nested
    // change, and setting it would undo that change.
    next = f.settings.prefs();
    next.columns += 1;
    f.settings.set(next);
    EXPECT_EQ(last.calls, 3);
}

TEST(SettingsTest, AQuickRunIsInEffectAtOnceAndStoredWhenItPauses) {
    SettingsFixture f;
    QSignalSpy changed(&f.settings, &Settings::changed);
    Prefs next = f.settings.prefs();
    for (double size : {90.0, 92.0, 94.0}) {
        next.iconSize = size;
        f.settings.setSoon(next);
    }
    // Announcing is not delayed, storing is: three signals and no write, with the timer left
    // running for the last value.
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(f.settings.prefs().iconSize, 94.0);
    EXPECT_EQ(f.defaults->writes, 0);
    ASSERT_TRUE(f.settings.saveTimer().isActive());
    EXPECT_EQ(f.settings.saveTimer().interval(), Settings::kSaveDelayMs);

    f.settings.saveNow();
    EXPECT_EQ(f.defaults->writes, 1);
    EXPECT_FALSE(f.settings.saveTimer().isActive());
    EXPECT_EQ(Prefs::load(*f.defaults).iconSize, 94.0);
    f.settings.saveNow(); // nothing waits
    EXPECT_EQ(f.defaults->writes, 1);

    // A held-back store goes with the next assignment, or with the settings.
    next.iconSize = 96.0;
    // Leaves a store waiting. The set below writes both changes together, so the count goes from 1
    // to 2 and the timer stops.
    f.settings.setSoon(next);
    next.showLabels = false;
    f.settings.set(next);
    EXPECT_EQ(f.defaults->writes, 2);
    EXPECT_FALSE(f.settings.saveTimer().isActive());
    next.iconSize = 98.0;
    f.settings.setSoon(next);
    // Replacing the shared settings must store the waiting run while the store is still installed.
    // f.settings was bound to the replaced object, so nothing after this goes through it.
    Shared<Settings>::install(nullptr);
    EXPECT_EQ(f.defaults->writes, 3);
    EXPECT_EQ(Prefs::load(*f.defaults), next);

    // Settings that outlive the store (the end of the process) end without
    // throwing from their destructor; the held-back run has nowhere to go.
    auto orphan = Shared<Settings>::fresh();
    next.iconSize = 100.0;
    orphan->setSoon(next);
    {
        // Puts an empty pointer in the store's place for the length of this block, so the orphan
        // ends with nothing to write to and the count stays at 3.
        const PlatformScope<UserDefaults> none(std::shared_ptr<UserDefaults>{});
        orphan.reset();
    }
    EXPECT_EQ(f.defaults->writes, 3);
}
