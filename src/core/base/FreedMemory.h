#pragma once

namespace velmora::FreedMemory {

/// Hands the pages of freed memory in every heap back to the system, on a
/// worker thread of the global pool so that the caller never waits: after
/// work that freed much at once (decoding pictures, hiding the launcher),
/// the process's size then shows what it still holds.
void returnLater();

/// Lets go of the process's own copies of the pages of the files it maps
/// that it never changed (the program's and the libraries' code and
/// read-only data, fonts): the system keeps them in its file cache and maps
/// a page again at its next use, so that what only the start used leaves
/// the process while what it goes on using comes back at once. Mappings the
/// process wrote to (relocated data), shared and writable ones, devices and
/// deleted files are left as they are. Returns the kilobytes let go.
long returnFilePages();

/// `returnFilePages` on a worker thread of the global pool.
void returnFilePagesLater();

} // namespace velmora::FreedMemory
