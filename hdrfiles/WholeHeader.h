// Steps shared by the two whole-header classes (the raw-data header and the
// image-file header): identifying the input and taking the header's bytes
// from one source, emptying all parts, and the fatal end of a failed
// construction.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "HdrTypes.h"

class HdrSource;

namespace wholehdr {

// Identifies `src` (GEftype, no traces) as a header of file kind `kind`
// (FILE_KIND_RAW or FILE_KIND_IMG) that the version tables carry as such.
// The detection result, or nothing after one line on stderr, `prefix`
// followed by one of
//   raw:   "string " <argument> " is not recognized as a raw file!"
//   image: "string initializer is not recognized as an image file!"
//   "Version of " V " does not exist in VerFile"
//   "Version of " V " is not associated with a raw file" (or "with an image file")
std::optional<std::vector<int>> identify(HdrSource& src, int kind, const char* prefix);

// The header's bytes into `out`: the first n bytes of a file, or the whole
// argument when it is the bytes themselves. False (out empty) after one line
// on stderr: `prefix` "Can't seek on file" when a file's length cannot be
// told, `prefix` "Can't read from " <name> when the file does not hold n
// bytes (a negative n included). No buffer is made for bytes the file lacks.
bool take(HdrSource& src, long long n, const char* prefix, std::string& out);

// Leaves every section given without a version and bytes, and empties every
// area given.
template <class... Sections>
void unbind(std::initializer_list<std::string*> areas, Sections&... sections) {
  (sections.init(UNSET, UNSET), ...);
  for (std::string* area : areas) area->clear();
}

// The line a failed construction from a name or bytes prints before it ends
// the process: `who` ": Can't init, leaving...".
std::string initFailureLine(const char* who);
// Unless `status` is 0: that line on stderr, and the process ends (status 1).
void exitUnlessLoaded(int status, const char* who);

}  // namespace wholehdr
