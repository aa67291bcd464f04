// Whole DICOM files held in memory as byte strings: parsing, serialising,
// and adding, reading or replacing their pixel data.
//
// Byte-order codes are those of the header model: 1 little endian (the
// host's), 0 big endian. Messages go to stderr, each prefixed with the
// function's name. dcmLoadStr, dcmUnloadFile and dcmAddPixData report and
// return; dcmGetPixData and dcmRplPixData end the process with status 1 on
// any failure.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class DcmFileFormat;

// Parses DICOM file bytes (or a bare data set) into `file`, detecting the
// transfer syntax. Returns 0 on success, 1 after a warning on failure.
int dcmLoadStr(const std::string& bytes, DcmFileFormat* file);

// Serialises `file` in the transfer syntax it was read in, with explicit
// item and sequence lengths. Returns the bytes written, or "" after a
// warning when the file cannot be written.
std::string dcmUnloadFile(DcmFileFormat* file);

// Returns the DICOM file `header` with `pixels` as its pixel data, replacing
// any pixel data it had; "" on failure. `pixels` are 16-bit samples in the
// byte order `code` names; the file receives their values, in its own byte
// order (an unknown code is taken as host order). For a file that declares
// 8 bits allocated (colour) the bytes go in unchanged, all of them.
std::string dcmAddPixData(const std::string& header, const std::string& pixels, const int& code);

// Writes n pixel bytes at `out`; false when it cannot.
using PixelFill = std::function<bool(char* out, std::size_t n)>;

// The same with `size` pixel bytes that `fill` writes straight into the
// file's pixel element (all of them for 8-bit data, an even number for
// 16-bit samples), so that the caller need not hold them. "" without a
// message of its own when the fill fails.
std::string dcmAddPixData(const std::string& header, std::size_t size, const PixelFill& fill, const int& code);

// The insertion alone: the DICOM file `header`, parsed into `file` (which
// must be empty), with `size` pixel bytes that `fill` writes, as above.
// False after the same messages as the string form (none of its own when
// the fill fails).
bool dcmAddPixData(const std::string& header, std::size_t size, const PixelFill& fill, const int& code,
                   DcmFileFormat& file);

// Whether the toolkit can write `file` as dcmUnloadFile does: serialised to
// nowhere. False after dcmUnloadFile's warning.
bool dcmSerialisable(DcmFileFormat* file);

// Serialises `file` as dcmUnloadFile does, straight to the open descriptor
// `fd` in a few large writes, with no copy of the whole file in memory (ask
// dcmSerialisable first). False when a write fails; nothing is printed.
bool dcmUnloadFileTo(DcmFileFormat* file, int fd);

// Reads the pixel data of a DICOM file, given by name or as bytes (an
// argument containing a NUL byte is always bytes), as one 4-byte float per
// signed 16-bit sample. `code` is set to the byte order of the floats:
// 0 when the file's transfer syntax (that of its meta information, or of a
// bare data set) is big endian, 1 otherwise.
std::string dcmGetPixData(const std::string& source, int& code);

// The same samples as floats in host byte order.
std::vector<float> dcmGetPixData(const std::string& source);

// Returns the DICOM file (by name or as bytes) with its pixel data replaced
// by the 16-bit samples converted from `floats` (4-byte floats in the file's
// byte order, as dcmGetPixData gives them): each float is truncated toward
// zero and keeps its low 16 bits; NaN gives 0 and values beyond the 64-bit
// range saturate before the low 16 bits are taken.
std::string dcmRplPixData(const std::string& source, const std::string& floats);

// The float whose four bytes are those of *value in reverse order.
float swapFloat(const float* value);
