#include "system/Permissions.h"

#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QUrl>

namespace velmora::Permissions {

QString link(Pane pane) {
    const char* anchor = "";
    switch (pane) {
    case Pane::accessibility:
        anchor = "Privacy_Accessibility";
        break;
    case Pane::inputMonitoring:
        anchor = "Privacy_ListenEvent";
        break;
    case Pane::fullDiskAccess:
        anchor = "Privacy_AllFiles";
        break;
    case Pane::microphone:
        anchor = "Privacy_Microphone";
        break;
    case Pane::speechRecognition:
        anchor = "Privacy_SpeechRecognition";
        break;
    }
    return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") +
           QLatin1String(anchor);
}

void open(Pane pane) {
    const QUrl url(link(pane), QUrl::StrictMode);
    if (!url.isValid())
        return;
    Platform::get<UrlOpener>().open(url);
}

} // namespace velmora::Permissions
