/*
 * Builds the settings tabs on a model fixture with replaced platform services, works their
 * controls as a user would, and checks what the tabs show and what reaches the stored preferences.
 * A change goes from a control through Settings::shared() into the model's Prefs, and from there
 * to the defaults store, the hot keys and the surfaces, where writes and calls are counted. These
 * counts add up, so a test first sets its starting state, then clears them with given() or
 * forget(), and then acts. Replacements made inside a test are declared before the tab that uses
 * them, so that they outlast it. The update site belongs to a shared object, so tests that depend
 * on it set it before they build the tab.
 */
#include "app/AppConfig.h"
#include "app/Theme.h"
#include "controls/ShortcutRecorder.h"
#include "core/base/FileIO.h"
#include "core/grid/SavedLayouts.h"
#include "core/import/RivalImport.h"
#include "platform/AudioInput.h"
#include "platform/GlobalHotkeys.h"
#include "platform/LoginItem.h"
#include "platform/SpeechRecognizer.h"
#include "platform/local/LocalHttp.h"
#include "settings/AboutTab.h"
#include "settings/BackupTab.h"
#include "settings/GeneralTab.h"
#include "settings/LookTab.h"
#include "settings/OpeningTab.h"
#include "settings/SettingsView.h"
#include "support/FakeSpeech.h"
#include "support/ModelFixture.h"
#include "support/RecordingSurfaces.h"
#include "support/ScriptedServer.h"
#include "support/Wait.h"
#include "system/Updater.h"
#include "ui/Appearance.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

/// Counts the hot keys grabbed; grabs always succeed.
class CountingHotkeys : public GlobalHotkeys {
public:
    // Counts registrations, not the keys held at the moment: remove() does not lower it, and
    // forget() sets it back to zero.
    int adds = 0;
    void setReceiver(Receiver) override {}
    // Success is reported for every key, so no test here depends on which keys the desktop has
    // already taken.
    bool add(std::uint32_t, std::uint32_t, std::uint32_t) override {
        ++adds;
        return true;
    }
    void remove(std::uint32_t) override {}
};

/// A login item that refuses every change.
class RefusingLoginItem : public LoginItem {
public:
    // Stays false through every setEnabled(), so a tab that reads the state again after a refusal
    // finds the old one.
    bool on = false;
    bool enabled() const override { return on; }
    // The text returned is the reason for the refusal, and the tab's toast repeats it.
    std::optional<QString> setEnabled(bool) override {
        return QStringLiteral("the autostart folder is read-only");
    }
};

/// The keys whose stored values differ between two settings records.
QStringList changedKeys(const Prefs& before, const Prefs& after) {
    // Compares the JSON forms, so the keys returned are the stored names. With {a:1, b:2} before
    // and {a:1, c:3} after, the first loop gives c and the second gives b.
    const QJsonObject a = before.toJson();
    const QJsonObject b = after.toJson();
    QStringList keys;
    // Finds changed and added keys in one go: value() returns an undefined value for a key that
    // `before` lacks, and that differs from whatever is stored.
    for (auto it = b.begin(); it != b.end(); ++it)
        if (a.value(it.key()) != it.value())
            keys.append(it.key());
    // Keys that are gone from `after` cannot be met in the first loop, so they are collected here.
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()))
            keys.append(it.key());
    return keys;
}

/// The row label text of a stepper (the label beside its buttons).
QString stepperText(QWidget* buttons) {
    // The label is not part of the buttons but sits beside them, so the search starts at their
    // parent. `buttons` must not be null; a missing parent or label gives an empty text.
    QWidget* row = buttons->parentWidget();
    auto* label = row ? row->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

/// The switch whose accessible name is `text`.
ToggleSwitch* switchNamed(QWidget& tab, const QString& text) {
    // Switches are found by the name a screen reader would use, which ties these tests to the
    // wording of the labels.
    for (ToggleSwitch* sw : tab.findChildren<ToggleSwitch*>())
        if (sw->accessibleName() == text)
            return sw;
    return nullptr;
}

// Takes hidden buttons too, since visibility is not checked, and keeps the order in which
// findChildren() returns them.
QStringList buttonTexts(QWidget& parent, const QString& objectName) {
    QStringList texts;
    for (QPushButton* b : parent.findChildren<QPushButton*>(objectName))
        texts.append(b->text());
    return texts;
}

// Keeps the shared pointers to the fakes beside the scopes that install them, so that tests can
// read the counters of the very objects the model calls.
class SettingsTabsTest : public ::testing::Test {
protected:
    // The model is made in the constructor's body, after all members are set up. The fake hot keys
    // and surfaces are therefore in place before the model exists.
    SettingsTabsTest() { f.makeModel(); }

    /// Stores `edit`ed settings as the model's, as a start-up would have
    /// read them, and forgets the writes and calls that took.
    void given(const std::function<void(Prefs&)>& edit) {
        // Edits a copy and hands it over as a whole, so several fields change in a single
        // setPrefs() call.
        Prefs prefs = f.model().prefs();
        edit(prefs);
        f.model().setPrefs(prefs);
        forget();
    }
    void forget() {
        // Needed after every preparation that may write or register, because the tests compare
        // with exact counts such as 0, 1 or 2.
        f.defaults->writes = 0;
        hotkeys->adds = 0;
        surfaces->calls.clear();
    }

    // Declared first and so destroyed last: both scopes below end while the model fixture is still
    // there.
    ModelFixture f;
    // Must stand before hotkeysScope, which is initialised from it. Members are set up in the
    // order of their declaration, and the same holds for the surfaces below.
    std::shared_ptr<CountingHotkeys> hotkeys = std::make_shared<CountingHotkeys>();
    PlatformScope<GlobalHotkeys> hotkeysScope{hotkeys};
    std::shared_ptr<RecordingSurfaces> surfaces = std::make_shared<RecordingSurfaces>();
    SurfacesScope surfacesScope{surfaces};
};

TEST_F(SettingsTabsTest, TheWindowListsEveryTabAndBuildsTheChosenOneAfresh) {
    SettingsView general;
    EXPECT_EQ(general.tab(), SettingsTab::general);
    EXPECT_TRUE(qobject_cast<GeneralTab*>(general.current()));
    EXPECT_EQ(general.sizeHint(), QSize(780, 580));

    SettingsView view(SettingsTab::backup);
    EXPECT_TRUE(qobject_cast<BackupTab*>(view.current()));
    auto* sidebar = view.findChild<QListWidget*>(QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    QStringList titles;
    for (int i = 0; i < sidebar->count(); ++i)
        titles.append(sidebar->item(i)->text());
    // The order of the rows has to match the order of SettingsTab, because a row's number is used
    // as the tab's enum value. A tab added in one place must go to the same position in the other.
    EXPECT_EQ(titles, (QStringList{"General", "Opening", "Look", "Apps", "Workspaces", "Smart",
                                   "Backup & History", "About"}));
    EXPECT_EQ(sidebar->currentRow(), int(SettingsTab::backup));

    // Here the sidebar switches the view; further down setTab() does, and the sidebar has to
    // follow with a single selected row.
    sidebar->setCurrentRow(int(SettingsTab::look));
    EXPECT_EQ(view.tab(), SettingsTab::look);
    QWidget* first = view.current();
    EXPECT_TRUE(qobject_cast<LookTab*>(first));
    view.setTab(SettingsTab::about);
    view.setTab(SettingsTab::look);
    EXPECT_NE(view.current(), first); // a fresh view each time it is shown
    EXPECT_EQ(sidebar->selectedItems().size(), 1);

    // Raw values are matched with their case: "backup" is a tab, "Backup" is not, although the
    // sidebar writes it with a capital.
    EXPECT_EQ(SettingsView::fromRawValue(QStringLiteral("backup")), SettingsTab::backup);
    EXPECT_EQ(SettingsView::fromRawValue(QStringLiteral("Backup")), std::nullopt);
}

// Filling a control can set off the same signals as a user's change. A tab that took those for
// input would write settings merely by being shown, and the counts and the comparison below would
// catch it.
TEST_F(SettingsTabsTest, ShowingATabReflectsTheSettingsAndWritesNothing) {
    given([](Prefs& p) {
        p.columns = 9;
        p.showLabels = false;
        p.iconStyle = Prefs::IconStyle::tinted;
        p.backdrop = Prefs::Backdrop::image;
        p.backdropImage = QStringLiteral("/home/a/Pictures/sea.jpg");
        p.hotCorner = Prefs::Corner::bottomLeft;
        p.shakeToOpen = true;
        p.compactRows = 7;
        p.iconSize = 100;
    });
    const Prefs before = f.model().prefs();
    for (const SettingsTab tab : Enumeration::allCases<SettingsTab>()) {
        SettingsView view(tab);
        // The view is shown and the posted events are run, so work that waits for either happens
        // before the counts are read.
        view.show();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(f.defaults->writes, 0);
    EXPECT_EQ(hotkeys->adds, 0);
    EXPECT_TRUE(surfaces->calls.isEmpty()) << surfaces->calls.join(u',').toStdString();
    // Comparing the whole record also catches a value that was changed in memory and not yet
    // written.
    EXPECT_EQ(f.model().prefs(), before);

    LookTab look(Settings::shared(), f.model());
    EXPECT_EQ(stepperText(look.findChild<StepperButtons*>(QStringLiteral("columns"))),
              "Columns: 9");
    EXPECT_FALSE(switchNamed(look, "Show app names")->isChecked());
    EXPECT_EQ(look.findChild<SegmentedPicker*>(QStringLiteral("iconStyle"))->current(), 2);
    // The slider holds the number of the stop, not the size: the stops start at 48 and are 4
    // apart, so a size of 100 is position 13.
    EXPECT_EQ(look.findChild<QSlider*>(QStringLiteral("iconSize"))->value(), (100 - 48) / 4);
    // The row shows the file's name without its folder.
    EXPECT_EQ(look.findChild<QLabel*>(QStringLiteral("pictureName"))->text(), "sea.jpg");
    look.show();
    EXPECT_TRUE(look.findChild<QWidget*>(QStringLiteral("pictureRow"))->isVisibleTo(&look));

    OpeningTab opening(Settings::shared());
    // isVisible() is true only when the parents are shown as well, so the tab has to be shown
    // before the checks below.
    opening.show();
    EXPECT_EQ(opening.findChild<QComboBox*>(QStringLiteral("hotCorner"))->currentText(),
              "Bottom left");
    EXPECT_TRUE(opening.findChild<SegmentedPicker*>(QStringLiteral("shakeNeeded"))->isVisible());
    EXPECT_EQ(stepperText(opening.findChild<StepperButtons*>(QStringLiteral("compactRows"))),
              "Rows: 7");
    // Voice is off: neither its recorder nor its status row is there.
    EXPECT_FALSE(
        opening.findChild<ShortcutRecorder*>(QStringLiteral("voiceRecorder"))->isVisible());
    // Counts again for the two tabs made directly in this test, after the count for the views
    // above.
    EXPECT_EQ(f.defaults->writes, 0);
}

/// The text of the voice status row, once a check has answered.
QString voiceStatus(OpeningTab& opening) {
    QString text;
    // An EXPECT is used because ASSERT cannot leave a function that returns a value. If no answer
    // comes in time, the test fails and the returned text is empty.
    EXPECT_TRUE(test::waitUntil([&] {
        // Several labels may carry this name, so hidden ones are passed over, and so is the text
        // shown while a check is still running.
        for (QLabel* label : opening.findChildren<QLabel*>(QStringLiteral("statusText")))
            if (label->isVisibleTo(&opening) &&
                !label->text().startsWith(QStringLiteral("Checking the microphone"))) {
                text = label->text();
                return true;
            }
        return false;
    }));
    return text;
}

TEST_F(SettingsTabsTest, WithoutAMicrophoneTheVoiceRowOffersTheSoundSettingsWhereThereAreSome) {
    // No microphone and no speech model are installed in the tests.
    given([](Prefs& p) { p.voice = true; });
    auto programs = std::make_shared<FakePrograms>();
    PlatformScope<ProcessRunner> programsScope(programs);
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "a settings program" : "none");
        // Set before the tab is made, so each tab meets its own answer to whether a settings
        // program is there.
        programs->installed =
            installed ? QStringList{QStringLiteral("pavucontrol")} : QStringList{};
        OpeningTab opening(Settings::shared());
        opening.show();
        auto* button = opening.findChild<QPushButton*>(QStringLiteral("voiceSettings"));
        ASSERT_NE(button, nullptr);
        // The expected text comes from the tab's own function for no microphone and no speech
        // model, so this test does not fix the wording.
        EXPECT_EQ(voiceStatus(opening), OpeningTab::voiceStatusText(false, false));
        // The button is hidden where it would have nothing to open. The one for checking again
        // stays in both cases, since something is missing in both.
        EXPECT_EQ(button->isVisible(), installed);
        EXPECT_TRUE(opening.findChild<QPushButton*>(QStringLiteral("voiceRecheck"))->isVisible());
        if (installed) {
            button->click();
            // Only the first pass clicks, so one start is right without clearing the list in
            // between.
            ASSERT_EQ(programs->started.size(), 1);
            EXPECT_EQ(programs->started[0].first, QStringLiteral("/usr/bin/pavucontrol"));
        }
    }
}

// The row tells what a check found as soon as it answers, also when voice
// is turned on while the tab is shown, names what is missing with the next
// step, and looks again when asked.
TEST_F(SettingsTabsTest, TheVoiceRowSaysWhatIsMissingAndChecksAgain) {
    auto microphone = std::make_shared<test::FakeAudioInput>();
    auto speech = std::make_shared<test::ScriptedRecognizer>();
    PlatformScope<AudioInput> microphoneScope(microphone);
    PlatformScope<SpeechRecognizer> speechScope(speech);
    // A fake without programs keeps the machine's own sound settings program out of the test.
    auto programs = std::make_shared<FakePrograms>(); // no sound settings here
    PlatformScope<ProcessRunner> programsScope(programs);

    // Voice is off when the tab is made and turned on while it is shown.
    OpeningTab opening(Settings::shared());
    opening.show();
    given([](Prefs& p) { p.voice = true; });
    // The fakes report a microphone and a model from the start, so turning voice on leads straight
    // to the good state.
    EXPECT_EQ(voiceStatus(opening), "Microphone and speech recognition ready");
    auto* again = opening.findChild<QPushButton*>(QStringLiteral("voiceRecheck"));
    EXPECT_FALSE(again->isVisible());

    struct Case {
        bool microphone;
        bool speech;
        const char* text;
    };
    // Each part is missing once while the other is there, then nothing is. Both missing at once is
    // the case of the test before.
    for (const Case& c : {
             Case{false, true,
                  "No microphone found. Connect one, or choose it as the input in your desktop's "
                  "sound settings, then check again."},
             Case{true, false,
                  "Speech recognition isn't installed. Install the pocketsphinx-en-us package, "
                  "then check again."},
             Case{true, true, "Microphone and speech recognition ready"},
         }) {
        SCOPED_TRACE(c.text);
        microphone->present = c.microphone;
        speech->modelInstalled = c.speech;
        // Turned off and on again, the row looks anew.
        given([](Prefs& p) { p.voice = false; });
        given([](Prefs& p) { p.voice = true; });
        EXPECT_EQ(voiceStatus(opening), QString::fromUtf8(c.text));
        // The button for another check is visible exactly when something is missing, so it has to
        // disappear again in the last case.
        EXPECT_EQ(again->isVisible(), !(c.microphone && c.speech));
    }

    // Fixed meanwhile: "Check again" says so.
    microphone->present = false;
    // Voice is switched off and on to bring the row into the missing state first. From there the
    // button, and not the switch, has to find the microphone.
    given([](Prefs& p) { p.voice = false; });
    given([](Prefs& p) { p.voice = true; });
    EXPECT_NE(voiceStatus(opening), "Microphone and speech recognition ready");
    ASSERT_TRUE(again->isVisible());
    microphone->present = true;
    again->click();
    EXPECT_EQ(voiceStatus(opening), "Microphone and speech recognition ready");
}

// Each case works one control in a new tab and expects one changed key, one write and one
// announcement. A control that touched a second setting or saved twice would fail here.
TEST_F(SettingsTabsTest, AChangeWritesAndAnnouncesItsOneKey) {
    struct Case {
        const char* name;
        SettingsTab tab;
        const char* key;
        std::function<void(QWidget&)> act;
    };
    // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
    // user, so it is emitted by hand. The inner lambda copies its captures because it is called
    // after combo() has returned.
    const auto combo = [](const char* object, int index) {
        return [=](QWidget& tab) {
            auto* c = tab.findChild<QComboBox*>(QLatin1String(object));
            c->setCurrentIndex(index);
            emit c->activated(index);
        };
    };
    const auto segment = [](const char* object, int index) {
        return [=](QWidget& tab) {
            tab.findChild<SegmentedPicker*>(QLatin1String(object))->choose(index);
        };
    };
    const auto step = [](const char* object, bool up) {
        return [=](QWidget& tab) {
            // A click on the real button is used, so a button that is disabled at the end of its
            // range would change nothing.
            auto* s = tab.findChild<StepperButtons*>(QLatin1String(object));
            (up ? s->up() : s->down())->click();
        };
    };
    const auto flip = [](const char* text) {
        return [=](QWidget& tab) { switchNamed(tab, QString::fromUtf8(text))->click(); };
    };
    using T = SettingsTab;
    // The key is the stored name, which can differ from the label: "Show in the tray" is kept as
    // showMenuIcon. Each action has to move its control off the current value, because choosing
    // the same value again leaves no changed key.
    const Case cases[] = {
        {"hot corner", T::opening, "hotCorner", combo("hotCorner", 2)},
        {"mode", T::opening, "mode", segment("mode", 1)},
        {"cover", T::opening, "coverMenuBar", flip("Cover the panels and the taskbar")},
        {"compact columns", T::opening, "compactColumns", step("compactColumns", true)},
        {"compact rows", T::opening, "compactRows", step("compactRows", false)},
        {"shake", T::opening, "shakeToOpen", flip("Shake the pointer to open velmora")},
        {"launcher key", T::opening, "f4Key", flip("F4 / launcher key opens velmora")},
        {"columns", T::look, "columns", step("columns", true)},
        {"icon style", T::look, "iconStyle", segment("iconStyle", 3)},
        {"scroll", T::look, "scroll", combo("scroll", 1)},
        {"quick row", T::look, "smartList", combo("smartList", 0)},
        {"labels", T::look, "showLabels", flip("Show app names")},
        {"tray", T::general, "showMenuIcon", flip("Show in the tray")},
        {"updates", T::general, "checkUpdates", flip("Check for velmora updates once a day")},
    };
    // The daily check can be changed where the build names a site.
    Updater::shared().setSite(QUrl(QStringLiteral("https://velmora.example/")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> tab(SettingsView::makeTab(c.tab));
        // Called after the tab is built, so that the counts cover the action alone.
        forget();
        // Taken anew for each case, since the changes of earlier cases stay in the model.
        const Prefs before = f.model().prefs();
        QSignalSpy announced(&Settings::shared(), &Settings::changed);
        c.act(*tab);
        EXPECT_EQ(changedKeys(before, f.model().prefs()), QStringList{c.key});
        EXPECT_EQ(f.defaults->writes, 1);
        // Announced once with its key, so that only what follows that key
        // acts (the hot keys are registered for the launcher key only).
        ASSERT_EQ(announced.size(), 1);
        // The signal's argument is a set of keys, so it is checked for its size as well as for the
        // key in it.
        const auto keys = announced[0][0].value<Prefs::Keys>().list();
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(Enumeration::rawValue(keys[0]), QString::fromLatin1(c.key));
        // A change of f4Key registers one hot key, that of the launcher key. The other changes
        // must leave the hot keys alone.
        EXPECT_EQ(hotkeys->adds, QString(c.key) == "f4Key" ? 1 : 0);
    }
}

TEST_F(SettingsTabsTest, RecordingAShortcutRegistersTheHotKeysOnceAndClearingRestoresTheDefault) {
    // The shortcuts are registered first, and forget() then clears that count, so what is counted
    // later comes from the recorder.
    f.model().registerShortcuts();
    OpeningTab tab(Settings::shared());
    tab.show();
    auto* recorder = tab.findChild<ShortcutRecorder*>(QStringLiteral("toggleRecorder"));
    ASSERT_TRUE(recorder);
    forget();
    const Prefs before = f.model().prefs();

    recorder->click();
    // The click has started the recording, and this key with its modifiers ends it and stores the
    // shortcut.
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(recorder->recording());
    const Shortcut recorded = f.model().prefs().toggleShortcut;
    EXPECT_NE(recorded, OpeningTab::defaultToggleShortcut());
    EXPECT_EQ(changedKeys(before, f.model().prefs()), QStringList{"toggleShortcut"});
    // One registration of the model's table, nothing more.
    const auto grabbed = [] {
        // The model's table holds more than the recorded shortcut, so the expected count is taken
        // from the last table registered, without its disabled entries. A second registration
        // would make `adds` twice as large.
        int count = 0;
        for (const auto& entry : HotkeyCenter::shared().last())
            count += entry.second.disabled ? 0 : 1;
        return count;
    };
    EXPECT_EQ(hotkeys->adds, grabbed());
    EXPECT_EQ(recorder->text(), recorded.display());

    forget();
    recorder->click();
    // Backspace during a recording brings back the default shortcut; it does not leave the action
    // without one. The hot keys are registered once for this too.
    QTest::keyClick(recorder, Qt::Key_Backspace);
    EXPECT_EQ(f.model().prefs().toggleShortcut, OpeningTab::defaultToggleShortcut());
    EXPECT_EQ(hotkeys->adds, grabbed());

    // Escape leaves the shortcut as it was and writes nothing.
    forget();
    // The default is in place from the step before, so that is what Escape has to leave untouched.
    recorder->click();
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_EQ(f.defaults->writes, 0);
    EXPECT_EQ(f.model().prefs().toggleShortcut, OpeningTab::defaultToggleShortcut());
}

// A theme can hold values that the controls cannot show. The tab displays the nearest value it
// has, and the stored one stays until the user changes it.
TEST_F(SettingsTabsTest, AValueOutsideAControlsRangeIsShownClampedAndNeverWrittenBack) {
    Theme tall = Theme::presets().first();
    tall.name = QStringLiteral("Tall");
    // The controls end at 9 rows, 3 columns and an icon size of 140, so each of these three values
    // lies outside its range.
    tall.rows = 20;
    tall.columns = 1;
    tall.iconSize = 300;
    f.model().apply(tall);
    forget();

    LookTab look(Settings::shared(), f.model());
    look.show();
    auto* rows = look.findChild<StepperButtons*>(QStringLiteral("rows"));
    auto* columns = look.findChild<StepperButtons*>(QStringLiteral("columns"));
    auto* size = look.findChild<QSlider*>(QStringLiteral("iconSize"));
    EXPECT_EQ(stepperText(rows), "Rows: 9");
    // The button follows the value shown: at the upper end there is no step up, although the
    // stored number is 20.
    EXPECT_FALSE(rows->up()->isEnabled());
    EXPECT_EQ(stepperText(columns), "Columns: 3");
    EXPECT_FALSE(columns->down()->isEnabled());
    EXPECT_EQ(size->value(), size->maximum());
    EXPECT_EQ(f.defaults->writes, 0);
    EXPECT_EQ(f.model().prefs().rows, 20);
    EXPECT_EQ(f.model().prefs().iconSize, 300);

    // A change elsewhere redraws the tab, still without writing these back.
    Prefs other = f.model().prefs();
    // A setting unrelated to the three is changed, so they can differ afterwards only if the
    // redraw wrote them.
    other.hints = !other.hints;
    f.model().setPrefs(other);
    EXPECT_EQ(f.model().prefs().rows, 20);
    EXPECT_EQ(f.model().prefs().columns, 1);

    // The user's step starts from what is shown.
    rows->down()->click();
    // One step down from the 9 shown gives 8; counted from the stored 20 it would be 19.
    EXPECT_EQ(f.model().prefs().rows, 8);
    columns->up()->click();
    // One step up from the 3 shown gives 4; counted from the stored 1 it would be 2.
    EXPECT_EQ(f.model().prefs().columns, 4);
}

TEST_F(SettingsTabsTest, SlidersOfferOnlyTheirStops) {
    EXPECT_EQ(LookTab::iconStops().first(), 48);
    EXPECT_EQ(LookTab::iconStops().last(), 140);
    // From 48 to 140 in steps of 4 there are 92 / 4 = 23 steps, which makes 24 stops.
    EXPECT_EQ(LookTab::iconStops().size(), 24);
    const QList<double> compact = OpeningTab::compactIconStops();
    EXPECT_EQ(compact.first(), 40);
    // The last gap is 2, from 108 to 110, so the end of the range is a stop although the even
    // steps do not reach it.
    EXPECT_EQ(compact[compact.size() - 2], 108);
    EXPECT_EQ(compact.last(), 110);

    OpeningTab tab(Settings::shared());
    auto* slider = tab.findChild<QSlider*>(QStringLiteral("compactIconSize"));
    QList<double> written;
    // Goes through every position and notes the setting after it. The lists are equal only if
    // there are as many positions as stops and each one stores its own stop.
    for (int i = slider->minimum(); i <= slider->maximum(); ++i) {
        slider->setValue(i);
        written.append(f.model().prefs().compactIconSize);
    }
    EXPECT_EQ(written, compact);
}

TEST_F(SettingsTabsTest, ADraggedSliderTakesEffectAtOnceAndIsSavedWhenLetGo) {
    LookTab tab(Settings::shared(), f.model());
    auto* slider = tab.findChild<QSlider*>(QStringLiteral("iconSize"));
    forget();
    // Puts the slider into the state of being dragged without mouse events. While it lasts,
    // changes reach the model but their saving is put off.
    slider->setSliderDown(true);
    for (int i = 1; i <= 3; ++i)
        slider->setValue(slider->value() + 1);
    // Three positions of 4 each on top of the starting size of 88 give 100.
    EXPECT_EQ(f.model().prefs().iconSize, 88 + 12);
    EXPECT_EQ(f.defaults->writes, 0);
    // The write is delayed and not dropped: the timer is running and would save if the drag
    // paused.
    EXPECT_TRUE(Settings::shared().saveTimer().isActive());
    slider->setSliderDown(false); // let go: saved now
    EXPECT_EQ(f.defaults->writes, 1);
    // Read back from the store, because the model held 100 during the drag already.
    EXPECT_EQ(Prefs::load(*f.defaults).iconSize, 100);

    // A pause in the drag saves too.
    slider->setSliderDown(true);
    slider->setValue(slider->value() + 1);
    EXPECT_EQ(f.defaults->writes, 1);
    EXPECT_EQ(f.model().prefs().iconSize, 104);
    EXPECT_TRUE(Settings::shared().saveTimer().isActive());
    // The slider is still held down here, so the second write can come only from the timer.
    ASSERT_TRUE(waitUntil([&] { return f.defaults->writes == 2; }));
    EXPECT_EQ(Prefs::load(*f.defaults).iconSize, 104);
}

TEST_F(SettingsTabsTest, ARefusedLoginItemChangeShowsTheOldStateAndSaysWhy) {
    auto item = std::make_shared<RefusingLoginItem>();
    PlatformScope<LoginItem> scope(item);
    GeneralTab tab(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
    ToggleSwitch* login = switchNamed(tab, "Open velmora at login");
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isChecked());
    // Cleared after the tab is built, so the toast of the refused click is the sole call to
    // expect.
    surfaces->calls.clear();
    login->click();
    // The click has moved the switch, and the refusal has to move it back to the state that the
    // login item still reports.
    EXPECT_FALSE(login->isChecked());
    EXPECT_EQ(surfaces->calls,
              QStringList{"toast:Couldn't change login item: the autostart folder is read-only"});
}

TEST_F(SettingsTabsTest, DetectedLaunchersAreOfferedInTheirOrder) {
    {
        // This tab is gone before the launchers' files are made. It shows the notice in place of
        // import buttons, while importing from a file is offered regardless.
        GeneralTab none(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
        EXPECT_TRUE(buttonTexts(none, QStringLiteral("importFrom")).isEmpty());
        EXPECT_TRUE(none.findChild<QLabel*>(QStringLiteral("notice")));
        EXPECT_EQ(buttonTexts(none, QStringLiteral("importRivalFile")).size(), 1);
    }
    // AppGrid's folder first, so that the order shown is the sources' own.
    for (const RivalImport::Source source :
         {RivalImport::Source::appGrid, RivalImport::Source::launchNext}) {
        const QString where = RivalImport::candidates(source, QDir::homePath()).first();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(where).absolutePath()));
        QFile file(where);
        // LaunchNext is recognised by a file and AppGrid by a folder. Both may be empty, since the
        // button depends on their being there and not on what they hold.
        if (source == RivalImport::Source::launchNext)
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        else
            ASSERT_TRUE(QDir().mkpath(where));
    }
    // A new tab is built, because the first one was filled before the files existed.
    GeneralTab tab(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
    EXPECT_EQ(buttonTexts(tab, QStringLiteral("importFrom")),
              (QStringList{"Import from LaunchNext", "Import from AppGrid"}));
    EXPECT_FALSE(tab.findChild<QLabel*>(QStringLiteral("notice")));
}

// This desktop never had Launchpad: its import stays in the row, off, with
// the way to another launcher's layout beside it; the old database, where a
// fixture root brings it, turns the button on.
TEST_F(SettingsTabsTest, TheLaunchpadImportIsOffWhereThereIsNoLaunchpadLayout) {
    const auto launchpad = [](GeneralTab& tab) {
        return tab.findChild<QPushButton*>(QStringLiteral("importLaunchpad"));
    };
    {
        GeneralTab tab(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
        // The button has to exist and be disabled; a tab without it would be a different failure,
        // so that is checked first.
        ASSERT_TRUE(launchpad(tab));
        EXPECT_FALSE(launchpad(tab)->isEnabled());
    }
    const QString database =
        f.home.systemRoot() +
        QStringLiteral("/private/var/folders/xy/abc/0/com.apple.dock.launchpad/db/db");
    // The content is not a database. Enabling the button takes no more than the file's presence
    // below the fixture's system root.
    ASSERT_TRUE(FileIO::writeAtomically(database, "not read here"));
    GeneralTab tab(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
    EXPECT_TRUE(launchpad(tab)->isEnabled());
}

TEST_F(SettingsTabsTest, CheckNowWaitsForTheCheckUnderWay) {
    PlatformScope<Http> http(std::make_shared<LocalHttp>());
    ScriptedServer server;
    // Holds the request unanswered, which keeps the check under way until the test answers it
    // below.
    std::optional<ScriptedServer::Request> held;
    server.on("/downloads/manifest.json", [&](ScriptedServer::Request& r) { held = r; });
    Updater& updater = Updater::shared();
    // The site is set before the tab is made, because without one the button would be disabled
    // from the start.
    updater.setSite(server.base());

    GeneralTab tab(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
    QPushButton* check = tab.checkNowButton();
    EXPECT_TRUE(check->isEnabled());
    check->click();
    // Waiting for the request makes sure that `held` has a value before it is used.
    ASSERT_TRUE(server.waitFor("/downloads/manifest.json"));
    EXPECT_FALSE(check->isEnabled());
    check->click(); // disabled: no second request
    // The 404 ends the check as a failure. The button must come back after a failure too, or the
    // user could not try again.
    ScriptedServer::answer(*held, 404, QByteArray());
    ASSERT_TRUE(waitUntil([&] { return !updater.checking(); }));
    EXPECT_TRUE(check->isEnabled());
    // The click on the disabled button did nothing, so the server has seen a single request.
    EXPECT_EQ(server.count("/downloads/manifest.json"), 1);
    ASSERT_EQ(f.dialogs->alerts.size(), 1);
    EXPECT_EQ(f.dialogs->alerts.first().message, "Couldn't check for updates");
}

// A build that names no product site never checks: the daily check shows
// off and disabled whatever the setting holds, "Check now" cannot be
// pressed, and a caption says why.
TEST_F(SettingsTabsTest, TheUpdateCheckIsOfferedOnlyWhereTheBuildNamesASite) {
    Prefs prefs = f.model().prefs();
    // The setting is on in both passes, so a switch that shows off without a site does so because
    // of the site.
    prefs.checkUpdates = true;
    f.model().setPrefs(prefs);
    for (const bool site : {false, true}) {
        SCOPED_TRACE(site ? "a site" : "no site");
        // An empty URL stands for a build without a site. It is set before the tab is made, in
        // each pass.
        Updater::shared().setSite(site ? QUrl(QStringLiteral("https://velmora.example/")) : QUrl());
        GeneralTab tab(Settings::shared(), f.model().grid(), f.model().navigation(), f.model());
        auto* daily = tab.findChild<QAbstractButton*>(QStringLiteral("checkUpdates"));
        ASSERT_TRUE(daily);
        EXPECT_EQ(daily->isEnabled(), site);
        EXPECT_EQ(daily->isChecked(), site);
        EXPECT_EQ(tab.checkNowButton()->isEnabled(), site);
        auto* why = tab.findChild<QLabel*>(QStringLiteral("noUpdateSite"));
        // The caption exists only without a site, and so the pointer is tested before its text is
        // read.
        EXPECT_EQ(why != nullptr, !site);
        if (why) {
            EXPECT_EQ(why->text(), "This build of velmora names no website, so it never checks "
                                   "for updates.");
        }
    }
    EXPECT_TRUE(f.model().prefs().checkUpdates); // the setting stays
}

TEST_F(SettingsTabsTest, DeletingASavedLayoutRemovesExactlyTheFileListed) {
    const SavedLayouts layouts(BackupTab::savedLayoutsFolder());
    ASSERT_TRUE(QDir().mkpath(layouts.folder()));
    // The two names differ in one character. Code that replaced the colon on its way from the row
    // to the file would delete the neighbour instead.
    for (const char* name : {"a:b.json", "a-b.json"}) {
        QFile file(QDir(layouts.folder()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"tiles":[]})");
    }
    BackupTab tab(Settings::shared(), f.model().grid(), f.model());
    const auto rows = [&] {
        QStringList names;
        for (QWidget* row : tab.findChildren<QWidget*>(QStringLiteral("layoutRow")))
            if (!row->isHidden() || !row->parent())
                names.append(row->findChild<QLabel*>(QStringLiteral("layoutName"))->text());
        return names;
    };
    QPushButton* remove = nullptr;
    // The row shows the file's name without .json, so "a:b" picks out the button for a:b.json.
    for (QWidget* row : tab.findChildren<QWidget*>(QStringLiteral("layoutRow")))
        if (row->findChild<QLabel*>(QStringLiteral("layoutName"))->text() == "a:b")
            remove = row->findChild<QPushButton*>(QStringLiteral("delete"));
    ASSERT_TRUE(remove);
    remove->click();
    // The folder is checked first, then the rows, so a failure tells whether the file or the
    // display is at fault.
    EXPECT_EQ(layouts.names(), QStringList{"a-b"});
    // Rows removed with deleteLater() stay children of the tab until this event is handled.
    // Without it the search could still find the old row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rows(), QStringList{"a-b"});

    // A layout gone meanwhile: the failure is said, not passed over.
    ModelFixture::clearToast();
    // The file is deleted behind the tab's back, so its row and button are still there to be
    // clicked.
    QFile::remove(QDir(layouts.folder()).filePath(QStringLiteral("a-b.json")));
    tab.findChild<QPushButton*>(QStringLiteral("delete"))->click();
    EXPECT_TRUE(ModelFixture::lastToast().startsWith("Couldn't delete the layout “a-b”"))
        << ModelFixture::lastToast().toStdString();
}

TEST_F(SettingsTabsTest, SavingALayoutNeedsANameAndRestoringAddsAHistoryEntry) {
    f.install(QStringLiteral("Beta"), QStringLiteral("com.example.beta"));
    f.install(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    f.start();
    BackupTab tab(Settings::shared(), f.model().grid(), f.model());
    auto* name = tab.findChild<QLineEdit*>(QStringLiteral("layoutName"));
    auto* save = tab.findChild<QPushButton*>(QStringLiteral("saveLayout"));
    // Spaces and tabs alone do not count as a name. The surrounding spaces of " Work " are cut
    // off, so the layout is stored as "Work".
    name->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(save->isEnabled());
    name->setText(QStringLiteral(" Work "));
    ASSERT_TRUE(save->isEnabled());
    save->click();
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(SavedLayouts(BackupTab::savedLayoutsFolder()).names(), QStringList{"Work"});

    EXPECT_TRUE(tab.findChild<QLabel*>(QStringLiteral("historyEmpty")));
    f.model().hide({QStringLiteral("com.example.beta")});
    // Pending saves are carried out before the second tab is built and reads the history.
    f.model().flushSaves();
    BackupTab shown(Settings::shared(), f.model().grid(), f.model());
    QPushButton* restore = shown.findChild<QPushButton*>(QStringLiteral("restore"));
    ASSERT_TRUE(restore);
    // Restoring happens a minute after the hiding, so that the new history entry has the later
    // time and its place at the top is certain.
    f.clock->advance(60);
    restore->click();
    f.model().flushSaves();
    EXPECT_TRUE(historyReasons(f.model()).first().startsWith("Restored "))
        << historyReasons(f.model()).join(u'|').toStdString();
    // The list was read again: the new entry is its first row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up after the old rows are deleted, so the first row found belongs to the list as it
    // was read again.
    QWidget* first = shown.findChild<QWidget*>(QStringLiteral("historyRow"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->findChild<QLabel*>()->text().startsWith("Restored "));
}

// The tab follows changes made elsewhere while it is shown: a layout saved
// from the grid's menu and a change of the grid (an import, a sync, an edit)
// show up without choosing the tab again.
TEST_F(SettingsTabsTest, BackupListsFollowTheStoresWhileShown) {
    f.install(QStringLiteral("Beta"), QStringLiteral("com.example.beta"));
    f.install(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    f.start();
    BackupTab tab(Settings::shared(), f.model().grid(), f.model());
    // Deletes rows that are on their way out before it looks, as they would be counted otherwise.
    // Without a label name it reads the first label in the row.
    const auto shown = [&tab](const char* row, const char* label) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        for (QWidget* w : tab.findChildren<QWidget*>(QLatin1String(row)))
            texts.append(label ? w->findChild<QLabel*>(QLatin1String(label))->text()
                               : w->findChild<QLabel*>()->text());
        return texts;
    };
    EXPECT_TRUE(shown("layoutRow", "layoutName").isEmpty());
    EXPECT_TRUE(shown("historyRow", nullptr).isEmpty());

    // Saved through the model and not through the tab's own button, so the row can appear only if
    // the tab follows the store.
    f.model().saveLayout(QStringLiteral("Home"));
    EXPECT_EQ(shown("layoutRow", "layoutName"), QStringList{"Home"});

    f.model().hide({QStringLiteral("com.example.beta")});
    EXPECT_EQ(shown("historyRow", nullptr), QStringList{"Hid Beta"});
    // The note for an empty history goes away together with the arrival of the first entry.
    EXPECT_FALSE(tab.findChild<QLabel*>(QStringLiteral("historyEmpty")));
}

TEST_F(SettingsTabsTest, AboutLinksFollowTheSitesPath) {
    // The page's name is added below the site's own path, so /app becomes /app/privacy. A site
    // that ends in a slash gets no second one.
    EXPECT_EQ(AboutTab::page(QUrl(QStringLiteral("https://velmora.example/app")),
                             QStringLiteral("privacy")),
              QUrl(QStringLiteral("https://velmora.example/app/privacy")));
    EXPECT_EQ(
        AboutTab::page(QUrl(QStringLiteral("https://velmora.example/")), QStringLiteral("terms")),
        QUrl(QStringLiteral("https://velmora.example/terms")));
    AboutTab about;
    QStringList links;
    const QString why =
        QStringLiteral("This build of velmora names no website, so there is no page to open.");
    // This build names no site: the links are disabled and say why, in
    // their tooltips and in a caption.
    ASSERT_TRUE(AppConfig::site().isEmpty());
    for (QPushButton* b : about.findChildren<QPushButton*>(QStringLiteral("link"))) {
        links.append(b->text());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), why);
    }
    // The loop above passes without a check if there are no links, so this list also proves that
    // all three were looked at.
    EXPECT_EQ(links, (QStringList{"Website", "Privacy", "Terms"}));
    auto* caption = about.findChild<QLabel*>(QStringLiteral("noSite"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), why);
}

TEST_F(SettingsTabsTest, SwitchesThatAreOffAndDisabledKeepAVisibleKnobAndOutline) {
    for (const bool dark : {false, true}) {
        // The scope sets light or dark for this pass and has to be there before the palette is
        // read and the switch is drawn.
        const Appearance::Scope appearance(dark);
        const QColor card = Appearance::cardColour(Appearance::palette(dark));
        ToggleSwitch sw;
        sw.setEnabled(false);
        sw.resize(sw.sizeHint());
        QImage image(sw.size(), QImage::Format_ARGB32);
        // The image starts out in the card's colour, and render() is told not to draw a window
        // background. What differs from the card afterwards was painted by the switch.
        image.fill(card);
        sw.render(&image, {}, {}, QWidget::DrawChildren);
        // The samples are taken at half height: the knob half the height in from the left end, the
        // track 6 pixels in from the right, where an off switch has no knob.
        const int middle = image.height() / 2;
        // The knob, at the off end, stands apart from the track.
        const QColor knob = image.pixelColor(image.height() / 2, middle);
        const QColor track = image.pixelColor(image.width() - 6, middle);
        EXPECT_GE(Appearance::contrast(knob, track), 1.15) << (dark ? "dark" : "light");
        // The outline stands apart from the card.
        double outline = 1;
        // Scans the second row of pixels and keeps the strongest contrast, so the test need not
        // know where the outline runs. The start value of 1 is the ratio of two equal colours.
        for (int x = 0; x < image.width(); ++x)
            outline = std::max(outline, Appearance::contrast(image.pixelColor(x, 1), card));
        EXPECT_GE(outline, 1.3) << (dark ? "dark" : "light");
    }
}

} // namespace
