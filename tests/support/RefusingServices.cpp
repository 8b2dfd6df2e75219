#include "support/RefusingServices.h"

#include "platform/Platform.h"
#include "platform/local/LocalApplicationLookup.h"
#include "platform/local/LocalBundleReader.h"
#include "platform/local/LocalDarwinUserDirectory.h"
#include "platform/local/LocalFolderWatcher.h"
#include "platform/local/LocalIconSource.h"
#include "platform/local/LocalInfoList.h"
#include "platform/local/LocalLanguageModel.h"
#include "platform/local/LocalLastUsedDates.h"
#include "platform/local/LocalScreens.h"
#include "platform/local/LocalSearchIndex.h"
#include "platform/local/LocalSystemLocations.h"
#include "platform/local/LocalTypeIdentifiers.h"
#include "platform/local/LocalUserDefaults.h"
#include "support/FakeDesktopApps.h"
#include "support/FakeSecretStore.h"
#include "support/FakeServices.h"

namespace velmora::test {

void installTestPlatform() {
    Platform::install<SystemLocations>(std::make_shared<LocalSystemLocations>());
    Platform::install<DarwinUserDirectory>(std::make_shared<LocalDarwinUserDirectory>());
    Platform::install<BundleReader>(std::make_shared<LocalBundleReader>());
    Platform::install<UserDefaults>(std::make_shared<LocalUserDefaults>());
    Platform::install<LastUsedDates>(std::make_shared<LocalLastUsedDates>());
    Platform::install<Screens>(std::make_shared<LocalScreens>());
    Platform::install<InfoList>(std::make_shared<LocalInfoList>());
    Platform::install<TypeIdentifiers>(std::make_shared<LocalTypeIdentifiers>());
    Platform::install<ApplicationLookup>(std::make_shared<LocalApplicationLookup>());
    // The real reader listens on the session bus: tests see no badges
    // unless they install some.
    Platform::install<DockBadges>(std::make_shared<FakeDockBadges>());
    Platform::install<FolderWatcher>(std::make_shared<LocalFolderWatcher>());
    Platform::install<IconSource>(
        std::make_shared<LocalIconSource>(IconTheme::forThisDesktop(QStringLiteral("hicolor"))));
    // Records stay in memory; a test that reads them installs one of its own.
    Platform::install<SearchIndex>(std::make_shared<LocalSearchIndex>());

    Platform::install<UrlOpener>(std::make_shared<RefusingUrlOpener>());
    Platform::install<Http>(std::make_shared<RefusingHttp>());
    // The local model over the refusing requests: no server ever answers.
    Platform::install<LanguageModel>(std::make_shared<LocalLanguageModel>());
    Platform::install<SystemPrograms>(std::make_shared<RefusingSystemPrograms>());
    Platform::install<AppActivation>(std::make_shared<RefusingAppActivation>());
    Platform::install<Dialogs>(std::make_shared<RefusingDialogs>());
    Platform::install<RunningApps>(std::make_shared<RefusingRunningApps>());
    Platform::install<GlobalHotkeys>(std::make_shared<RefusingGlobalHotkeys>());
    Platform::install<ProcessRunner>(std::make_shared<RefusingProcessRunner>());
    Platform::install<PackageUpdates>(std::make_shared<RefusingPackageUpdates>());
    // The user's own secret store stays out of reach: tests see a desktop
    // without one unless they install a fake; and one fixed computer name.
    auto secrets = std::make_shared<FakeSecretStore>();
    secrets->noStore = true;
    Platform::install<SecretStore>(secrets);
    Platform::install<ComputerName>(
        std::make_shared<FixedComputerName>(QStringLiteral("test-computer")));
    // This machine's own desktop entries stay out of the tests (a test of
    // them installs the real service over a fixture folder), and starting
    // one is refused.
    auto desktopApps = std::make_shared<FakeDesktopApps>();
    desktopApps->failure = DesktopApps::Failure::notStarted;
    Platform::install<DesktopApps>(desktopApps);
}

} // namespace velmora::test
