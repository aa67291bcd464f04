#include "ReconParams.h"

// The defaults live in the member initialisers alone.
void ReconParams::reset() { *this = ReconParams(); }

void ReconParams::assign(const ReconOptionsRecord& r) {
  reset();
  pfileName = r.pfileName;
  reconVersion = r.reconVersion;
  gwCoefFile = r.gwCoefFile;
  seriesDescEdit = r.seriesDescEdit;
  auxName1 = r.auxName1;
  auxName2 = r.auxName2;
  kacqName = r.kacqName;
  forceCardiac = r.forceCardiac;
  seriesNumber = r.seriesNumber;
  seriesIsOffset = r.seriesIsOffset;
  imageTypeBits = r.imageTypeBits;
  zipMultiplier = r.zipMultiplier;
  doZft = r.doZft;
  noZeroPad = r.noZeroPad;
  keepDoubled = r.keepDoubled;
  imageSize = r.imageSize;
  noOverlap = r.noOverlap;
  noKissoff = r.noKissoff;
  noCorrTables = r.noCorrTables != 0;
  cardWinStart = r.cardWinStart;
  cardWinEnd = r.cardWinEnd;
  scaleFactor = r.scaleFactor;
  if (r.passEntries.size() == 1) pass = r.passEntries.front().words[1];
}
