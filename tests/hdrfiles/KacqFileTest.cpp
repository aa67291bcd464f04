#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "KacqFile.h"

namespace {

TEST(KacqFile, PatternDimensions) {
  struct Case {
    const char* text;
    std::vector<int> want;
    const char* err;
  };
  const Case cases[] = {
      {"xx GE_KTACQ yy\nother\npattern_dimensions 128 64\n", {1, 128, 64}, ""},
      {"GE_KTACQ\npattern_dimensions\t 2.9\t-2.9 7\n", {1, 2, -2}, ""},
      {"GE_KTACQ\npattern_dimensions128 64", {1, 128, 64}, ""},
      {"GE_KTACQ\npattern_dimensions 96\n", {1, 96, -1}, ""},
      {"GE_KTACQ\npattern_dimensions\n", {1, -1, -1}, ""},
      {"GE_KTACQ\npattern_dimensions abc 5\npattern_dimensions 1 1\n", {1, 0, 5}, ""},
      {"GE_KTACQ\npattern_dimensions 1e30 nan\n", {1, -1, -1}, ""},
      {"GE_KTACQ\npattern_dimensions inf -3e9\n", {1, -1, -1}, ""},
      {"GE_KTACQ\n  pattern_dimensions 1 2\n", {0, -1, -1}, "isKacqFile: Reached the end-of-file unexpectedly!\n"},
      {"first\nGE_KTACQ\npattern_dimensions 1 2\n", {0, -1, -1}, ""},
      {"", {0, -1, -1}, ""},
  };
  for (const Case& c : cases) {
    fixtures::TempFile f(c.text, "kacq");
    testing::internal::CaptureStderr();
    EXPECT_EQ(isKacqFile(f.str()), c.want) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.text;
  }
}

TEST(KacqFile, UnopenablePath) {
  // A folder opens as a stream but is no file: it is reported alike.
  for (const std::string& path : {std::string("/no/such/kacq"), std::filesystem::temp_directory_path().string()}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(isKacqFile(path), (std::vector<int>{0, -1, -1})) << path;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "isKacqFile: Can't open the file " + path + "\n");
  }
}

}  // namespace
