/*
 * Lays out how velmora is opened: hot keys, pointer gestures, voice, and the size of its window
 * and compact grid. Most controls are tied to a Prefs member, but voice takes a longer path.
 * Switching it on asks VoiceCommander first; a yes is written to the settings, and the bindings
 * here then move the switch, show the voice rows and start checkVoice(). That method fills the
 * status row when its answer comes, and a counter drops the answers to older checks.
 */
#include "settings/OpeningTab.h"

#include "controls/ShortcutRecorder.h"
#include "smart/VoiceCommander.h"
#include "system/Permissions.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>

namespace velmora {

Shortcut OpeningTab::defaultToggleShortcut() {
    // Read from a freshly made Prefs, so the default is kept in one place and a change there
    // reaches this tab by itself.
    return Prefs().toggleShortcut;
}

Shortcut OpeningTab::defaultVoiceShortcut() {
    return Prefs().voiceShortcut;
}

QList<double> OpeningTab::compactIconStops() {
    return stops(40, 110, 4);
}

QString OpeningTab::voiceStatusText(bool microphone, bool speech) {
    // The order matters: with both present handled first, each of the next two tests means that
    // the other part is missing. A microphone of false and speech of true gives the text about
    // connecting a microphone.
    if (microphone && speech)
        return localized("Microphone and speech recognition ready");
    if (speech)
        return localized("No microphone found. Connect one, or choose it as the input in your "
                         "desktop's sound settings, then check again.");
    if (microphone)
        return localized("Speech recognition isn't installed. Install the pocketsphinx-en-us "
                         "package, then check again.");
    return localized("No microphone found, and speech recognition isn't installed. Connect a "
                     "microphone and install the pocketsphinx-en-us package, then check again.");
}

void OpeningTab::checkVoice() {
    // Answers come later and checks can overlap. If a second call raises the counter from 1 to 2,
    // the answer to check 1 no longer matches and is dropped, so only the latest check writes its
    // result to the row.
    const quint64 check = ++voiceCheck_;
    setStatus(voiceStatus_, false, localized("Checking the microphone and speech recognition…"));
    // Both buttons belong to the last result, so they are hidden until a new one is in.
    voiceSettings_->hide();
    voiceRecheck_->hide();
    VoiceCommander::checkAccess(this, [this, check](VoiceCommander::Access access) {
        if (check != voiceCheck_)
            return;
        setStatus(voiceStatus_, access.both(), voiceStatusText(access.microphone, access.speech));
        // A missing speech model alone doesn't show this button, as the page it opens is the
        // microphone's. With a microphone but no speech, only Check again appears.
        voiceSettings_->setVisible(!access.microphone &&
                                   Permissions::canOpen(Permissions::Pane::microphone));
        voiceRecheck_->setVisible(!access.both());
    });
}

OpeningTab::OpeningTab(Settings& settings, QWidget* parent) : SettingsForm(settings, parent) {
    Settings* m = &settings;

    FormSection* keyboard = section(localized("Keyboard"));
    // Clearing the recorder restores the default: the launcher always has a hot key.
    auto* toggleRecorder = recorderRow(
        keyboard, localized("Open or close velmora"),
        [m]() -> std::optional<Shortcut> { return m->prefs().toggleShortcut; },
        [this](const std::optional<Shortcut>& s) {
            write(&Prefs::toggleShortcut, s.value_or(defaultToggleShortcut()));
        },
        localized("Record shortcut"));
    toggleRecorder->setObjectName(QStringLiteral("toggleRecorder"));
    toggle(keyboard, localized("F4 / launcher key opens velmora"), &Prefs::f4Key);
    caption(keyboard, localized("Works with the launcher key of keyboards that have one (the "
                                "Launchpad key of Apple keyboards). Plain F4 stays with the "
                                "program you are in."));

    FormSection* pointer = section(localized("Mouse and trackpad"));
    picker<Prefs::Corner>(pointer, localized("Hot corner"), &Prefs::hotCorner)
        ->setObjectName(QStringLiteral("hotCorner"));
    // No program on this desktop is handed the trackpad's system-wide pinch.
    toggle(pointer, localized("Pinch in with four fingers to open (experimental)"), &Prefs::pinch)
        ->setEnabled(false);
    caption(pointer, localized("This desktop doesn't pass trackpad pinches on to programs, so "
                               "velmora can't see them."));

    FormSection* anywhere = section(localized("Summon anywhere"));
    toggle(anywhere, localized("Shake the pointer to open velmora"), &Prefs::shakeToOpen);
    SegmentedPicker* shake = segmented<ShakeDetector::Sensitivity>(
        anywhere, localized("Shake needed"), &Prefs::shakeSensitivity);
    shake->setObjectName(QStringLiteral("shakeNeeded"));
    showWhen(shake, [](const Prefs& p) { return p.shakeToOpen; });
    caption(anywhere, localized("Move the pointer quickly left and right three or four times. No "
                                "permission needed."));
    // Turning voice on waits for the commander's checks; the switch stays
    // off until they allow it (the write then turns it on).
    QPointer<OpeningTab> self(this);
    toggle(
        anywhere, localized("Voice: hold a shortcut and say “velmora, open Firefox”"),
        [m] { return m->prefs().voice; },
        [m](bool on) {
            // Turning off needs no check and is written at once.
            if (!on) {
                Prefs next = m->prefs();
                next.voice = false;
                m->set(next);
                return;
            }
            // The answer may come after the settings are gone; the guarded pointer then reads as
            // null and nothing is touched.
            QPointer<Settings> settings(m);
            VoiceCommander::shared().enableFromSettings([settings](bool allowed) {
                if (!allowed || !settings)
                    return;
                // Taken again at the time of the answer: a copy from before the wait would undo
                // other settings changed meanwhile.
                Prefs next = settings->prefs();
                next.voice = true;
                settings->set(next);
            });
        })
        ->setObjectName(QStringLiteral("voice"));
    bind([this](const Prefs& p) {
        // The switch is looked up by the object name given above, so the two must match. Its
        // signals are blocked so that showing the stored value isn't taken for a click.
        if (auto* sw = findChild<ToggleSwitch*>(QStringLiteral("voice"))) {
            const QSignalBlocker block(sw);
            sw->setChecked(p.voice);
        }
    });
    auto* voiceRecorder = recorderRow(
        anywhere, localized("Hold to talk"),
        [m]() -> std::optional<Shortcut> { return m->prefs().voiceShortcut; },
        [this](const std::optional<Shortcut>& s) {
            write(&Prefs::voiceShortcut, s.value_or(defaultVoiceShortcut()));
        },
        localized("Record shortcut"));
    voiceRecorder->setObjectName(QStringLiteral("voiceRecorder"));
    showWhen(voiceRecorder, [](const Prefs& p) { return p.voice; });
    // The microphone and the speech model are checked off the main thread
    // whenever voice is on: when the tab is made, when voice is turned on
    // and when asked again. The row says what is missing and offers the
    // next step: the desktop's sound settings for a microphone (where this
    // desktop has a page for them) and another look once it is fixed.
    voiceStatus_ = statusRow(anywhere, false, QString(),
                             localized("Checking the microphone and speech recognition…"),
                             localized("Open your desktop's settings"),
                             [] { (void)Permissions::open(Permissions::Pane::microphone); });
    // Must come before the rename on the next line, since the button is found by its first name.
    // The pointer is used unchecked here and in checkVoice(), so statusRow() has to make a button
    // of that name.
    voiceSettings_ = voiceStatus_->findChild<QPushButton*>(QStringLiteral("statusButton"));
    voiceSettings_->setObjectName(QStringLiteral("voiceSettings"));
    voiceSettings_->hide();
    voiceRecheck_ = button(localized("Check again"), QStringLiteral("voiceRecheck"));
    connect(voiceRecheck_, &QPushButton::clicked, this, &OpeningTab::checkVoice);
    voiceRecheck_->hide();
    // Placed inside the status row, so it goes out of sight with the row when voice is off.
    voiceStatus_->layout()->addWidget(voiceRecheck_);
    showWhen(voiceStatus_, [](const Prefs& p) { return p.voice; });
    // The flag remembers the last value seen, so only a step from off to on starts a check: off,
    // on, on, off, on checks twice. It sits behind a shared pointer because the lambda can't
    // change its own captures. The binding has to follow the status row and its two buttons, which
    // checkVoice() uses.
    bind([this, on = std::make_shared<bool>(false)](const Prefs& p) {
        if (p.voice && !*on)
            checkVoice();
        *on = p.voice;
    });
    caption(anywhere,
            localized("Say an app (“open Firefox”), a workspace (“open my Writing workspace”), "
                      "“search for invoices”, “show the grid” or “close the workspace”. Speech is "
                      "recognised on this computer only, while you hold the keys; audio is never "
                      "saved or sent."));

    FormSection* where = section(localized("Where it opens"));
    segmented<Prefs::Mode>(where, localized("Size"), &Prefs::mode)
        ->setObjectName(QStringLiteral("mode"));
    toggle(where, localized("Cover the panels and the taskbar"), &Prefs::coverMenuBar);
    caption(where, localized("velmora opens on the display with the pointer."));
    toggle(where, localized("Each display keeps its own layout"), &Prefs::perDisplayLayouts);

    FormSection* compact = section(localized("Compact window grid"));
    // The compact window has its own columns, rows and icon size, apart from those on the Look tab
    // and with lower upper limits: 10 columns against 12, and 8 rows against 9.
    stepper(compact, QStringLiteral("Columns: %lld"), &Prefs::compactColumns, 3, 10)
        ->setObjectName(QStringLiteral("compactColumns"));
    stepper(compact, QStringLiteral("Rows: %lld"), &Prefs::compactRows, 2, 8)
        ->setObjectName(QStringLiteral("compactRows"));
    stepSlider(compact, localized("Icon size"), &Prefs::compactIconSize, compactIconStops())
        ->setObjectName(QStringLiteral("compactIconSize"));
    finish();
}

} // namespace velmora
