// Files written whole or not at all: a complete temporary file beside the
// target, published under its name only once every byte is on disk.
#pragma once

#include <functional>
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

// Makes the folder dir, new or empty (its parents are created when missing),
// holding files (name, bytes) and nothing else, in one step: the files are
// written into a hidden folder beside it, check (when given) is run on that
// folder's path, and the folder is then renamed to dir. A kill at any moment
// leaves either nothing at dir or the whole folder; of two processes making
// the same folder, one succeeds and the other is refused. An Error of check
// that names a file of the hidden folder is thrown again naming it in dir.
// A dir that holds anything is refused: "the folder already holds this
// file; import into a new folder" naming a file of the set that is there,
// else "the folder is not empty; import into a new folder".
void WriteNewFolder(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::function<void(const std::string& folder)>& check = {});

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
