// Files written whole or not at all: a complete temporary file beside the
// target, published under its name only once every byte is on disk.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zv {

// Writes bytes to path so that either the whole new file or the old one is
// there afterwards: a temporary file in the same directory, renamed over path.
// Throws Error with the platform's text (e.g. "Access denied", "Disk full").
void WriteFileReplacing(const std::string& path, const std::string& bytes);

// Writes a set of files (path, bytes) so that a signal, a full disk or a
// file-size limit leaves the old set: every new file is first complete under
// a temporary name, then all are renamed into place with signals held back.
// Only a crash of the machine between two renames could mix the sets.
void WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files);

// What WriteNewFile does when stem+ext is already taken.
enum class TakenName {
  Keep,                 // never replaced: the next free stem-2+ext, stem-3+ext, ...
  ReplaceFromEarlierDay // a regular file last modified before today is replaced;
                        // one from today, or anything else, is kept as with Keep
};

// Writes bytes to a temporary file in dir, then publishes it under stem+ext when
// that name is free, else under the first free stem-N+ext (N = 2, 3, ...). The
// name is taken exclusively, so parallel writers never replace each other's
// files. Returns the name written (without dir). Errors name dir/stem+ext.
std::string WriteNewFile(const std::string& dir, const std::string& stem, const std::string& ext,
                         const std::string& bytes, TakenName taken = TakenName::Keep);

}  // namespace zv
