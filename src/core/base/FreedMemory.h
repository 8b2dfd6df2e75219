#pragma once

namespace velmora::FreedMemory {

/// Hands the pages of freed memory in every heap back to the system, on a
/// worker thread of the global pool so that the caller never waits: after
/// work that freed much at once (decoding pictures, hiding the launcher),
/// the process's size then shows what it still holds.
void returnLater();

} // namespace velmora::FreedMemory
