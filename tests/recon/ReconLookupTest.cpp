#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FormatNumbers.h"
#include "RawHdrBuilder.h"
#include "ReconSupport.h"
#include "StageCases.h"
#include "ReconTestAccess.h"

namespace {

using reconfix::kByteOrders;
using reconfix::kStageVersions;
using reconfix::RawHdrBuilder;
using A = ReconSupportTestAccess;
using reconfix::stderrOf;


// An object set up (mask 1) from a fixture header; `prepare` edits the header.
std::unique_ptr<ReconSupport> setUp(int v, int order, void (*prepare)(RawHdrBuilder&) = nullptr) {
  RawHdrBuilder b(v, order, 16);
  if (prepare) prepare(b);
  ReconParams p;
  p.pfileName = b.bytes();
  p.optionMask = 1;
  auto rs = std::make_unique<ReconSupport>();
  EXPECT_EQ(rs->assign(p), 0);
  return rs;
}

// Two passes of 5 and 4 sections (5 slots per pass): pass 0 holds the even
// locations 0 to 8, pass 1 the odd locations 1 to 7 and one spare slot.
void twoPasses(ReconSupport& rs) {
  rs.rawHdr().rdbHdr.npasses(std::int16_t{2});
  A::setTables(rs, 5, {5, 4}, {0, 2, 4, 6, 8, 1, 3, 5, 7, 0}, {4, 3, 2, 1, 0, 0, 1, 2, 3, 0});
}

TEST(ReconLookups, SectionToLocationAndThePassRule) {
  const std::string noSection = "ReconSupport::acqtblLoc: No such section location in the acqtab array!\n";
  struct Case {
    int pass, section, location;
    bool message;
  };
  const Case cases[] = {
      {1, 3, 7, false},                                                 // slot 8
      {1, 4, UNSET, true}, {0, 4, 8, false},     {UNSET, 2, 4, false},  // pass 0
      {2, 2, 4, false},                                                 // pass = npasses: pass 0
      {-5, 2, 4, false},                                                // any negative pass: pass 0
      {0, 5, UNSET, true}, {0, -1, UNSET, true}, {1, -1, UNSET, true},
  };
  for (int v : kStageVersions) {
    for (int order : kByteOrders) {
      auto rs = setUp(v, order);
      twoPasses(*rs);
      for (const Case& c : cases) {
        SCOPED_TRACE("raw " + std::to_string(v) + " pass " + std::to_string(c.pass) + " section " +
                     std::to_string(c.section));
        int got = 0;
        EXPECT_EQ(stderrOf([&] { got = rs->acqtblLoc(c.pass, c.section); }), c.message ? noSection : "");
        EXPECT_EQ(got, c.location);
      }
    }
  }
}

TEST(ReconLookups, SliceInPassInTableOrder) {
  auto rs = setUp(16, 0);
  twoPasses(*rs);
  EXPECT_EQ(rs->sip(0, 0), 4);
  EXPECT_EQ(rs->sip(1, 2), 2);
  EXPECT_EQ(rs->sip(UNSET, 1), 3);
  int got = 0;
  EXPECT_EQ(stderrOf([&] { got = rs->sip(1, 4); }), "ReconSupport::sip: No such location in the acqtab array!\n");
  EXPECT_EQ(got, UNSET);
}

TEST(ReconLookups, LocationToPassAndSection) {
  auto rs = setUp(28, 1);
  twoPasses(*rs);
  EXPECT_EQ(rs->acqtblLoc(7), (std::vector<int>{1, 3}));
  EXPECT_EQ(rs->acqtblLoc(8), (std::vector<int>{0, 4}));
  // Location 0 is section 0 of pass 0; pass 1's spare slot names nothing.
  EXPECT_EQ(rs->acqtblLoc(0), (std::vector<int>{0, 0}));
  // The last equal slot wins.
  A::setTables(*rs, 2, {2, 2}, {5, 6, 6, 5});
  EXPECT_EQ(rs->acqtblLoc(5), (std::vector<int>{1, 1}));
  EXPECT_EQ(rs->acqtblLoc(6), (std::vector<int>{1, 0}));
}

TEST(ReconLookups, SinglePhaseLocationsAreSplitArithmetically) {
  for (int v : kStageVersions) {
    for (int is3D : {0, 1}) {
      SCOPED_TRACE("raw " + std::to_string(v) + (is3D ? " 3-D" : " 2-D"));
      void (*threeD)(RawHdrBuilder&) = [](RawHdrBuilder& b) { b.h.rdbHdr.acqFlags(std::int16_t{64}); };
      auto rs = setUp(v, 1, is3D ? threeD : nullptr);
      rs->rawHdr().rdbHdr.rdbFlags(std::int16_t{0x4000});
      rs->rawHdr().rdbHdr.npasses(std::int16_t{3});
      A::setTables(*rs, 8, {0, 0, 0}, std::vector<std::int16_t>(24, 0));
      std::vector<int> got;
      EXPECT_EQ(stderrOf([&] { got = rs->acqtblLoc(19); }),
                is3D ? "" : "ReconSupport::acqtblLoc: RDB_SINGLE_PHASE_INFO is set for 2D!\n");
      EXPECT_EQ(got, (std::vector<int>{2, 3}));
    }
  }
}

TEST(ReconLookups, LocationsWithoutAPassEndTheProcess) {
  auto rs = setUp(16, 0, [](RawHdrBuilder& b) { b.h.rdbHdr.acqFlags(std::int16_t{64}); });
  rs->rawHdr().rdbHdr.rdbFlags(std::int16_t{0x4000});
  rs->rawHdr().rdbHdr.npasses(std::int16_t{2});
  A::setTables(*rs, 8, {8, 8}, std::vector<std::int16_t>(16, 0));
  EXPECT_EXIT(rs->acqtblLoc(19), testing::ExitedWithCode(1),
              reconfix::exactly("ReconSupport::acqtblLoc: Location 19 wants a pass number of 2 that doesn't exist!\n"));
  rs->rawHdr().rdbHdr.rdbFlags(std::int16_t{0});
  EXPECT_EXIT(rs->acqtblLoc(19), testing::ExitedWithCode(1),
              reconfix::exactly("ReconSupport::acqtblLoc: Can't find data for this output slice number!\n"));
}

TEST(ReconLookups, OutputSliceNumbers) {
  for (int v : kStageVersions) {
    for (int order : kByteOrders) {
      SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order));
      auto rs = setUp(v, order);
      GERdbHdr& rdb = rs->rawHdr().rdbHdr;
      rdb.npasses(std::int16_t{2});
      rdb.kissoffSlices(std::int16_t{1});
      std::vector<std::int16_t> entries(16, 0);
      entries[8] = 12;  // pass 1, slice 0
      A::setTables(*rs, 8, {8, 8}, entries);
      EXPECT_EQ(rs->oslNum(1, 0), 12 - 1 * 3);
      rdb.rhovl(std::int16_t{2});
      // Raw 0 has no overlap field: no overlap slices.
      EXPECT_EQ(rs->oslNum(1, 0), v == 0 ? 9 : 7);
      int got = 0;
      EXPECT_EQ(
          stderrOf([&] { got = rs->oslNum(1, 8); }),
          "ReconSupport::oslNum: No such section location in the acqtab array! (sl = 8, pass = 1, slperpa = 8)\n");
      EXPECT_EQ(got, UNSET);
      EXPECT_EQ(
          stderrOf([&] { got = rs->oslNum(UNSET, -1); }),
          "ReconSupport::oslNum: No such section location in the acqtab array! (sl = -1, pass = 0, slperpa = 8)\n");

      // One pass per slab and phase: 4 passes of 10, 2 slabs.
      rdb.rdbFlags(std::int16_t{0x4000});
      rdb.npasses(std::int16_t{4});
      std::vector<std::int16_t> sp(40, 0);
      sp[30] = 30;
      A::setTables(*rs, 10, {10, 10, 10, 10}, sp);
      A::setNumSlabs(*rs, 2);
      EXPECT_EQ(rs->oslNum(3, 0), 30 - 1 * 3 + (8 + 8));
    }
  }
}

TEST(ReconLookups, RotationAndTransposeCodes) {
  for (int v : kStageVersions) {
    for (int order : kByteOrders) {
      SCOPED_TRACE("raw " + std::to_string(v) + ", " + formats::orderName(order));
      const bool fromRdb = v <= 5;  // entries of raw 0, 2, 4 and 5 carry no codes
      auto rs = setUp(v, order, [](RawHdrBuilder& b) {
        b.h.rdbHdr.rotation(std::int16_t{1});
        b.h.rdbHdr.transpose(std::int16_t{3});
        b.entry(2, {0, 3, {}, {}, {}, 2, 1});
      });
      EXPECT_EQ(rs->rtVals(2), fromRdb ? (std::vector<int>{1, 3}) : (std::vector<int>{2, 1}));
      EXPECT_EQ(rs->rtVals(0), fromRdb ? (std::vector<int>{1, 3}) : (std::vector<int>{0, 0}));
      for (int bad : {-1, 16}) {
        std::vector<int> got;
        EXPECT_EQ(stderrOf([&] { got = rs->rtVals(bad); }),
                  fromRdb ? "" : "ReconSupport::rtVals: No such location " + std::to_string(bad) + " in acqtab!\n");
        EXPECT_EQ(got, fromRdb ? (std::vector<int>{1, 3}) : (std::vector<int>{0, 0}));
      }
    }
  }
}

}  // namespace
