// Set-up stages 2 to 4 on fixture headers: passes, slabs and slices, scales,
// receivers, cardiac phases, patient orientation, the per-pass slice tables
// and the rotation tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssignFailures.h"
#include "FormatNumbers.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "StageCases.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::kByteOrders;
using reconfix::runStageCases;
using reconfix::StageCase;
using reconfix::Outcome;
using reconfix::RawHdrBuilder;
using reconfix::runAssign;
using A = ReconSupportTestAccess;
using reconfix::stderrOf;
using Shorts = std::vector<std::int16_t>;
using IntMatrix = ReconSupport::IntMatrix;

const int kVersions[] = {5, 8, 12, 20, 28};
const std::string P = ASSIGN_PREFIX;
const std::string kMultiPassNote = "This Pfile appears to contain multiple passes...\n";

ReconSupport::Matrix3 rows(const GEDataAcqTab::Matrix& m) {
  ReconSupport::Matrix3 r;
  for (const auto& row : m) r.emplace_back(row.begin(), row.end());
  return r;
}

// The rotation table holds exactly `locations`, each with its entry's
// rotation; the permuted table the same permuted by the patient orientation
// when option bit 1 is set, else nothing.
void expectRotations(const ReconSupport& rs, const std::vector<int>& locations) {
  const auto rot = A::state(rs).rotTable_;
  const auto rx = A::state(rs).rxRotTable_;
  std::vector<int> keys;
  for (const auto& entry : rot) keys.push_back(entry.first);
  EXPECT_EQ(keys, locations);
  const GEDataAcqTab& tab = rs.rawHdr().acqTab;
  GEDataAcqTab::AxisMatrix pm{};
  const IntMatrix patient = rs.patientMatrix();
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t c = 0; c < 3; ++c) pm[j][c] = patient[j][c];
  for (const int loc : locations) {
    if (rot.contains(loc)) {
      EXPECT_EQ(rot.at(loc), rows(tab.rotMatrix(loc))) << loc;
    }
    if (rs.optionBit1() == 0) continue;
    ASSERT_TRUE(rx.contains(loc)) << loc;
    EXPECT_EQ(rx.at(loc), rows(tab.permRotMatrix(pm, loc))) << loc;
  }
  EXPECT_EQ(rx.size(), rs.optionBit1() != 0 ? locations.size() : 0u);
}

std::vector<int> upTo(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

struct Tables {
  int slicesPerPass;
  std::vector<int> counts;
  Shorts sliceEntry, acqOrderSlice, acqOrderEntry;
};

void expectTables(const ReconSupport& rs, const Tables& t) {
  EXPECT_EQ(A::state(rs).slicesPerPass_, t.slicesPerPass);
  EXPECT_EQ(A::state(rs).passSliceCount_, t.counts);
  EXPECT_EQ(A::kept(rs).sliceEntry_, t.sliceEntry);
  EXPECT_EQ(A::kept(rs).acqOrderSlice_, t.acqOrderSlice);
  EXPECT_EQ(A::kept(rs).acqOrderEntry_, t.acqOrderEntry);
}

// The noise values where the version keeps them (the prescan header above
// raw 9, else the rdb header); the other place holds 3s, which must not be
// read.
void noiseValues(RawHdrBuilder& b, int v, const std::vector<float>& first) {
  std::vector<float> rdb(16, 3.0f), prescan(128, 3.0f);
  std::vector<float>& used = v > 9 ? prescan : rdb;
  std::fill(used.begin(), used.end(), 0.0f);
  std::copy(first.begin(), first.end(), used.begin());
  b.h.rdbHdr.rcvNoiseStd(rdb);
  if (v > 9) b.h.prescanHdr.rcvNoiseStd(prescan);
}

void receivers(RawHdrBuilder& b, int first, int last) {
  std::vector<std::int16_t> range(8, 0);
  range[0] = static_cast<std::int16_t>(first);
  range[1] = static_cast<std::int16_t>(last);
  b.h.rdbHdr.rcvRange(range);
}

// Passes stored as one: `slices` locations of `slabs` slabs, each slab's
// locations numbered from slice 1.
void folded(RawHdrBuilder& b, int multiPasses, int slabs, int perSlab) {
  b.passes(slabs, perSlab);
  b.h.rdbHdr.npasses(std::int16_t{1});
  b.h.rdbHdr.multiPasses(static_cast<std::int16_t>(multiPasses));
  b.h.mrImgData.numSlabs(slabs);
  b.h.mrImgData.locationsInAcquisition(static_cast<std::int16_t>(slabs * perSlab));
}

void threeD(RawHdrBuilder& b) { b.h.rdbHdr.acqFlags(std::int16_t{64}); }

void kissOff(RawHdrBuilder& b, int kiss, int ovl) {
  b.h.rdbHdr.kissoffSlices(static_cast<std::int16_t>(kiss));
  b.h.rdbHdr.rhovl(static_cast<std::int16_t>(ovl));
}

const std::vector<StageCase>& passCases() {
  static const std::vector<StageCase> cases = {
      {.name = "single pass",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 1);
             EXPECT_EQ(rdb.rhnslices(), 4);
             EXPECT_EQ(rdb.rdbFlags() & 0x4000, 0);
             EXPECT_EQ(A::state(rs).reqPass_, UNSET);
             EXPECT_EQ(A::state(rs).numSlabs_, 1);
             expectTables(rs, {4, {4}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}});
             expectRotations(rs, upTo(4));
           }},
      {.name = "table order against slice order",
       .prepare =
           [](RawHdrBuilder& b, int) {
             for (int i = 0; i < 4; ++i) b.h.acqTab.sliceInPass(i, static_cast<std::int16_t>(4 - i));
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             expectTables(rs, {4, {4}, {3, 2, 1, 0}, {3, 2, 1, 0}, {0, 1, 2, 3}});
             expectRotations(rs, upTo(4));
           }},
      {.name = "npasses 0 with 12 slices",
       .slices = 12,
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.npasses(std::int16_t{0}); },
       .err = P + "!!Warning, npasses is zero, setting to 1\n",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 1);
             EXPECT_EQ(A::state(rs).slicesPerPass_, 12);
             EXPECT_EQ(A::state(rs).passSliceCount_, std::vector<int>{12});
           }},
      {.name = "negative npasses",
       .slices = 12,
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.npasses(std::int16_t{-3}); },
       .request = [](ReconParams& p) { p.pass = 0; },
       .err = P + "!!Warning, npasses is zero, setting to 1\n",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 1);
             EXPECT_EQ(A::state(rs).reqPass_, 0);
             EXPECT_EQ(A::state(rs).slicesPerPass_, 12);
             expectRotations(rs, upTo(12));
           }},
      {.name = "10 slices in 3 passes",
       .slices = 10,
       .prepare = [](RawHdrBuilder& b, int) { b.passes(3, 4); },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 3);
             // 12 slots, the last two of which no location fills.
             expectTables(rs, {4,
                               {4, 4, 2},
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0},
                               {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 0, 0},
                               {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0}});
             expectRotations(rs, upTo(10));
           }},
      {.name = "10 slices in 3 passes, permuted rotations",
       .slices = 10,
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.passes(3, 4);
             b.h.rdbHdr.optionFlags(2);
             b.h.seriesData.patientPosition(2);
             b.h.seriesData.patientEntry(2);
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             ASSERT_EQ(rs.optionBit1(), 1);
             expectRotations(rs, upTo(10));
           }},
      {.name = "requested pass 2 of 3",
       .slices = 9,
       .prepare = [](RawHdrBuilder& b, int) { b.passes(3, 3); },
       .request = [](ReconParams& p) { p.pass = 2; },
       .checkHeader = [](const ReconSupport& rs, const GERdbHdr&,
                         const GEMRImgData&) { EXPECT_EQ(A::state(rs).reqPass_, 2); }},
      {.name = "requested pass 5 of 3",
       .slices = 9,
       .prepare = [](RawHdrBuilder& b, int) { b.passes(3, 3); },
       .request = [](ReconParams& p) { p.pass = 5; },
       .checkHeader = [](const ReconSupport& rs, const GERdbHdr&,
                         const GEMRImgData&) { EXPECT_EQ(A::state(rs).reqPass_, UNSET); }},
      {.name = "requested pass -2",
       .slices = 9,
       .prepare = [](RawHdrBuilder& b, int) { b.passes(3, 3); },
       .request = [](ReconParams& p) { p.pass = -2; },
       .checkHeader = [](const ReconSupport& rs, const GERdbHdr&,
                         const GEMRImgData&) { EXPECT_EQ(A::state(rs).reqPass_, UNSET); }},
      {.name = "no slices",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.rhnslices(std::uint16_t{0}); },
       .result = -1,
       .err = P + "rhnslices is zero!\n"},
      {.name = "slab count 0 becomes 1",
       .prepare = [](RawHdrBuilder& b, int) { b.h.mrImgData.numSlabs(0); },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData& mr) {
             EXPECT_EQ(mr.numSlabs(), 1);
             EXPECT_EQ(A::state(rs).numSlabs_, 1);
           }},
      {.name = "folded 4 x 20",
       .slices = 40,
       .prepare = [](RawHdrBuilder& b, int) { folded(b, 4, 2, 20); },
       .onceNote = kMultiPassNote,
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData& mr) {
             EXPECT_EQ(rdb.npasses(), 4);
             EXPECT_EQ(rdb.rhnslices(), 80);
             EXPECT_EQ(rdb.rdbFlags() & 0x4000, 0x4000);
             EXPECT_EQ(mr.locationsInAcquisition(), 20);
             EXPECT_EQ(A::state(rs).numSlabs_, 2);
             // Location m of pass m / 20 is entry m mod 40.
             Shorts entries;
             for (int m = 0; m < 80; ++m) entries.push_back(static_cast<std::int16_t>(m % 40));
             Shorts order;
             for (int m = 0; m < 80; ++m) order.push_back(static_cast<std::int16_t>(m % 20));
             expectTables(rs, {20, {20, 20, 20, 20}, entries, order, entries});
             expectRotations(rs, upTo(40));
           }},
      {.name = "folded, passes not divisible by slabs",
       .slices = 40,
       .prepare = [](RawHdrBuilder& b, int) { folded(b, 3, 2, 20); },
       .err = "!Warning: Number of passes is not divisible by the number of slabs\n",
       .onceNote = kMultiPassNote,
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 3);
             EXPECT_EQ(rdb.rhnslices(), 60);
             EXPECT_EQ(rdb.rdbFlags() & 0x4000, 0x4000);
             EXPECT_EQ(A::state(rs).passSliceCount_, (std::vector<int>{20, 20, 20}));
           }},
      {.name = "cardiac data stay one pass",
       .slices = 40,
       .prepare =
           [](RawHdrBuilder& b, int) {
             folded(b, 4, 2, 20);
             b.h.rdbHdr.acqFlags(std::int16_t{2});
           },
       .request =  // The one pass holds the first slab only: the last location has no rotation.
       nullptr,
       .err = "ReconSupport::genImgLoc: Can't find entry 39 in rot. tbl\n",
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 1);
             EXPECT_EQ(rdb.rhnslices(), 40);
             EXPECT_EQ(rdb.rdbFlags() & 0x4000, 0);
           }},
      {.name = "more kiss-off than overlap slices",
       .slices = 12,
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             kissOff(b, 3, 2);
           },
       .err = P + "!!Warning, there are more kiss-off slices than overlap slices!!\n" + P + "Resetting rhovl to 3\n",
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhovl(), 3);
             EXPECT_EQ(rdb.kissoffSlices(), 3);
           }},
      {.name = "no overlap slices",
       .slices = 12,
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             kissOff(b, 3, 0);
           },
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhovl(), 0);
             EXPECT_EQ(rdb.kissoffSlices(), 3);
           }},
      {.name = "2-D data have no kiss-off slices",
       .slices = 12,
       .prepare = [](RawHdrBuilder& b, int) { kissOff(b, 3, 2); },
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhovl(), 2);
             EXPECT_EQ(rdb.kissoffSlices(), 0);
           }},
      {.name = "overlap and kiss-off declined",
       .slices = 12,
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             kissOff(b, 3, 2);
           },
       .request =
           [](ReconParams& p) {
             p.noOverlap = 1;
             p.noKissoff = 1;
           },
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhovl(), 0);
             EXPECT_EQ(rdb.kissoffSlices(), 0);
           }},
      {.name = "overlapping slices",
       .slices = 12,
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             kissOff(b, 1, 0);
             b.h.rdbHdr.zipFactor(std::int16_t{2});
             b.h.mrImgData.scanSpacing(-1.0f);
           },
       .request =  // The builder's 5 mm steps disagree with the header's 1 mm spacing:
       // the gradient-warp set-up would rightly warn of them.
       [](ReconParams& p) { p.optionMask = OPT_NO_GRADWARP; },
       .checkHeader = [](const ReconSupport&, const GERdbHdr&,
                         const GEMRImgData& mr) { EXPECT_EQ(mr.locationsInAcquisition(), (12 - 2) / 2); }},
      {.name = "baseline view without raw data",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.baselineViews(std::int16_t{0}); },
       .checkHeader = [](const ReconSupport& rs, const GERdbHdr&,
                         const GEMRImgData&) { EXPECT_EQ(rs.baselineViews(), 1); }},
      {.name = "cardiac raw data",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.baselineViews(std::int16_t{0});
             b.h.rdbHdr.rhdacqctrl(std::int16_t{1});
             b.h.rdbHdr.acqFlags(std::int16_t{2});
             b.h.rdbHdr.cardPhases(12.7f);
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rs.baselineViews(), 0);
             EXPECT_EQ(rdb.cheart(), 12);
           }},
      {.name = "3-D reset through the zip multiplier",
       .prepare = [](RawHdrBuilder& b, int) { threeD(b); },
       .request = [](ReconParams& p) { p.zipMultiplier = 2; },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData& mr) {
             EXPECT_EQ(rdb.rhnslices(), 8);
             EXPECT_EQ(rdb.zipFactor(), 2);
             EXPECT_EQ(mr.locationsInAcquisition(), 4);
             expectTables(rs, {8, {8}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}});
             expectRotations(rs, upTo(8));
           }},
      {.name = "3-D reset of fast multi-phase data",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast3d"));
             b.h.rdbHdr.acqRepeat(3.0f);
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhnslices(), 12);
             EXPECT_EQ(rdb.zipFactor(), 3);
             EXPECT_EQ(A::state(rs).slicesPerPass_, 12);
           }},
      {.name = "3-D reset of fast multi-phase data with the zip multiplier",
       .prepare =
           [](RawHdrBuilder& b, int) {
             threeD(b);
             b.h.mrImgData.internalPulseSequenceName(std::string("mfast3d"));
             b.h.rdbHdr.acqRepeat(3.0f);
           },
       .request = [](ReconParams& p) { p.zipMultiplier = 2; },
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhnslices(), 24);
             EXPECT_EQ(rdb.zipFactor(), 6);
           }},
      {.name = "no reset of 2-D data",
       .request = [](ReconParams& p) { p.zipMultiplier = 2; },
       .checkHeader =
           [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.rhnslices(), 4);
             EXPECT_EQ(rdb.zipFactor(), 1);
           }},
      {.name = "entries without a slot",
       .slices = 10,
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.npasses(std::int16_t{2});  // 5 slots a pass
             const int pass[] = {0, 0, 0, 0, 0, 0, 7, -1, 1, 1};
             const int slice[] = {1, 2, 3, 4, 5, 5, 1, 1, 0, 2};
             for (int i = 0; i < 10; ++i) {
               b.h.acqTab.passNum(i, static_cast<std::int16_t>(pass[i]));
               b.h.acqTab.sliceInPass(i, static_cast<std::int16_t>(slice[i]));
             }
           },
       .err = P + "!!Warning: At pass 0, counted 6 slices, max should be 5\n" +
              "ReconSupport::genImgLoc: Can't find entry 9 in rot. tbl\n",
       .out =  // the last location has no rotation
       "",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             expectTables(rs, {5,
                               {5, 1},
                               {0, 1, 2, 3, 4, 0, 9, 0, 0, 0},
                               {0, 1, 2, 3, 4, 1, 0, 0, 0, 0},
                               {0, 1, 2, 3, 4, 9, 0, 0, 0, 0}});
             // Rotations are taken by section: pass 1's one section is its
             // slot 0, a spare slot naming location 0.
             expectRotations(rs, {0, 1, 2, 3, 4});
           }},
      {.name = "more locations than the table holds",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.rhnslices(std::uint16_t{65535}); },
       .err = "ReconSupport::genImgLoc: Can't find entry 65534 in rot. tbl\n",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             EXPECT_EQ(A::state(rs).slicesPerPass_, 65535);
             EXPECT_EQ(A::state(rs).passSliceCount_, std::vector<int>{4});
             EXPECT_EQ(A::kept(rs).sliceEntry_.size(), 65535u);
             EXPECT_EQ(A::kept(rs).acqOrderEntry_[3], 3);
             expectRotations(rs, upTo(4));
           }},
      {.name = "folded with a huge slab count",
       .slices = 40,
       .prepare =
           [](RawHdrBuilder& b, int) {
             folded(b, 2, 2, 20);
             b.h.mrImgData.numSlabs(2147483647);
           },
       .request =  // No location is left for the table offset and the scan locations.
       nullptr,
       .err = std::string("!Warning: Number of passes is not divisible by the number of slabs\n") + P +
              "Cannot calculate a table offset for these data\n" +
              "ReconSupport::genImgLoc: No such location 0 in acqtab!\n" +
              "ReconSupport::genImgLoc: No such location -1 in acqtab!\n",
       .onceNote = kMultiPassNote,
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.npasses(), 2);
             EXPECT_EQ(rdb.rhnslices(), 0);  // 2 x (40 / 2147483647)
             EXPECT_EQ(A::state(rs).passSliceCount_, (std::vector<int>{0, 0}));
             EXPECT_TRUE(A::kept(rs).sliceEntry_.empty());
           }},
  };
  return cases;
}

const std::vector<StageCase>& scaleCases() {
  static const std::vector<StageCase> cases = {
      {.name = "phase and frequency scales of 0",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.phase_scale(0.0f);
             b.h.rdbHdr.freq_scale(0.0f);
           },
       .err = P + "setting phase_scale = 1\n" + P + "setting freq_scale = 1\n",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.phase_scale(), 1.0f);
             EXPECT_EQ(rdb.freq_scale(), 1.0f);
             EXPECT_EQ(rs.scaleFlags(), 0);
             EXPECT_EQ(A::state(rs).phaseScale_, 1.0f);
           }},
      {.name = "phase scale 2 without the doubled size",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.phase_scale(2.0f); },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.freq_scale(), 0.5f);
             EXPECT_EQ(rdb.phase_scale(), 1.0f);
             EXPECT_EQ(rs.scaleFlags(), 1);
             EXPECT_EQ(A::state(rs).phaseScale_, 1.0f);
             EXPECT_EQ(rs.keepDoubled(), 0);
           }},
      {.name = "phase scale 2 with the doubled size",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.phase_scale(2.0f);
             b.h.rdbHdr.acqFlags(std::int16_t{0x100});
           },
       .request = [](ReconParams& p) { p.keepDoubled = 1; },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.phase_scale(), 1.0f);
             EXPECT_EQ(rdb.freq_scale(), 1.0f);
             EXPECT_EQ(rs.scaleFlags(), 0);
             EXPECT_EQ(rs.keepDoubled(), 1);
           }},
      {.name = "phase scale 4 with the doubled size",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.phase_scale(4.0f);
             b.h.rdbHdr.acqFlags(std::int16_t{0x100});
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr& rdb, const GEMRImgData&) {
             EXPECT_EQ(rdb.phase_scale(), 2.0f);
             EXPECT_EQ(rs.scaleFlags(), 2);
             EXPECT_EQ(A::state(rs).phaseScale_, 2.0f);
             EXPECT_EQ(rs.keepDoubled(), 0);
           }},
      {.name = "display field of view",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.displayFov(300.0f);
             b.h.mrImgData.dfov(240.0f);
           },
       .checkHeader = [](const ReconSupport& rs, const GERdbHdr&,
                         const GEMRImgData&) { EXPECT_EQ(rs.phaseFovRatio(), 1.25f); }},
      {.name = "display field of view with a frequency scale",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.mrImgData.displayFov(300.0f);
             b.h.mrImgData.dfov(240.0f);
             b.h.rdbHdr.phase_scale(2.0f);
           },
       .checkHeader = [](const ReconSupport& rs, const GERdbHdr&,
                         const GEMRImgData&) { EXPECT_EQ(rs.phaseFovRatio(), 1.0f); }},
      {.name = "receiver weights",
       .prepare =
           [](RawHdrBuilder& b, int v) {
             receivers(b, 0, 3);
             noiseValues(b, v, {2.0f, 0.0f, 4.0f, 1.0f});
             b.h.rdbHdr.passBytes(std::int64_t{4000});
           },
       .err = P + "!!Warning: receiver numbers do not agree: 2 vs. 4\n",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             EXPECT_EQ(rs.numReceivers(), 4);
             const std::vector<float> w = A::kept(rs).rcvWeights_;
             ASSERT_GE(w.size(), 4u);
             EXPECT_FLOAT_EQ(w[0], 0.8f);
             EXPECT_EQ(w[1], 0.0f);
             EXPECT_FLOAT_EQ(w[2], 0.2f);
             EXPECT_EQ(w[3], 1.0f);
             EXPECT_EQ(rs.rcvPassBytes(), 1000);
           }},
      {.name = "a single receiver of value 1",
       .prepare =
           [](RawHdrBuilder& b, int v) {
             receivers(b, 2, 2);
             noiseValues(b, v, {1.0f});
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             EXPECT_EQ(rs.numReceivers(), 1);
             EXPECT_EQ(A::kept(rs).rcvWeights_.at(0), 1.0f);
           }},
      {.name = "no receivers",
       .prepare =
           [](RawHdrBuilder& b, int v) {
             receivers(b, 3, 0);
             noiseValues(b, v, {2.0f, 4.0f});
             b.h.rdbHdr.passBytes(std::int64_t{4000});
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             EXPECT_EQ(rs.numReceivers(), -2);
             EXPECT_EQ(A::kept(rs).rcvWeights_.at(0), 2.0f);  // no weights
             EXPECT_EQ(rs.rcvPassBytes(), 4000);              // divided by 1
           }},
      {.name = "more receivers than noise values",
       .prepare =
           [](RawHdrBuilder& b, int v) {
             receivers(b, 0, 299);
             noiseValues(b, v, {2.0f});
           },
       .err = P + "!!Warning: receiver numbers do not agree: 1 vs. 300\n",
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             EXPECT_EQ(rs.numReceivers(), 300);
             EXPECT_EQ(A::kept(rs).rcvWeights_.at(0), 1.0f);
           }},
      {.name = "gridding with fractional k-space",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.gridCtrl(std::int16_t{1});
             b.h.rdbHdr.acqFlags(std::int16_t{0x10});
           },
       .err = P + "!Warning! Gridding and fractional k-space are both specified\n"},
      {.name = "gridding with the other fractional bits",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.gridCtrl(std::int16_t{1});
             b.h.rdbHdr.acqFlags(std::int16_t{0x2800});
           },
       .err = P + "!Warning! Gridding and fractional k-space are both specified\n"},
      {.name = "fractional k-space without gridding",
       .prepare = [](RawHdrBuilder& b, int) { b.h.rdbHdr.acqFlags(std::int16_t{0x10}); }},
      {.name = "cardiac phases",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.acqFlags(std::int16_t{2});
             b.h.rdbHdr.cardPhases(12.7f);
             b.h.rdbHdr.cardPhasesAlt(8.2f);
           },
       .checkHeader = [](const ReconSupport&, const GERdbHdr& rdb,
                         const GEMRImgData&) { EXPECT_EQ(rdb.cheart(), 12); }},
      {.name = "cardiac phases of option bit 1, with cardiac phases in the image",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.acqFlags(std::int16_t{2});
             b.h.rdbHdr.cardPhases(12.7f);
             b.h.rdbHdr.cardPhasesAlt(8.2f);
             b.h.rdbHdr.optionFlags(2);
             b.h.mrImgData.cphase(std::int16_t{2});
           },
       .out = P + "!!Warning: both rec.cheart() and mrimg.cphase() are > 1!!\n",
       .checkHeader = [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) { EXPECT_EQ(rdb.cheart(), 8); }},
      {.name = "cardiac phases that are no number",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.acqFlags(std::int16_t{2});
             b.h.rdbHdr.cheart(std::int16_t{5});
             b.h.rdbHdr.cardPhases(1e30f);
           },
       .checkHeader = [](const ReconSupport&, const GERdbHdr& rdb, const GEMRImgData&) { EXPECT_EQ(rdb.cheart(), 5); }},
      {.name = "Maxwell-term coefficients",
       .prepare =
           [](RawHdrBuilder& b, int) {
             b.h.rdbHdr.mbCoef00(1.5f);
             b.h.rdbHdr.mbCoef16(-2.25f);
             b.h.rdbHdr.mbCoef26(3.0f);
           },
       .checkHeader =
           [](const ReconSupport& rs, const GERdbHdr&, const GEMRImgData&) {
             std::vector<std::vector<double>> want(3, std::vector<double>(7, 0.0));
             want[0][0] = 1.5;
             want[1][6] = -2.25;
             want[2][6] = 3.0;
             EXPECT_EQ(A::state(rs).maxwellCoefs_, want);
           }},
  };
  return cases;
}

void runCases(const std::vector<StageCase>& cases) { runStageCases(cases, kVersions); }

TEST(ReconAssignPasses, PassesSlicesAndTablesInEveryVersionAndByteOrder) { runCases(passCases()); }

TEST(ReconAssignScales, ScalesReceiversAndCardiacPhasesInEveryVersionAndByteOrder) { runCases(scaleCases()); }

TEST(ReconAssignScales, PatientOrientation) {
  struct Orientation {
    int position, entry;
    IntMatrix matrix;
  };
  const IntMatrix identity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const Orientation cases[] = {
      {1, 1, identity},                                  // head first, supine
      {2, 2, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},       // feet first, prone
      {4, 1, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},        // head first, decubitus left
      {3, 1, identity},  {16, 1, identity}, {0, 0, identity}, {1, 3, identity},  // unknown codes
      {-1, -1, identity},
  };
  for (int v : kVersions) {
    for (int order : kByteOrders) {
      for (const Orientation& c : cases) {
        SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order) + ", position " +
                     std::to_string(c.position) + ", entry " + std::to_string(c.entry));
        RawHdrBuilder b(v, order);
        b.h.seriesData.patientPosition(c.position);
        b.h.seriesData.patientEntry(c.entry);
        b.h.rdbHdr.optionFlags(2);
        ReconSupport rs;
        const Outcome o = runAssign(rs, ReconParams(), b.bytes());
        ASSERT_EQ(o.result, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(rs.patientMatrix(), c.matrix);
        expectRotations(rs, upTo(4));
        // A second set-up starts again from the zero matrix.
        runAssign(rs, ReconParams(), b.bytes());
        EXPECT_EQ(rs.patientMatrix(), c.matrix);
      }
    }
  }
}

// ---- look-ups on the tables the set-up built ------------------------------------------------

std::unique_ptr<ReconSupport> setUp(RawHdrBuilder& b) {
  ReconParams p;
  p.optionMask = 1;
  auto rs = std::make_unique<ReconSupport>();
  const Outcome o = runAssign(*rs, p, b.bytes());
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.err, "");
  return rs;
}

TEST(ReconAssignLookups, TwoPassesOfFiveAndFourSections) {
  for (int v : kVersions) {
    for (int order : kByteOrders) {
      SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order));
      RawHdrBuilder b(v, order, 9);
      b.passes(2, 5);
      auto rs = setUp(b);
      EXPECT_EQ(rs->acqtblLoc(1, 3), 8);  // slot 8
      int got = 0;
      EXPECT_EQ(stderrOf([&] { got = rs->acqtblLoc(1, 4); }),
                "ReconSupport::acqtblLoc: No such section location in the acqtab array!\n");
      EXPECT_EQ(got, UNSET);
      EXPECT_EQ(rs->acqtblLoc(UNSET, 4), 4);  // pass 0
      EXPECT_EQ(rs->acqtblLoc(2, 4), 4);      // pass = npasses: pass 0
      EXPECT_EQ(rs->acqtblLoc(6), (std::vector<int>{1, 1}));
      EXPECT_EQ(rs->sip(1, 2), 2);
      EXPECT_EQ(rs->passSliceCount(1), 4);
    }
  }
}

TEST(ReconAssignLookups, OutputSliceNumbersWithKissOffAndOverlap) {
  for (int v : kVersions) {
    for (int order : kByteOrders) {
      SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order));
      RawHdrBuilder b(v, order, 16);
      b.passes(2, 8);
      threeD(b);
      kissOff(b, 1, 0);
      auto rs = setUp(b);
      EXPECT_EQ(rs->acqtblLoc(1, 4), 12);
      EXPECT_EQ(rs->oslNum(1, 4), 12 - 1 * 3);
      RawHdrBuilder withOverlap(v, order, 16);
      withOverlap.passes(2, 8);
      threeD(withOverlap);
      kissOff(withOverlap, 1, 2);
      EXPECT_EQ(setUp(withOverlap)->oslNum(1, 4), 7);
    }
  }
}

TEST(ReconAssignLookups, SinglePhaseLocationsOutsideTheTables) {
  for (int v : kVersions) {
    SCOPED_TRACE("raw " + std::to_string(v));
    // Three passes of 8, marked as one pass per slab and phase: the tables
    // hold entries 0 to 7 only.
    RawHdrBuilder b(v, 1, 24);
    b.passes(3, 8);
    threeD(b);
    b.h.rdbHdr.rdbFlags(std::int16_t{0x4000});
    auto rs = setUp(b);
    EXPECT_EQ(A::state(*rs).slicesPerPass_, 8);
    EXPECT_EQ(rs->acqtblLoc(19), (std::vector<int>{2, 3}));
    expectRotations(*rs, upTo(8));
  }
}

// ---- what happens once per process, and what ends it -----------------------------------------

class ReconAssignPassesChild : public testing::Test {
 protected:
  // A fresh process per test: the one-time notes start anew.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Sets each header up in turn and ends the child with status 0 when the
// result, stderr and stdout of each were as expected, else 2.
[[noreturn]] void exitChecking(const std::vector<std::string>& headers, const std::vector<Outcome>& want) {
  bool same = headers.size() == want.size();
  for (std::size_t i = 0; same && i < headers.size(); ++i) {
    ReconSupport rs;
    const Outcome o = runAssign(rs, ReconParams(), headers[i]);
    same = o.result == want[i].result && o.out == want[i].out && o.err == want[i].err;
    if (!same) std::fprintf(stderr, "header %zu: [%s] [%s]", i, o.out.c_str(), o.err.c_str());
  }
  std::exit(same ? 0 : 2);
}

std::string foldedHeader(int v, int order, int multiPasses) {
  RawHdrBuilder b(v, order, 40);
  folded(b, multiPasses, 2, 20);
  return b.bytes();
}

TEST_F(ReconAssignPassesChild, MultiplePassesNoteOnceAtTheFirstFoldedHeader) {
  const std::string divisibility = "!Warning: Number of passes is not divisible by the number of slabs\n";
  EXPECT_EXIT(exitChecking({RawHdrBuilder(8, 0).bytes(), foldedHeader(12, 1, 4), foldedHeader(28, 0, 3),
                            foldedHeader(5, 1, 4)},
                           {{0, "", ""}, {0, "", kMultiPassNote}, {0, divisibility, ""}, {0, "", ""}}),
              testing::ExitedWithCode(0), "");
}

std::string rawDataHeader(int v, int order, bool cardiac) {
  RawHdrBuilder b(v, order);
  b.h.rdbHdr.baselineViews(std::int16_t{0});
  b.h.rdbHdr.rhdacqctrl(std::int16_t{1});
  if (cardiac) b.h.rdbHdr.acqFlags(std::int16_t{2});
  return b.bytes();
}

TEST_F(ReconAssignPassesChild, BaselineWarningAtTheSecondRawDataHeader) {
  const std::string w = "Warning: Setting a baseline view despite RHDC_RAWDATA being set in rhdacqctrl\n";
  EXPECT_EXIT(exitChecking({rawDataHeader(20, 0, true), rawDataHeader(8, 1, false), RawHdrBuilder(8, 0).bytes(),
                            rawDataHeader(28, 1, true), rawDataHeader(12, 0, false), rawDataHeader(5, 1, false)},
                           {{0, "", ""}, {0, "", ""}, {0, "", ""}, {0, "", ""}, {0, w, ""}, {0, "", ""}}),
              testing::ExitedWithCode(0), "");
}

TEST(ReconAssignPassesFatal, FailedAcquisitionTableResetEndsTheProcess) {
  for (int v : kVersions) {
    for (int order : kByteOrders) {
      RawHdrBuilder b(v, order);
      threeD(b);
      b.h.mrImgData.scanSpacing(1.0f);
      ReconParams p;
      p.pfileName = b.bytes();
      p.zipMultiplier = 2;
      ReconSupport rs;
      EXPECT_EXIT(rs.assign(p), testing::ExitedWithCode(1),
                  reconfix::exactly("GERawHdr::resetAcqtab: The scan spacing is > 0!\n" + P +
                                    "Couldn't reset acquisition table!\n"))
          << v << " " << order;
    }
  }
}

TEST(ReconAssignPassesFatal, HugeRepeatCountsEndTheProcess) {
  RawHdrBuilder b(20, 1);
  threeD(b);
  b.h.mrImgData.internalPulseSequenceName(std::string("mfast3d"));
  b.h.rdbHdr.acqRepeat(1e30f);
  ReconParams p;
  p.pfileName = b.bytes();
  p.zipMultiplier = 2147483647;
  ReconSupport rs;
  EXPECT_EXIT(rs.assign(p), testing::ExitedWithCode(1),
              reconfix::exactly("GERawHdr::resetAcqtab: Pass or slice count out of range!\n" + P +
                                "Couldn't reset acquisition table!\n"));
}

}  // namespace
