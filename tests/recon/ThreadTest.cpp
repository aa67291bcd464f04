#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "ProcessConstants.h"

namespace {

TEST(ThreadAndConstants, ProcessorCountIsAtLeastOne) {
  EXPECT_EQ(procsFromReported(0), 1);
  EXPECT_EQ(procsFromReported(1), 1);
  EXPECT_EQ(procsFromReported(8), 8);
  EXPECT_GE(numProcs, 1);
}

TEST(ThreadAndConstants, SiteTableRows) {
  ASSERT_EQ(siteTable.size(), 9u);
  for (std::string_view row : siteTable) EXPECT_FALSE(row.empty());
  // Institution names begin with a letter, station identifiers with digits.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(siteTable[i][0]))) << i;
  for (std::size_t i = 6; i < 8; ++i)
    EXPECT_TRUE(std::all_of(siteTable[i].begin(), siteTable[i].begin() + 6, [](char c) { return std::isdigit(c); }))
        << i;
  // No row repeats another.
  for (std::size_t i = 0; i < 9; ++i)
    for (std::size_t j = i + 1; j < 9; ++j) EXPECT_NE(siteTable[i], siteTable[j]);
  EXPECT_EQ(OR_SUFFIX, "/OR");
  EXPECT_EQ(OR_SUFFIX.data(), siteTable[8].data());
}

class CountingThread : public Thread {
 public:
  std::atomic<int> runs{0};
  int result = 42;
  void* run() override {
    ++runs;
    return &result;
  }
};

TEST(ThreadAndConstants, DerivedThreadRunsOnceAndIsJoined) {
  CountingThread t;
  t.create();
  t.join();
  EXPECT_EQ(t.runs.load(), 1);
}

TEST(ThreadAndConstants, StartRoutineHandsOverTheBodysResult) {
  CountingThread t;
  EXPECT_EQ(threadStart(&t), &t.result);
  EXPECT_EQ(t.runs.load(), 1);
}

}  // namespace
