#pragma once

#include <QString>

namespace velmora::Permissions {

/// The privacy panes of System Settings that features send the user to.
enum class Pane { accessibility, inputMonitoring, fullDiskAccess, microphone, speechRecognition };

/// The pane's link: the security preference address followed by its anchor.
QString link(Pane pane);

/// Opens System Settings at `pane`; nothing is reported when that fails.
void open(Pane pane);

} // namespace velmora::Permissions
