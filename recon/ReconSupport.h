// Everything the reconstruction of a raw-data file's images derives from its
// header: the raw header itself, the parameters it was set up with, sizes,
// flags, per-pass slice tables, rotation tables, series identifiers, scale
// factors, the gradient-warp and rescaling state, and an image header in the
// raw header's own image version.
//
// Members hold their names with a trailing underscore; a getter bears the
// plain name.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GEImgHdrDcm.h"
#include "GERawHdr.h"
#include "HdrTypes.h"
#include "ReconParams.h"

// Where the image of one acquisition-table location lies in patient space
// (R, A, S in millimetres); the default record stands for "no such location".
struct ImgLocation {
  std::vector<float> center = std::vector<float>(3, 0.0f);
  std::vector<float> normal = std::vector<float>(3, 0.0f);
  // Top left, top right, bottom right, bottom left.
  std::vector<std::vector<float>> corners = std::vector<std::vector<float>>(4, std::vector<float>(3, 0.0f));
  std::vector<std::string> rasLetters;
  int axis = 0;  // the patient axis the normal is closest to
  float location = 0.0f;
  std::string axisLetter;
  int freqDir = UNSET;
  int xKept = UNSET;  // the top-left corner lies at the start of the x edge
  int yKept = UNSET;  // ... of the y edge
};

// What ReconSupport::rescaleSetup is asked to set up (bits of its doWhat,
// held as rsDoWhat_), and what postRescale is asked to apply (bits of ops).
namespace rescalesetup {
inline constexpr int kNoEffect = 1;   // accepted, sets nothing up
inline constexpr int kGradwarp = 2;   // gradient-warp table
inline constexpr int kMbDiag = 4;     // MB correction table, diagonal form
inline constexpr int kMbFull = 8;     // MB correction table, full form
inline constexpr int kMaxwell = 16;   // Maxwell table
}  // namespace rescalesetup

// Bits of ReconSupport::scaleFlags: which of the header's scale factors the
// rescaling grid applies.
namespace scaleflags {
inline constexpr int kFreqScale = 1;   // GERdbHdr::freq_scale
inline constexpr int kPhaseScale = 2;  // GERdbHdr::phase_scale
}  // namespace scaleflags

// What ReconSupport::genRescaleCorrections is asked to compute (its doWhat):
// a single value, or the Maxwell terms followed by one MB form. The per-point
// kernel takes the same bits.
namespace rescalecorr {
inline constexpr unsigned kWarpedPosition = 1;  // the warped position along one direction
inline constexpr unsigned kJacobian = 2;        // the Jacobian determinant
inline constexpr unsigned kMaxwell = 4;         // the three Maxwell terms
inline constexpr unsigned kMbDiag = 8;          // the three diagonal MB corrections
inline constexpr unsigned kMbFull = 16;         // the MB correction matrix
inline constexpr unsigned kMaxwellMbDiag = kMaxwell | kMbDiag;
inline constexpr unsigned kMaxwellMbFull = kMaxwell | kMbFull;
}  // namespace rescalecorr

// Types of the set-up's members whose names hold commas.
using SeriesUidMap = std::map<std::int16_t, std::string>;
using RotationTable = std::map<int, std::vector<std::vector<double>>>;
using GwCoefArray = std::array<double, 15>;
using RunStrides = std::array<int, 3>;
using TableDims = std::array<std::int64_t, 5>;

// The members of ReconSupport that its init sets, with the values init sets
// them to: init assigns a fresh copy of this part, so the values are written
// once. Member names as in ReconSupport.
struct ReconSupportState {
  using Matrix3 = std::vector<std::vector<double>>;
  using IntMatrix = std::vector<std::vector<int>>;
#define RS_STATE(type, name, initial, getter) type name##_ = initial;
#define RS_KEPT(type, name, initial, getter)
#include "ReconSupportState.def"
#undef RS_STATE
#undef RS_KEPT
};

// The members of ReconSupport that init leaves as they are.
struct ReconSupportKept {
#define RS_STATE(type, name, initial, getter)
#define RS_KEPT(type, name, initial, getter) type name##_ = initial;
#include "ReconSupportState.def"
#undef RS_STATE
#undef RS_KEPT
};

class ReconSupport : private ReconSupportState, private ReconSupportKept {
 public:
  using Matrix3 = std::vector<std::vector<double>>;
  using IntMatrix = std::vector<std::vector<int>>;

  // Empty: every member at its value after init; usable after assign.
  ReconSupport();
  // Set up from the parameters, or from a P-file with default parameters;
  // a failed set-up ends the process with status 1.
  explicit ReconSupport(const ReconParams& params);
  explicit ReconSupport(const std::string& pfileName);
  // The line (without its end) those two print on the standard error stream
  // before they end the process, for a caller that runs assign itself.
  static std::string initFailureText();
  ReconSupport(const ReconSupport&) = delete;
  ReconSupport& operator=(const ReconSupport&) = delete;
  ~ReconSupport() = default;

  // Sets the object up from the raw header the parameters name: 0 when set
  // up, -1 on a refusal (the object is then half set up); a few findings end
  // the process.
  int assign(const ReconParams& params);
  int assign(const std::string& pfileName);
  // Every member back to its value before any set-up.
  void init();

  // ---- the headers, for the driver ----
  const GERawHdr& rawHdr() const { return rawHdr_; }
  GERawHdr& rawHdr() { return rawHdr_; }
  const GEImgHdrDcm& imgHdr() const { return imgHdr_; }
  GEImgHdrDcm& imgHdr() { return imgHdr_; }

  // ---- acquisition-table look-ups ----
  // Location of section `section` of a pass; UNSET (with a message) when the
  // pass holds no such section.
  int acqtblLoc(const int& pass, const int& section) const;
  // {pass, section} of a location; ends the process when it has none.
  std::vector<int> acqtblLoc(const int& location) const;
  // Slice-in-pass number (from 0) of the k-th entry of a pass in table order.
  int sip(const int& pass, const int& k) const;
  // Output slice number of a section of a pass.
  int oslNum(const int& pass, const int& slice) const;
  // {rotation, transpose} codes of a location.
  std::vector<int> rtVals(const int& location) const;

  // ---- image locations ----
  // The source corner (0 to 3) of each display corner of a location.
  std::vector<int> crnOrientation(const int& location) const;
  // Centre, normal, corners and letters of a location; the default record,
  // with a message, for a location outside the table or the rotation table.
  ImgLocation genImgLoc(const int& location) const;

  // ---- the image header of one reconstructed image ----
  // GE image header bytes (5X, LX or the header's own version) or a DICOM
  // file without pixel data for the request; "Not Defined" when the request
  // names no location or the conversion or rendering fails. The object is
  // left as it was.
  std::string constructHdr(const ImgHdrSettings& settings) const;
  // Time offset (ms) of a section within a multi-phase fast acquisition; 0
  // when a malformed header gives no int.
  int sliceAcqTime(const int& pass, const int& section) const;

  // ---- gradient warp (receiver list, coefficients) ----
  // The receivers a reconstruction is to use: every receiver for an empty
  // request, else the requested numbers below numReceivers in request order
  // (others dropped with a message); an empty list, with a message, for more
  // numbers than receivers.
  std::vector<int> genRecList(const std::vector<int>& requested) const;
  // Gradient-warp set-up: the fifteen coefficients from the named file (a
  // missing one reported and 0) or, for an empty name, a built-in set chosen
  // by site, header version and gradient coil; the pixel sizes and
  // pixel-centre offsets of the image plane; the slice spacing and the slice
  // direction of every pass.
  void gradwarpInit(const std::string& coefFile);

  // ---- rescaling ----
  // The corrections work in centimetres in the magnet frame. The set-up
  // fixes the grid, the slice positions and the Maxwell matrices and fills
  // the requested tables (rescalesetup:: bits); with both MB bits the diagonal form is the one set up (the
  // MB table keeps nine slots per point, the first three filled). MB
  // requests need three held velocity encodings; a location without a
  // rotation (or RX rotation) uses entry 0's, and when entry 0 or the
  // corner is missing as well the set-up refuses before changing anything
  // past the grid. Result 0, or 1 on a refusal (message on stderr).
  int rescaleSetup(const int& doWhat, const int& noZShift, const int& singleSet, const std::vector<float>& vencs);
  // The corrections of one plane of points (a slice, a row across the
  // slices or a column across the slices), computed as the set-up's tables
  // hold them; the requests of rescalecorr::. Empty, with a message, on a
  // refusal.
  std::vector<double> genRescaleCorrections(const int& fixedDim, int fixedIndex, const int& pass, const int& doWhat,
                                            const int& procFlag) const;
  // Gradient-warp displacement at (x, y, z) into D[0 .. 2].
  void gradwarpShift(std::vector<double>& D, double x, double y, double z) const;
  // Derivative matrix G[l][k] = d(warped k) / d(l) at (x, y, z) and the
  // absolute value of its determinant; returns &det.
  double* gradwarpJacobian(Matrix3& G, double& det, double x, double y, double z) const;
  // One Maxwell term per flow direction at (x, y, z) into out[0 .. 2]; q and
  // r receive the two position vectors of the quadratic forms.
  void maxwellTerms(std::vector<double>& out, std::vector<double>& q, std::vector<double>& r, double x, double y,
                    double z) const;
  // Has no effect.
  void preRescale() const {}
  // Resamples (or multiplies by the Jacobian) the data the request points
  // to along one direction; a refused request leaves the data unchanged.
  void Rescale(const RescaleRequest& request) const;
  // Maxwell, MB and full MB corrections of flow images; 0 when applied, 1
  // when refused (data unchanged). After a set-up with both MB bits the
  // diagonal factors are applied, and selecting the full form alone selects
  // nothing.
  int postRescale(float* data, const std::vector<std::int64_t>& flOff, const std::vector<int>& flDir,
                  const int& pass, const int& slice, const int& ops) const;

  // ---- location and screen generators ----
  // A section's first corner in its own rotated frame (cm) plus the
  // pixel-centre offsets; (0, 0, 0) when the section has no location.
  std::vector<double> genFPScrn(const int& section, const int& pass) const;
  // Patient position (cm) of a pixel position of a section, moved by `warp`
  // times the gradient-warp displacement (its in-plane part with inPlane).
  std::vector<double> genXYZloc(const int& section, const float& row, const float& column, const int& pass,
                                const int& warp, const int& inPlane) const;
  // v turned by the rotation of location 0; (0, 0, 0), with a message, when
  // there is no such rotation or v holds fewer than three values.
  std::vector<double> rotVec(const std::vector<double>& v) const;
  std::vector<double> voxelSize() const { return {gwPixelX_, gwPixelY_, gwSliceGap_}; }
  void genImgOrient(const int& location, int& freqDir, int& xKept, int& yKept) const;
  // Scales the row positions about the centre and records the scale.
  void setPhaseScale(const float& scale);
  void applyPhaseScale() { setPhaseScale(phaseScale_); }

  // ---- plain getters: one per member marked PUBLIC in the table ----
#define RS_GETTER_PUBLIC(type, name) \
  type name() const { return name##_; }
#define RS_GETTER_NONE(type, name)
#define RS_STATE(type, name, initial, getter) RS_GETTER_##getter(type, name)
#define RS_KEPT(type, name, initial, getter) RS_GETTER_##getter(type, name)
#include "ReconSupportState.def"
#undef RS_STATE
#undef RS_KEPT
#undef RS_GETTER_PUBLIC
#undef RS_GETTER_NONE

  // ---- setters ----
  void phaseFovRatio(const float& ratio) { phaseFovRatio_ = ratio; }
  // Stores the flags and closes the phase-scale gate.
  void scaleFlags(const int& flags);
  // Weight of receiver i; nothing is stored outside the held weights.
  void rcvWeight(const int& i, const float& w);

  // ---- per-pass getters (a pass outside the header's passes reads pass 0) ----
  int passZEncodes(const int& pass) const;
  int passSlices(const int& pass) const;
  int passZOffset(const int& pass) const;
  int passSliceCount(const int& pass) const;
  int rawZEncodes(const int& pass) const;
  std::vector<int> centreIndex(const int& pass) const;

  // ---- other accessors ----
  float rcvWeight(const int& i) const;
  int rawHdrSize() const;
  int rawDimX() const;
  int baselineViews() const;
  int numViews() const;
  static int isMfastPsd(const std::string& name);
  static std::string readLine(std::istream& in);

  // ---- header flag tests (0 or 1 unless a width is given) ----
  // optionFlags bit 1: user value 4 gives the respiratory phases; extra 3-D
  // series numbers; the velocity encoding is filled in.
  int optionBit1() const;
  int optionBit7() const;        // optionFlags bit 7 (not relied on)
  int isDoubled() const;         // acqFlags bit 8: the phase size is doubled
  int acqIs3D() const;           // acqFlags bit 6: a 3-D acquisition
  int acqIs3DOrBit0() const;     // acqFlags bit 6 when set, else bit 0 (not relied on)
  int rdbBit0Clear() const;      // 1 when rdbFlags bit 0 is clear (not relied on)
  int isGridded() const;         // gridCtrl bit 0: gridding on (0 for an UNSET word)
  double gridOversampling() const;  // gridCtrl bit 2: oversampling 2.0, else 1.0
  int gridCtrlBit3() const;      // gridCtrl bit 3 (not relied on)
  int gridCtrlBit4() const;      // gridCtrl bit 4 (not relied on)
  int gridCtrlBits6to8() const;  // gridCtrl bits 6-8, 0 to 7 (not relied on)
  int gridCtrlBits9to13() const;  // gridCtrl bits 9-13, 0 to 31 (not relied on)
  int packedCode0() const;       // packed codes bits 0-2, 0 to 7 (not relied on)
  int packedCode1() const;       // packed codes bits 3-10, 0 to 255 (not relied on)
  int packedCode2() const;       // packed codes bits 11-18, 0 to 255 (not relied on)
  int user2Flag() const;         // rhuser2 bit 0: the word holds a Z-encode count

  // ---- derived values ----
  int calcFullyres() const;
  int numfracZ() const;
  int phaseFovFactor() const;
  float phaseTime(const int& index) const;
  float phaseTime(const int& index, const float& start, const float& end) const;
  int respPhases() const;
  int freqDir(const int& location) const;
  int acqAxis(const unsigned& axis, const int& entry) const;
  std::vector<int> scaledPhaseRange() const;
  static double roundDecimals(const double& value, const int& places);

 private:
  friend class ReconSupportTestAccess;

  // The stages of assign, in order; each returns 0 to go on, -1 to refuse.
  int loadRawHeader(const ReconParams& params);  // 1
  int passesAndSlabs();                          // 2
  int scalesAndOrientation();                    // 3
  int sliceTables();                             // 4
  int seriesIdentifiers();                       // 5
  int tableOffsetAndZft();                       // 6
  int paddingFiltersScaling();                   // 7
  int imageHeaderSetUp();                        // 8

  // Stage 1's parts.
  void examineKacq(bool quiet);
  void detectNavigator(bool quiet);
  int applyImageSize(bool quiet);
  void applyImageTypeBits();
  // Stage 2's parts.
  void resetAcqtabFor3D();
  void unfoldPasses();
  void settleBaselineView();
  // Stage 3's parts.
  void settleScales();
  void weighReceivers();
  void orientPatient();
  // Stage 4's part.
  void fillRotationTables();
  // Stage 5's parts.
  void markPulseSequenceName();
  void applySeriesNumber();
  void addSeriesKeys();
  void editSeriesDescription();
  // Stage 6's parts.
  void deriveTableOffset();
  void decideZft();
  // Stage 7's parts.
  void frequencyPadding(int dimX);
  void phasePadding();
  void fermiFilter(int dimX);
  void rationalScale();
  // The gradient-warp set-up of stage 7 (skipped by the option mask).
  void gradwarpSetUp();
  // The gradient-warp set-up's parts: the coefficients, the in-plane pixel
  // geometry, the slice spacing and directions; the rotation of an entry (the
  // identity when the table holds none) and corner point k of an entry
  // (zeros when the table cannot be read).
  void gwChooseCoefs(const std::string& coefFile);
  void gwPixelGeometry();
  void gwSliceSpacing();
  Matrix3 gwRotation(int entry) const;
  std::array<double, 3> gwPoint(int k, int entry) const;
  // Stage 8's part.
  void scanLocations();
  // The acquisition time offset (ms) of a section; false when it is no int.
  bool acqTimeMs(int pass, int section, long long& out) const;
  // The steps of constructHdr on the working header, in order: the doubled
  // phase size, the requested series number and description, the matrix
  // without zero filling, window, level, image number and location, the
  // receiver suffix and echoes, the cardiac or other timing, then stacks,
  // raw data type, collapse type and velocity encoding.
  void hdrDoubledSize(GEImgHdrDcm& work, int fd) const;
  void hdrSeriesRequest(GEImgHdrDcm& work, const ImgHdrSettings& S) const;
  void hdrMatrix(GEImgHdrDcm& work, int fd) const;
  void hdrWindowAndLocation(GEImgHdrDcm& work, const ImgHdrSettings& S, const ImgLocation& L) const;
  void hdrReceiverAndEchoes(GEImgHdrDcm& work, const ImgHdrSettings& S) const;
  void hdrCardiacTiming(GEImgHdrDcm& work, const ImgHdrSettings& S) const;
  void hdrOtherTiming(GEImgHdrDcm& work, const ImgHdrSettings& S, int pass) const;
  void hdrEchoGroupTiming(GEImgHdrDcm& work, const ImgHdrSettings& S, int pass) const;
  void hdrStackTypeAndVelocity(GEImgHdrDcm& work, const ImgHdrSettings& S, int pass) const;
  // Series number n in both sections of the working header, and the series
  // UID held for n (a message when none is held).
  void renumberSeries(GEImgHdrDcm& work, std::int16_t n) const;
  // A fresh series UID under `key` unless the key has one.
  void ensureSeriesUid(std::int16_t key);

  // The pass an argument stands for (pass 0 for one outside the header).
  int passOf(const int& pass) const;
  // An element of a per-pass vector; 0 where the vector holds no such pass.
  static int perPass(const std::vector<int>& v, int pass);

  // Rescaling: the geometry of one slice and the corrections of one point,
  // shared by the set-up's tables and the on-demand corrections
  // (RescaleKernel.h).
  struct RescaleSlice;
  struct RescalePoint;
  // The steps of rescaleSetup: the grid and positions, the checks of the
  // request, the tables made, then filled point by point.
  struct RescaleTables {
    bool gw = false, diagMb = false, fullMb = false, maxwell = false;
    bool mb() const { return diagMb || fullMb; }
  };
  void rescaleGrid(bool fullMb);
  bool rescaleRequestUsable(const RescaleTables& want, std::size_t given) const;
  bool rescaleTablesMade(const RescaleTables& want, std::vector<double>& gwTable, std::vector<double>& mbTable,
                         std::vector<double>& maxwellTable) const;
  bool rescaleFillTables(const RescaleTables& want);
  void traceSingular(int s, int iy, int ix, const RescaleSlice& g, const RescalePoint& pt) const;
  // The steps of Rescale: the checks and the runs they fix, the corrections
  // checked before the data is touched, then every run resampled or
  // multiplied by the Jacobian.
  struct RescaleRun;
  struct RescalePlace;
  struct RescaleBuffers;
  bool rescalePlan(const RescaleRequest& r, RescaleRun& run) const;
  bool rescaleCorrectionsReady(const RescaleRun& run, std::vector<double>& onDemand) const;
  std::vector<double> rescaleOnDemand(const RescaleRun& run, int outer) const;
  void rescaleAllRuns(const RescaleRun& run, std::vector<double>& onDemand) const;
  double rescaleCorrection(const RescaleRun& run, const RescalePlace& at, const std::vector<double>& onDemand,
                           std::size_t e) const;
  void rescaleJacobianRun(const RescaleRun& run, const RescalePlace& at, const std::vector<double>& onDemand,
                          const std::vector<std::size_t>& runIndex) const;
  void rescaleSplineRun(const RescaleRun& run, const RescalePlace& at, const std::vector<double>& onDemand,
                        RescaleBuffers& b) const;
  bool rescaleSlice(const char* prefix, int pass, int slice, int dirIndex, bool needRx, RescaleSlice& g) const;
  void rescalePoint(const RescaleSlice& g, int ix, int iy, unsigned what, RescalePoint& pt) const;
  // Why the slices [from, to) of a pass cannot be corrected (a rotation,
  // RX rotation or corner that neither the location nor entry 0 provides);
  // empty when they can. Prints nothing.
  std::string rescaleGeometryGap(int pass, int from, int to, bool needRx) const;
  // The effective pass of the rescaling operations and its slice count.
  int rescalePass(const int& pass) const;
  // The rotation and corner of the location of a section of a pass; false,
  // with a message after `prefix`, when the location has either missing.
  bool sectionFrame(const char* prefix, const int& section, const int& pass, const Matrix3*& R,
                    const std::vector<float>*& corner) const;
  int rescaleSliceCount(int p) const;

  // The raw header; init resets it itself.
  GERawHdr rawHdr_{UNSET, UNSET};

  // The image header in the raw header's own image version; init leaves
  // it as it is.
  GEImgHdrDcm imgHdr_{UNSET, UNSET};
};
