// Sample input files of pfile2img: a P-file of any raw version and byte order
// that the tool accepts as it stands, and N x N image data in the flat layout
// it reads (16-bit greyscale in either byte order, or RGB triplets), with a
// pattern that shows in a viewer and gives every byte position its own value
// range. Header-only, for the tests, the sample program and the fuzz seeds.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ByteAccess.h"
#include "FormatNumbers.h"
#include "PackedUid.h"
#include "RawHdrBuilder.h"

namespace sample {

// The number of raw versions and the version code of each, in the order of
// the format tables (index 0 to 14).
inline constexpr int kRawVersionCount = static_cast<int>(std::size(formats::kRaw));
inline int rawVersionAt(int index) { return formats::kRaw[index].v; }
inline std::vector<int> rawVersions() {
  std::vector<int> out;
  for (const formats::Raw& r : formats::kRaw) out.push_back(r.v);
  return out;
}
// Whether `version` is a raw version code.
inline bool isRawVersion(int version) {
  for (const formats::Raw& r : formats::kRaw)
    if (r.v == version) return true;
  return false;
}

// A P-file header of raw version code `version` in byte order `order` (0 big,
// 1 little), for N x N images (rhimsize N) of a 2-D MR series (number 3 of
// exam 1234) of `slices` locations in one pass. The builder is handed to `edit` before the bytes are
// taken, for a caller that changes fields.
template <class Edit>
std::string pfileBytes(int version, int order, int n, int slices, Edit edit) {
  reconfix::RawHdrBuilder b(version, order, slices);
  // An N x N acquisition (one baseline view) reconstructed at N x N.
  const auto n16 = static_cast<std::int16_t>(n);
  GERdbHdr& rdb = b.h.rdbHdr;
  rdb.rhimsize(n16);
  rdb.frameSize(static_cast<std::uint16_t>(n));
  rdb.phaseRes(n16);
  rdb.acqViews(static_cast<std::int16_t>(n + 1));
  rdb.fermiRadius(static_cast<float>(n) / 2.0f);
  GEMRImgData& mr = b.h.mrImgData;
  mr.dim_X(static_cast<float>(n));
  mr.dim_Y(static_cast<float>(n));
  mr.imatrix_X(n16);
  mr.imatrix_Y(n16);
  // The builder's 240 mm field of view.
  mr.dfov(240.0f);
  mr.displayFov(240.0f);
  mr.pixelSpacingX(240.0f / static_cast<float>(n));
  mr.pixelSpacingY(240.0f / static_cast<float>(n));
  // An MR exam and a plain image series, as the DICOM rendering needs.
  GEExamData& exam = b.h.examData;
  exam.modality(std::string("MR"));
  exam.examNumber(std::uint16_t{1234});
  exam.patientName(std::string("SAMPLE^PFILE"));
  exam.patientId(std::string("PF0001"));
  GESeriesData& series = b.h.seriesData;
  series.se_typ(std::int16_t{1});
  series.seriesNumber(std::int16_t{3});
  series.seriesDesc(std::string("pfile2img sample"));
  // Fixed identifiers of the study, the series and its frame of reference.
  const std::string root = std::string(UID_ROOT) + ".99.1234";
  exam.examUid(packUid(root));
  series.seriesUid(packUid(root + ".3"));
  series.frameOfRefUid(packUid(root + ".0"));
  edit(b);
  return b.bytes();
}
inline std::string pfileBytes(int version, int order, int n = 64, int slices = 4) {
  return pfileBytes(version, order, n, slices, [](reconfix::RawHdrBuilder&) {});
}

// The greyscale sample at column x, row y of an N x N image: 4 x 4 blocks of
// a checkerboard (levels 300 and 3000) over a ramp that rises by one per
// column and 16 per row, so that no two neighbours are equal.
inline std::uint16_t greyValue(int x, int y, int n) {
  const int block = n >= 4 ? n / 4 : 1;
  const int level = ((x / block + y / block) % 2 == 0) ? 300 : 3000;
  return static_cast<std::uint16_t>(level + x + 16 * y);
}

// All samples, row by row.
inline std::vector<std::uint16_t> greyValues(int n) {
  std::vector<std::uint16_t> v;
  v.reserve(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) v.push_back(greyValue(x, y, n));
  return v;
}

// The greyscale image as 2 N N bytes, each sample in byte order `order`.
inline std::string greyBytes(int n, int order) {
  const std::vector<std::uint16_t> v = greyValues(n);
  std::string out(v.size() * 2, '\0');
  for (std::size_t i = 0; i < v.size(); ++i)
    byteio::store(out, static_cast<long long>(2 * i), v[i], byteio::swapNeeded(order));
  return out;
}

// The colour image as 3 N N bytes, R, G, B per pixel: red rises along the
// rows, green down the columns, blue marks the checkerboard's blocks.
inline std::string colourBytes(int n) {
  std::string out;
  out.reserve(static_cast<std::size_t>(n) * n * 3);
  const int span = n > 1 ? n - 1 : 1;
  const int block = n >= 4 ? n / 4 : 1;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      out.push_back(static_cast<char>(x * 255 / span));
      out.push_back(static_cast<char>(y * 255 / span));
      out.push_back(static_cast<char>((x / block + y / block) % 2 == 0 ? 40 : 200));
    }
  return out;
}

}  // namespace sample
