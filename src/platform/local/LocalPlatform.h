#pragma once

namespace velmora {

/// Installs the local implementation of every platform service into the
/// registry. Called once by the entry and by the test main.
void installLocalPlatform();

} // namespace velmora
