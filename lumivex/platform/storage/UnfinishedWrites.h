#pragma once

#include <string>

namespace lumivex::UnfinishedWrites {

// The temporary files of atomic rewrites still being written, for the whole process: a process
// ended by a signal in the middle of a rewrite removes them on its way out (the signal guard
// does), rather than leaving a partial copy beside the file until the next launch.

// Creates `path` with ::open(path, flags, mode) and remembers it until `finished(path)`. Returns
// the descriptor, or -1 with errno set; ECANCELED once the process is ending.
int create(const std::string& path, int flags, unsigned mode);
// The file was renamed into place or removed: nothing is left to remove.
void finished(const std::string& path);
// Removes every file created and not yet finished, and refuses new ones from then on: the process
// is ending. Not for a signal handler; the signal guard's thread calls it.
void removeForExit();

}  // namespace lumivex::UnfinishedWrites
