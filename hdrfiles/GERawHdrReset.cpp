// Rewriting the acquisition table of a 3-D data set for a new slice count and
// zip factor.
#include <cmath>
#include <iostream>

#include "GERawHdr.h"

namespace {
const char* const kReset = "GERawHdr::resetAcqtab: ";

int fail(const char* text) {
  std::cerr << kReset << text << std::endl;
  return UNSET;
}

// q truncated toward zero to a whole number of thousandths.
float thousandths(float q) { return static_cast<float>(std::trunc(1000.0f * q) / 1000.0); }
}  // namespace

int GERawHdr::resetAcqtab(const int& N, const int& Z) {
  if ((rdbHdr.acqFlags() & 64) == 0) return fail("This data set is not 3D!");
  const std::int16_t P = rdbHdr.npasses();
  if (P != 1 && mrImgData.numSlabs() > 1 && (rdbHdr.rdbFlags() & 16384) == 0)
    return fail("More than 1 pass is not yet supported");
  if (mrImgData.scanSpacing() > 0) return fail("The scan spacing is > 0!");
  if (Z < 0) return fail("The new zip factor must be >= 0!");

  // Counts the table must be able to hold; the divisions need a positive
  // pass count and at least one new slice per pass.
  const int entries = acqTab.entryCount();
  const int oldPerPass = P > 0 ? rdbHdr.rhnslices() / P : 0;
  const int newPerPass = P > 0 ? N / P : 0;
  if (P <= 0 || newPerPass <= 0 || newPerPass > entries || oldPerPass > entries)
    return fail("Pass or slice count out of range!");

  const float t0 = mrImgData.sliceThickness();
  const float ratio = static_cast<float>(oldPerPass) / static_cast<float>(newPerPass);
  const float pitch = (mrImgData.sliceThickness() + mrImgData.scanSpacing()) * ratio;

  rdbHdr.rhnslices(static_cast<std::uint16_t>(P * newPerPass));
  const std::int16_t kiss = rdbHdr.kissoffSlices();
  if (Z != 0) {
    rdbHdr.zipFactor(static_cast<std::int16_t>(Z));
    mrImgData.scanSpacing(static_cast<float>(pitch - mrImgData.sliceThickness()));
    mrImgData.locationsInAcquisition(static_cast<std::int16_t>((newPerPass - 2 * kiss) / Z));
  } else {
    rdbHdr.zipFactor(static_cast<std::int16_t>(1));
    mrImgData.sliceThickness(pitch);
    mrImgData.scanSpacing(0.0f);
    mrImgData.locationsInAcquisition(static_cast<std::int16_t>(newPerPass - 2 * kiss));
    mrImgData.intSlop2(static_cast<std::int32_t>(newPerPass));
  }

  // The present stack, read before any entry is written.
  const GEDataAcqTab::Matrix R = acqTab.rotMatrix(0);
  double A[3][3] = {}, B[3][3] = {};
  for (int k = 0; k < 3; ++k) {
    const std::vector<float> c = acqTab.gwpt(k, 0);
    const std::vector<float> d = acqTab.gwpt(k, 1);
    for (int r = 0; r < 3; ++r) {
      for (int j = 0; j < 3 && j < static_cast<int>(c.size()); ++j) A[k][r] += R[r][j] * c[j];
      for (int j = 0; j < 3 && j < static_cast<int>(d.size()); ++j) B[k][r] += R[r][j] * d[j];
    }
  }
  double z0 = 0.0, z1 = 0.0;
  for (int k = 0; k < 3; ++k) z0 += A[k][2] / 3.0;
  for (int k = 0; k < 3; ++k) z1 += B[k][2] / 3.0;
  const int dS = acqTab.sliceInPass(1) - acqTab.sliceInPass(0);
  const int dir = (z1 - z0 > 0) ? 1 : -1;
  double start = z0;
  if (Z == 0) start = z0 + dir * 0.5 * (pitch - t0);
  const std::int16_t rt0 = acqTab.rtVal0(0);
  const std::int16_t rt1 = acqTab.rtVal1(0);

  for (int i = 0; i < newPerPass; ++i) {
    acqTab.passNum(i, static_cast<std::int16_t>(0));
    acqTab.sliceInPass(i, static_cast<std::int16_t>(dS > 0 ? i + 1 : newPerPass - i));
    acqTab.rtVal1(i, rt1);
    acqTab.rtVal0(i, rt0);
    // dir x i is an integer, its product with the pitch a float.
    const double z = start + static_cast<float>(dir * i) * pitch;
    for (int k = 0; k < 3; ++k) A[k][2] = z;
    for (int k = 0; k < 3; ++k) {
      std::vector<float> q(3);
      for (int j = 0; j < 3; ++j) {
        float sum = 0.0f;
        for (int r = 0; r < 3; ++r) sum += static_cast<float>(A[k][r] * R[r][j]);
        q[j] = thousandths(sum);
      }
      acqTab.gwpt(k, i, q);
    }
  }
  for (int e = newPerPass; e < oldPerPass; ++e) {
    acqTab.passNum(e, static_cast<std::int16_t>(0));
    acqTab.sliceInPass(e, static_cast<std::int16_t>(0));
    acqTab.rtVal1(e, static_cast<std::int16_t>(0));
    acqTab.rtVal0(e, static_cast<std::int16_t>(0));
    for (int k = 0; k < 3; ++k) acqTab.gwpt(k, e, {0.0f, 0.0f, 0.0f});
  }
  return 0;
}
