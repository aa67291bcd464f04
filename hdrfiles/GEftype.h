// File-type and version detection of GE raw-data and image headers.
#pragma once

#include <string>
#include <vector>

class HdrSource;

// Indices of the detection result.
enum FtypeIndex { FT_KIND = 0, FT_VERSION = 1, FT_HDRSIZE = 2, FT_ORDER = 3 };

// {file kind (0 raw, 1 image), version code, header size, byte-order code},
// all UNSET when the input is no recognised header. The argument is a file
// name, or the header bytes themselves when no such file opens; an argument
// holding a NUL byte is always taken as bytes.
std::vector<int> GEftype(const std::string& nameOrBytes, const int& verbose);
// The same for an input already at hand: a caller that goes on to read the
// header takes its bytes from the same source, which opens a file only once.
std::vector<int> GEftype(HdrSource& src, const int& verbose);

// The image version a raw version embeds; UNSET for anything else.
int imgVerOfRaw(const int& rawVer);

// 1 for an image version, 0 for a raw version, UNSET (with a message) else.
int GEImgOrRawFile(const int& ver);

// A header text made printable: cut at the first NUL, control and non-ASCII
// bytes become "_", "^" becomes a blank.
std::string cleanHdrStr(const std::string& text);
