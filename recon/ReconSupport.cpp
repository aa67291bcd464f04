#include "ReconSupport.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "AssignFailures.h"
#include "GEftype.h"
#include "KacqFile.h"
#include "OneTimeNotes.h"

// ---- the failure table ------------------------------------------------------------

std::string assignFailureText(AssignFailure f, const std::string& subject) {
  const AssignFailureRow& row = kAssignFailures[static_cast<int>(f)];
  std::string text = row.prefixed ? ASSIGN_PREFIX : "";
  text += row.before;
  if (row.hasSubject) text += subject;
  text += row.after;
  return text + "\n";
}

int assignFailure(AssignFailure f, const std::string& subject) {
  std::cerr << assignFailureText(f, subject) << std::flush;
  if (kAssignFailures[static_cast<int>(f)].fatal) std::exit(1);
  return UNSET;
}

OneTimeNotes& oneTimeNotes() {
  static OneTimeNotes n;
  return n;
}

// ---- construction ------------------------------------------------------------------

ReconSupport::ReconSupport() { init(); }

ReconSupport::ReconSupport(const ReconParams& params) {
  if (assign(params) != 0) {
    std::cerr << "ReconSupport::ReconSupport: "
              << "Can't init, leaving..." << std::endl;
    std::exit(1);
  }
}

ReconSupport::ReconSupport(const std::string& pfileName) {
  if (assign(pfileName) != 0) {
    std::cerr << "ReconSupport::ReconSupport: "
              << "Can't init, leaving..." << std::endl;
    std::exit(1);
  }
}

void ReconSupport::init() {
  rawHdr_.init(UNSET, UNSET);

  pfileName_.clear();
  params_.reset();
  kacqName_.clear();
  auxName1_.clear();
  auxName2_.clear();

  // Scalars (zipFactor_ is kept: assign sets it before it is read).
  noCorrTables_ = false;
  is3D_ = 0;
  imgVersion_ = UNSET;
  rawVersion_ = UNSET;
  numReceivers_ = 0;
  keepDoubled_ = 0;
  doZft_ = 0;
  slicesPerPass_ = 0;
  fractKMode_ = 0;
  fractKFilter_ = 0;
  forcedCardiac_ = UNSET;
  rcvPassBytes_ = 0;
  ratScale_ = -1.0f;
  cardWinStart_ = 0.0f;
  cardWinEnd_ = 1.0f;
  phaseFovRatio_ = 1.0f;
  noZeroPad_ = 0;
  respUidMult_ = 1;
  rxUidMult_ = 10;
  numSlabs_ = 1;
  rawByteOrder_ = UNSET;
  inPlaneScale_ = 1.0f;
  areaFactor_ = 1.0f;
  imgPoints_ = UNSET;
  hasNavigator_ = navStart_ = navEnd_ = 0;
  freqTrim_ = frameStart_ = frameEnd_ = 0;
  phaseTrim_ = phaseStart_ = phaseEnd_ = 0;
  freqSize_ = freqFull_ = phaseSize_ = phaseFull_ = 0;
  fnpad_ = fppad_ = ppad_ = fullyres_ = 0;
  kacqDim1_ = kacqDim2_ = UNSET;
  rescaleReady_ = false;
  rsNoZShift_ = 0;
  rsNumFlowDirs_ = 0;
  maxwellMix_ = maxwellSplit_ = 0.0;
  tableOffset_ = 0.0f;
  rsDoWhat_ = 0;
  phaseScale_ = 0.0f;
  reqPass_ = UNSET;
  gwXres_ = gwYres_ = UNSET;
  gwXcentre_ = gwYcentre_ = 0.0f;
  gwPixelX_ = gwPixelY_ = gwSliceGap_ = 0.0;
  scaleFlags_ = 0;
  scaleFlags2_ = 1;
  gwCoefs_.fill(0.0);
  rsNumPasses_ = rsNy_ = rsNx_ = 0;
  rsStrides_.fill(0);
  gwCorrDims_.fill(0);
  mbCorrDims_.fill(0);
  maxwellCorrDims_.fill(0);

  passSliceCount_.clear();
  passSlices_.clear();
  passZEncodes_.clear();
  passZOffset_.clear();
  vencs_.clear();
  maxwellMatrices_.clear();
  seriesUids_.clear();
  uidRules_.clear();
  rotTable_.clear();
  rxRotTable_.clear();
  gwCoefNote_.clear();
  gwCorrTable_.clear();
  maxwellCorrTable_.clear();
  passSlicesPushed_.clear();
  passSliceDir_.clear();
  cornerList_.clear();

  patientMatrix_.assign(3, std::vector<int>(3, 0));
  maxwellCoefs_.assign(3, std::vector<double>(7, 0.0));
}

// ---- assign ------------------------------------------------------------------------

int ReconSupport::assign(const std::string& pfileName) {
  ReconParams p;
  p.pfileName = pfileName;
  return assign(p);
}

int ReconSupport::assign(const ReconParams& params) {
  // The stages in their fixed order; the first refusal ends the set-up.
  using Stage = int (ReconSupport::*)();
  if (loadRawHeader(params) != 0) return UNSET;
  constexpr Stage later[] = {&ReconSupport::passesAndSlabs,    &ReconSupport::scalesAndOrientation,
                             &ReconSupport::sliceTables,       &ReconSupport::seriesIdentifiers,
                             &ReconSupport::tableOffsetAndZft, &ReconSupport::paddingFiltersScaling,
                             &ReconSupport::imageHeaderSetUp};
  for (Stage s : later)
    if ((this->*s)() != 0) return UNSET;
  return 0;
}

// Stage 1: set-up, identification and loading of the raw header, the kacq
// file, navigator data and the request options that change the raw header.
int ReconSupport::loadRawHeader(const ReconParams& params) {
  init();
  params_ = params;
  pfileName_ = params.pfileName;
  noCorrTables_ = params.noCorrTables;
  kacqName_ = params.kacqName;
  seriesUids_ = params.seriesUids;
  uidRules_ = params.uidRules;
  auxName1_ = params.auxName1;
  auxName2_ = params.auxName2;
  const bool quiet = optQuiet(params_.optionMask);

  const std::vector<int> ft = GEftype(pfileName_, 0);
  if (ft[FT_KIND] != FILE_KIND_RAW) return assignFailure(AssignFailure::NotRawHeader, pfileName_);
  if (rawHdr_.assign(pfileName_) != 0) return assignFailure(AssignFailure::RawHeaderUnreadable);

  GERdbHdr& rdb = rawHdr_.rdbHdr;
  imgVersion_ = imgVerOfRaw(ft[FT_VERSION]);
  is3D_ = (rdb.acqFlags() >> 6) & 1;
  rawVersion_ = ft[FT_VERSION];
  rawByteOrder_ = ft[FT_ORDER];

  examineKacq(quiet);
  detectNavigator(quiet);

  noZeroPad_ = params_.noZeroPad;
  if (params_.forceCardiac != 0) {
    const std::int16_t flags = rdb.acqFlags();
    forcedCardiac_ = (flags & 2) == 0 ? 1 : 0;
    rdb.acqFlags(static_cast<std::int16_t>(flags | 2));
  }
  cardWinStart_ = params_.cardWinStart;
  cardWinEnd_ = params_.cardWinEnd;

  if (applyImageSize(quiet) != 0) return UNSET;
  applyImageTypeBits();

  if ((rdb.rhdacqctrl() & 1) != 0 && rdb.nex() != 1) return assignFailure(AssignFailure::MultipleNex);

  // The zip factor divides later: 0 is repaired in the header, and the
  // member is at least 1 also where the version has no such field.
  if (rdb.zipFactor() == 0) rdb.zipFactor(static_cast<std::int16_t>(1));
  zipFactor_ = rdb.zipFactor() < 1 ? 1 : rdb.zipFactor();
  return 0;
}

void ReconSupport::examineKacq(bool quiet) {
  if (!kacqName_.empty()) {
    const std::vector<int> k = isKacqFile(kacqName_);
    if (k[0] == 0) assignFailure(AssignFailure::NotKacqFile, kacqName_);
    kacqDim1_ = k[1];
    kacqDim2_ = k[2];
    return;
  }
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  if (rdb.phaseRes() <= rdb.acqViews() - rdb.rhhnover() - 1) return;
  int& counter = oneTimeNotes().kacqCounter;
  if (counter == 0) return;
  if (++counter == 3) {
    counter = 0;
    if (!quiet) std::cout << "Does this Pfile need a kacq file?" << std::endl;
  }
}

void ReconSupport::detectNavigator(bool quiet) {
  if (!isMfastPsd(rawHdr_.mrImgData.internalPulseSequenceName())) return;
  const GERdbHdr& rdb = rawHdr_.rdbHdr;
  const double frameSize = rdb.frameSize();
  // Positive, and the integer part within the frame.
  auto inFrame = [&](float v) { return v > 0.0f && std::trunc(static_cast<double>(v)) <= frameSize; };
  const float start = rdb.navStart(), points = rdb.navPoints(), imaging = rdb.imgPoints();
  if (!inFrame(start) || !inFrame(points) || !inFrame(imaging)) return;
  hasNavigator_ = 1;
  navStart_ = static_cast<int>(start);
  navEnd_ = navStart_ + static_cast<int>(points);
  imgPoints_ = static_cast<int>(imaging);
  if (oneTimeNotes().navigatorNote && !quiet) {
    std::cout << "This Pfile appears to contain navigator data..." << std::endl;
    oneTimeNotes().navigatorNote = false;
  }
}

int ReconSupport::applyImageSize(bool quiet) {
  inPlaneScale_ = 1.0f;
  int size = params_.imageSize;
  if (size <= 0) return 0;
  if (!quiet && (isGridded() != 0 || noZeroPad_ != 0)) return assignFailure(AssignFailure::SizeChangeRefused);
  if (size % 2 != 0) size += 1;
  // A malformed old size below 1 divides as 1.
  const int old = rawHdr_.rdbHdr.rhimsize();
  inPlaneScale_ = static_cast<float>(size) / static_cast<float>(old < 1 ? 1 : old);
  const auto s16 = static_cast<std::int16_t>(size);
  rawHdr_.rdbHdr.rhimsize(s16);
  rawHdr_.mrImgData.imatrix_X(s16);
  rawHdr_.mrImgData.imatrix_Y(s16);
  return 0;
}

void ReconSupport::applyImageTypeBits() {
  GERdbHdr& rdb = rawHdr_.rdbHdr;
  const int field = rdb.reconCtrl();
  if (params_.imageTypeBits != UNSET)
    rdb.reconCtrl(static_cast<std::int16_t>((field & ~0xF) | (params_.imageTypeBits & 0xFFFF)));
  else if ((field & 0xF) == 0)
    rdb.reconCtrl(static_cast<std::int16_t>(field | 1));
}

// Stages 2 to 4 are in ReconPasses.cpp and ReconScales.cpp, 5 and 6 in
// ReconSeries.cpp, 7 in ReconPadding.cpp and 8 in ReconImgHdr.cpp.
