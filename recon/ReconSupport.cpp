#include "ReconSupport.h"

#include <cmath>
#include <iostream>

#include "AssignFailures.h"
#include "EndProcess.h"
#include "GEftype.h"
#include "KacqFile.h"
#include "OneTimeNotes.h"
#include "RdbBits.h"
#include "ReconValues.h"
#include "WholeHeader.h"

using reconval::atLeastOne;

// ---- the failure table ------------------------------------------------------------

std::string assignFailureLine(AssignFailure f, const std::string& subject) {
  const AssignFailureRow& row = kAssignFailures[static_cast<int>(f)];
  std::string text = row.prefixed ? ASSIGN_PREFIX : "";
  text += row.before;
  if (row.hasSubject) text += subject;
  text += row.after;
  return text;
}

std::string assignFailureText(AssignFailure f, const std::string& subject) {
  return assignFailureLine(f, subject) + "\n";
}

int assignFailure(AssignFailure f, const std::string& subject) {
  const std::string line = assignFailureLine(f, subject);
  if (kAssignFailures[static_cast<int>(f)].fatal) endProcess(line);
  std::cerr << line << std::endl;
  return UNSET;
}

OneTimeNotes& oneTimeNotes() {
  static OneTimeNotes n;
  return n;
}

// ---- construction ------------------------------------------------------------------

namespace {
constexpr char CONSTRUCTOR_NAME[] = "ReconSupport::ReconSupport";
}

ReconSupport::ReconSupport() { init(); }

ReconSupport::ReconSupport(const ReconParams& params) {
  wholehdr::exitUnlessLoaded(assign(params), CONSTRUCTOR_NAME);
}

ReconSupport::ReconSupport(const std::string& pfileName) {
  wholehdr::exitUnlessLoaded(assign(pfileName), CONSTRUCTOR_NAME);
}

std::string ReconSupport::initFailureText() { return wholehdr::initFailureLine(CONSTRUCTOR_NAME); }

void ReconSupport::init() {
  rawHdr_.init(UNSET, UNSET);
  static_cast<ReconSupportState&>(*this) = ReconSupportState{};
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
    forcedCardiac_ = (flags & rdbbits::kCardiac) == 0 ? 1 : 0;
    rdb.acqFlags(static_cast<std::int16_t>(flags | rdbbits::kCardiac));
  }
  cardWinStart_ = params_.cardWinStart;
  cardWinEnd_ = params_.cardWinEnd;

  if (applyImageSize(quiet) != 0) return UNSET;
  applyImageTypeBits();

  if ((rdb.rhdacqctrl() & rdbbits::kRawData) != 0 && rdb.nex() != 1) return assignFailure(AssignFailure::MultipleNex);

  // The zip factor divides later: 0 is repaired in the header, and the
  // member is at least 1 also where the version has no such field.
  if (rdb.zipFactor() == 0) rdb.zipFactor(static_cast<std::int16_t>(1));
  zipFactor_ = atLeastOne<int>(rdb.zipFactor());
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
  inPlaneScale_ = static_cast<float>(size) / static_cast<float>(atLeastOne(old));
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
