#include <gtest/gtest.h>

#include "ReconParams.h"

namespace {

TEST(ReconParams, DefaultsAreTheUnsetOrHeaderValues) {
  const ReconParams p;
  EXPECT_EQ(p.reconVersion, "");
  EXPECT_EQ(p.zipMultiplier, UNSET);
  EXPECT_EQ(p.imageTypeBits, UNSET);
  EXPECT_EQ(p.pass, UNSET);
  EXPECT_EQ(p.seriesNumber, 0);
  EXPECT_EQ(p.seriesDescEdit, "");
  EXPECT_EQ(p.seriesIsOffset, 0);
  EXPECT_EQ(p.forceCardiac, 0);
  EXPECT_EQ(p.imageSize, 0);
  EXPECT_EQ(p.noZeroPad, 0);
  EXPECT_EQ(p.keepDoubled, 0);
  EXPECT_EQ(p.optionMask, 0);
  EXPECT_FALSE(p.noCorrTables);
  EXPECT_EQ(p.doZft, UNSET);
  EXPECT_EQ(p.noOverlap, 0);
  EXPECT_EQ(p.noKissoff, 0);
  EXPECT_EQ(p.scaleFactor, 1.0f);
  EXPECT_EQ(p.cardWinStart, 0.0f);
  EXPECT_EQ(p.cardWinEnd, 1.0f);
  for (const std::string* s : {&p.pfileName, &p.gwCoefFile, &p.kacqName, &p.auxName1, &p.auxName2})
    EXPECT_TRUE(s->empty());
  EXPECT_TRUE(p.seriesUids.empty());
  EXPECT_TRUE(p.uidRules.empty());
}

ReconParams filled() {
  ReconParams p;
  p.reconVersion = "2.1";
  p.zipMultiplier = 2;
  p.imageTypeBits = 3;
  p.pass = 1;
  p.seriesNumber = 7;
  p.seriesDescEdit = "+T1";
  p.seriesIsOffset = 1;
  p.forceCardiac = 1;
  p.imageSize = 128;
  p.noZeroPad = 1;
  p.keepDoubled = 1;
  p.optionMask = 6;
  p.noCorrTables = true;
  p.doZft = 1;
  p.noOverlap = 1;
  p.noKissoff = 1;
  p.scaleFactor = 2.5f;
  p.cardWinStart = 0.1f;
  p.cardWinEnd = 0.7f;
  p.pfileName = "P12345.7";
  p.gwCoefFile = "gw.txt";
  p.kacqName = "kacq.txt";
  p.auxName1 = "a";
  p.auxName2 = "b";
  p.seriesUids = {{3, "uid3"}, {-2, "uidm2"}};
  p.uidRules = {{10, 1}, {100, -1}};
  return p;
}

TEST(ReconParams, ResetRestoresEveryDefault) {
  ReconParams p = filled();
  p.reset();
  const ReconParams d;
  EXPECT_EQ(p.optionMask, 0);
  EXPECT_TRUE(p.seriesUids.empty());
  EXPECT_TRUE(p.uidRules.empty());
  EXPECT_EQ(p.pass, UNSET);
  EXPECT_EQ(p.scaleFactor, d.scaleFactor);
  EXPECT_EQ(p.cardWinEnd, d.cardWinEnd);
  EXPECT_EQ(p.pfileName, "");
  EXPECT_EQ(p.kacqName, "");
  EXPECT_EQ(p.doZft, UNSET);
  EXPECT_FALSE(p.noCorrTables);
}

TEST(ReconParams, CopiesAreDeepAndIndependent) {
  const ReconParams first = filled();
  ReconParams copy(first);
  ReconParams assigned;
  assigned = first;
  for (ReconParams* c : {&copy, &assigned}) {
    EXPECT_EQ(c->seriesUids, first.seriesUids);
    EXPECT_EQ(c->uidRules, first.uidRules);
    EXPECT_EQ(c->pfileName, "P12345.7");
    EXPECT_EQ(c->cardWinStart, 0.1f);
    EXPECT_EQ(c->optionMask, 6);
    c->seriesUids[3] = "changed";
    c->seriesUids[9] = "new";
    c->uidRules.push_back({1, 1});
    c->pfileName[0] = 'X';
  }
  EXPECT_EQ(first.seriesUids.at(3), "uid3");
  EXPECT_EQ(first.seriesUids.size(), 2u);
  EXPECT_EQ(first.uidRules.size(), 2u);
  EXPECT_EQ(first.pfileName, "P12345.7");
}

TEST(ReconParams, OptionMaskBitZeroStandsForBothOthers) {
  struct Case {
    int mask;
    bool quiet, noGradwarp;
  };
  const Case cases[] = {{0, false, false}, {1, true, true}, {2, true, false},  {4, false, true},
                        {6, true, true},   {3, true, true}, {8, false, false}, {9, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(optQuiet(c.mask), c.quiet) << c.mask;
    EXPECT_EQ(optNoGradwarp(c.mask), c.noGradwarp) << c.mask;
  }
}

TEST(ReconParams, ImageRequestDefaults) {
  const ImgHdrSettings s;
  EXPECT_EQ(s.rawDataSize, UNSET);
  EXPECT_EQ(s.collapseType, UNSET);
  EXPECT_EQ(s.seriesMult, 0);
  EXPECT_EQ(s.seriesOffset, 0);
  EXPECT_EQ(s.headerType, 2);  // 5X
  EXPECT_EQ(s.imageNumber, 1);
  EXPECT_EQ(s.receiverNumber, UNSET);
  EXPECT_EQ(s.echoIndex, 0);
  EXPECT_EQ(s.minValue, 0);
  EXPECT_EQ(s.maxValue, 1000);
  EXPECT_EQ(s.echoCombined, 0);
  EXPECT_EQ(s.colour, 0);
  EXPECT_EQ(s.seriesDescEdit, "");
  EXPECT_EQ(s.pass, UNSET);
  EXPECT_EQ(s.respPhase, UNSET);
  EXPECT_EQ(s.cardiacPhase, UNSET);
  EXPECT_EQ(s.section, UNSET);
  EXPECT_EQ(s.spareValues[0], 0);
  EXPECT_EQ(s.spareValues[1], 0);
  EXPECT_TRUE(s.spareTexts.empty());
  EXPECT_TRUE(s.sectionTrigTimes.empty());

  ImgHdrSettings a;
  a.seriesDescEdit = "-x";
  a.spareTexts = {"t"};
  a.sectionTrigTimes = {0.5f, 1.5f};
  a.section = 3;
  ImgHdrSettings b(a);
  b.sectionTrigTimes[0] = 9.0f;
  b.spareTexts.clear();
  EXPECT_EQ(b.section, 3);
  EXPECT_EQ(b.seriesDescEdit, "-x");
  EXPECT_EQ(a.sectionTrigTimes[0], 0.5f);
  EXPECT_EQ(a.spareTexts.size(), 1u);
}

TEST(ReconParams, RescaleRequestDefaults) {
  const RescaleRequest r;
  EXPECT_EQ(r.direction, 0xFFFFFFFFu);  // no direction: not 0, 1 or 2
  EXPECT_EQ(r.gradwarp, 0);
  EXPECT_EQ(r.jacobian, 0);
  EXPECT_EQ(r.pass, UNSET);
  EXPECT_EQ(r.slice, UNSET);
  EXPECT_EQ(r.imageType, 2);
  EXPECT_EQ(r.count, UNSET);
  EXPECT_EQ(r.start, 0);
  for (std::uint32_t w : r.spareWords) EXPECT_EQ(w, 0u);
  EXPECT_EQ(r.floatData, nullptr);
  EXPECT_EQ(r.complexData, nullptr);

  float data[2] = {1.0f, 2.0f};
  RescaleRequest a;
  a.direction = 1;
  a.floatData = data;
  a.spareWords[3] = 7;
  const RescaleRequest b(a);
  EXPECT_EQ(b.direction, 1u);
  EXPECT_EQ(b.floatData, data);  // the data are shared, not owned
  EXPECT_EQ(b.spareWords[3], 7u);
}

}  // namespace

namespace {

TEST(ReconParams, BuiltFromAHostRecord) {
  ReconOptionsRecord r;
  r.pfileName = "P1.7";
  r.reconVersion = "3";
  r.gwCoefFile = "gw";
  r.seriesDescEdit = "-x";
  r.auxName1 = "a1";
  r.auxName2 = "a2";
  r.kacqName = "k";
  r.forceCardiac = 1;
  r.seriesNumber = 4;
  r.seriesIsOffset = 1;
  r.imageTypeBits = 2;
  r.zipMultiplier = 3;
  r.doZft = 0;
  r.noZeroPad = 1;
  r.keepDoubled = 1;
  r.imageSize = 128;
  r.noOverlap = 1;
  r.noKissoff = 1;
  r.noCorrTables = 1;
  r.cardWinStart = 0.2f;
  r.cardWinEnd = 0.8f;
  r.scaleFactor = 4.0f;
  const ReconParams none(r);
  EXPECT_EQ(none.pass, UNSET);
  EXPECT_EQ(none.pfileName, "P1.7");
  EXPECT_EQ(none.reconVersion, "3");
  EXPECT_EQ(none.gwCoefFile, "gw");
  EXPECT_EQ(none.seriesDescEdit, "-x");
  EXPECT_EQ(none.auxName1, "a1");
  EXPECT_EQ(none.auxName2, "a2");
  EXPECT_EQ(none.kacqName, "k");
  EXPECT_EQ(none.forceCardiac, 1);
  EXPECT_EQ(none.seriesNumber, 4);
  EXPECT_EQ(none.seriesIsOffset, 1);
  EXPECT_EQ(none.imageTypeBits, 2);
  EXPECT_EQ(none.zipMultiplier, 3);
  EXPECT_EQ(none.doZft, 0);
  EXPECT_EQ(none.noZeroPad, 1);
  EXPECT_EQ(none.keepDoubled, 1);
  EXPECT_EQ(none.imageSize, 128);
  EXPECT_EQ(none.noOverlap, 1);
  EXPECT_EQ(none.noKissoff, 1);
  EXPECT_TRUE(none.noCorrTables);
  EXPECT_EQ(none.cardWinStart, 0.2f);
  EXPECT_EQ(none.cardWinEnd, 0.8f);
  EXPECT_EQ(none.scaleFactor, 4.0f);

  ReconOptionsRecord::PassEntry e;
  e.words[1] = 2;
  r.passEntries = {e};
  EXPECT_EQ(ReconParams(r).pass, 2);
  r.passEntries = {e, e};
  EXPECT_EQ(ReconParams(r).pass, UNSET);

  // The mask, the series UIDs and the UID rules never come from the record.
  ReconParams p;
  p.optionMask = 1;
  p.seriesUids = {{1, "u"}};
  p.uidRules = {{10, 0}};
  p.assign(r);
  EXPECT_EQ(p.optionMask, 0);
  EXPECT_TRUE(p.seriesUids.empty());
  EXPECT_TRUE(p.uidRules.empty());
}

}  // namespace
