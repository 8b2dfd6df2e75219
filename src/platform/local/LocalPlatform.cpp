/*
 * Builds the local service objects and registers each under its interface type, which is how the
 * rest of the program finds them. It must run after the Qt application object exists, since some
 * constructors already ask for its path or its platform name. The X11 display is opened midway and
 * handed to the services that need it, so those come after it. The choices made at run time are
 * whether ScreenPixels is registered, which audio input is used and which icon theme is loaded.
 */
#include "platform/local/LocalPlatform.h"

#include "platform/Platform.h"
#include "platform/local/DesktopRunningApps.h"
#include "platform/local/GioDesktopApps.h"
#include "platform/local/GioFileOpener.h"
#include "platform/local/GioMotionPreference.h"
#include "platform/local/IconThemeSetting.h"
#include "platform/local/KeychainSecretStore.h"
#include "platform/local/LoadedFeatures.h"
#include "platform/local/LocalAppActivation.h"
#include "platform/local/LocalApplicationLookup.h"
#include "platform/local/LocalBundleReader.h"
#include "platform/local/LocalClipboard.h"
#include "platform/local/LocalComputerName.h"
#include "platform/local/LocalDarwinUserDirectory.h"
#include "platform/local/LocalDialogs.h"
#include "platform/local/LocalDockBadges.h"
#include "platform/local/LocalFileFinder.h"
#include "platform/local/LocalFileReveal.h"
#include "platform/local/LocalFolderWatcher.h"
#include "platform/local/LocalGlobalHotkeys.h"
#include "platform/local/LocalIconSource.h"
#include "platform/local/LocalIdleTime.h"
#include "platform/local/LocalInfoList.h"
#include "platform/local/LocalInputTap.h"
#include "platform/local/LocalLanguageModel.h"
#include "platform/local/LocalLastUsedDates.h"
#include "platform/local/LocalLoginItem.h"
#include "platform/local/LocalOpenLocations.h"
#include "platform/local/LocalOverlayWindows.h"
#include "platform/local/LocalPointerMotion.h"
#include "platform/local/LocalProcessRunner.h"
#include "platform/local/LocalRunningApps.h"
#include "platform/local/LocalScreens.h"
#include "platform/local/LocalSearchIndex.h"
#include "platform/local/LocalSystemLocations.h"
#include "platform/local/LocalSystemPrograms.h"
#include "platform/local/LocalTrash.h"
#include "platform/local/LocalTypeIdentifiers.h"
#include "platform/local/LocalUrlOpener.h"
#include "platform/local/LocalUserDefaults.h"
#include "platform/local/LocalWindowSystem.h"
#include "platform/local/PackageKitUpdates.h"
#include "platform/local/WavAudioInput.h"
#include "platform/local/X11Desktop.h"
#include "platform/local/X11OwnWindows.h"
#include "platform/local/X11ScreenPixels.h"

#include <QIcon>

namespace velmora {

void installLocalPlatform() {
    Platform::install<SystemLocations>(std::make_shared<LocalSystemLocations>());
    Platform::install<DarwinUserDirectory>(std::make_shared<LocalDarwinUserDirectory>());
    Platform::install<BundleReader>(std::make_shared<LocalBundleReader>());
    Platform::install<UserDefaults>(std::make_shared<LocalUserDefaults>());
    // Its answer is always none, so a caller that gets no date here must not take the application
    // for unused.
    Platform::install<LastUsedDates>(std::make_shared<LocalLastUsedDates>());
    Platform::install<Screens>(std::make_shared<LocalScreens>());
    Platform::install<MotionPreference>(std::make_shared<GioMotionPreference>());
    Platform::install<UrlOpener>(std::make_shared<LocalUrlOpener>());
    Platform::install<InfoList>(std::make_shared<LocalInfoList>());
    Platform::install<Http>(std::make_shared<LoadedHttp>());
    Platform::install<SecretStore>(std::make_shared<KeychainSecretStore>());
    Platform::install<ComputerName>(std::make_shared<LocalComputerName>());
    // Built without an Http of its own, so it uses the service registered above; replacing that
    // one changes how the model server is reached.
    Platform::install<LanguageModel>(std::make_shared<LocalLanguageModel>());
    Platform::install<SystemPrograms>(std::make_shared<LocalSystemPrograms>());
    Platform::install<TypeIdentifiers>(std::make_shared<LocalTypeIdentifiers>());
    Platform::install<AppActivation>(std::make_shared<LocalAppActivation>());
    Platform::install<ApplicationLookup>(std::make_shared<LocalApplicationLookup>());
    Platform::install<Dialogs>(std::make_shared<LocalDialogs>());
    Platform::install<DockBadges>(std::make_shared<LocalDockBadges>());
    Platform::install<FolderWatcher>(std::make_shared<LocalFolderWatcher>());
    // One connection to the X11 display (none offscreen or on Wayland) serves
    // the running apps, the windows of other apps and the app's own panel.
    const auto desktop = X11Desktop::openAppDisplay();
    // The desktop-aware object wraps the plain one and gets the display as well. The display
    // pointer may be null, so what receives it has to cope without X11. It is a shared pointer:
    // the services' copies keep the connection open after this function's own is gone.
    Platform::install<RunningApps>(
        std::make_shared<DesktopRunningApps>(std::make_shared<LocalRunningApps>(), desktop));
    Platform::install<WindowSystem>(std::make_shared<LocalWindowSystem>(desktop));
    // The next service, ScreenPixels, is registered only when its factory returns an object. Code
    // that wants it has to allow for its absence, unlike the services installed unconditionally
    // here.
    Platform::install<OwnWindows>(std::make_shared<X11OwnWindows>(desktop));
    // The screen under the launcher, read through shared memory.
    if (auto pixels = X11ScreenPixels::forApp())
        Platform::install<ScreenPixels>(std::move(pixels));
    // With a null display this one reports that windows are blended and ignores requests to show a
    // window on every desktop.
    Platform::install<OverlayWindows>(std::make_shared<LocalOverlayWindows>(desktop));
    Platform::install<IdleTime>(std::make_shared<LocalIdleTime>(desktop));
    Platform::install<GlobalHotkeys>(std::make_shared<LocalGlobalHotkeys>(true));
    Platform::install<DesktopApps>(std::make_shared<GioDesktopApps>());
    Platform::install<FileOpener>(std::make_shared<GioFileOpener>());
    Platform::install<FileReveal>(std::make_shared<LocalFileReveal>());
    Platform::install<Trash>(std::make_shared<LocalTrash>());
    Platform::install<FileFinder>(std::make_shared<LocalFileFinder>());
    Platform::install<Clipboard>(std::make_shared<LocalClipboard>());
    Platform::install<Sounds>(std::make_shared<LoadedSounds>());
    // The default constructor picks the session bus as its source but asks it nothing yet. Reading
    // browser tabs looks up SystemLocations at the time of the call, so that service must be
    // registered by then.
    Platform::install<OpenLocations>(std::make_shared<LocalOpenLocations>());
    // Does not use the display opened above: when Qt runs on xcb it opens a pointer connection of
    // its own, in its constructor.
    Platform::install<PointerMotion>(std::make_shared<LocalPointerMotion>());
    Platform::install<InputTap>(std::make_shared<LocalInputTap>());
    // The constructor works out the program to start from the application's file path, so the
    // application object has to exist at this point.
    Platform::install<LoginItem>(std::make_shared<LocalLoginItem>());
    // The optional features' libraries (SDL, PulseAudio, pocketsphinx,
    // libcanberra) come with their modules, at each feature's first use.
    Platform::install<GameControllers>(std::make_shared<LoadedGameControllers>());
    Platform::install<SearchIndex>(std::make_shared<LocalSearchIndex>());
    // Runs are parented to the application object and their results are delivered by its event
    // loop, so a run started before that loop turns reports nothing yet.
    Platform::install<ProcessRunner>(std::make_shared<LocalProcessRunner>());
    Platform::install<PackageUpdates>(std::make_shared<PackageKitUpdates>());
    // A WAV file named in the environment stands in for the microphone, so
    // that voice commands can be tried without one.
    const QString wav = qEnvironmentVariable(WavAudioInput::kEnvironmentVariable);
    // An unset variable and one set to nothing both read as empty, and both choose the loaded
    // audio input.
    if (!wav.isEmpty())
        Platform::install<AudioInput>(std::make_shared<WavAudioInput>(wav, true));
    else
        Platform::install<AudioInput>(std::make_shared<LoadedAudioInput>());
    // The recognizer is given a lookup instead of the audio input itself. The input is therefore
    // found when the recognizer asks, and one installed later in its place is picked up.
    Platform::install<SpeechRecognizer>(
        std::make_shared<LoadedSpeechRecognizer>([] { return Platform::find<AudioInput>(); }));
    // The icon theme the desktop's settings name; Qt's own choice where
    // none does.
    QString iconTheme = IconThemeSetting::current(desktop.get());
    // Keeps the name from staying empty just because the desktop's settings name no theme, as may
    // be the case without a display.
    if (iconTheme.isEmpty())
        iconTheme = QIcon::themeName();
    // Stays at the end of the chain: the theme is built from a name that needs the display and the
    // fallback above to be settled first.
    Platform::install<IconSource>(
        std::make_shared<LocalIconSource>(IconTheme::forThisDesktop(iconTheme)));
}

} // namespace velmora
