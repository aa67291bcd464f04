// The programs' own dictionary against the full one: every rendering and
// every pixel operation gives the same bytes under both, and neither says
// anything. Each dictionary is loaded in a child process of its own, before
// the toolkit's first look-up there.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DcmFileFunctions.h"
#include "DcmOwnDictionary.h"
#include "GEImgHdrDcm.h"
#include "GEImgHdrDcmFixtures.h"
#include "GEImgHdrDcmTestSupport.h"

namespace {

// Appends `bytes` behind its length, so that two outputs compare case by case.
void record(std::string& out, const std::string& bytes) { out += std::to_string(bytes.size()) + ":" + bytes; }

// Every image version, greyscale and colour, without raw sections and with
// those of each rdb revision; then the pixel data added to each greyscale
// file in both byte orders and to each colour file, read back and replaced.
std::string renderEverything() {
  std::vector<int> raws = {UNSET};
  for (const dcmfix::RawRevision& r : dcmfix::rawRevisions()) raws.push_back(r.rawVersion);
  std::string samples;
  for (int i = 0; i < 64; ++i) samples += static_cast<char>(i * 37 + 5);

  std::string out;
  for (int v : dcmfix::imageVersions())
    for (int raw : raws)
      for (int colour : {0, 1}) {
        GEImgHdrDcm h(UNSET, UNSET);
        dcmfix::fillMr(h, v, 1);
        std::optional<dcmfix::RawSections> sections;
        if (raw != UNSET) sections.emplace(raw, 1, dcmfix::revisionOf(raw));
        const GERdbHdr noRdb(UNSET, UNSET);
        const GEPrescanHdr noPrescan(UNSET, UNSET);
        const std::string file = sections ? h.retDicomHdr(sections->rdb, sections->prescan, colour)
                                          : h.retDicomHdr(noRdb, noPrescan, colour);
        record(out, file);
        for (int order : {0, 1}) {
          const std::string withPixels = dcmAddPixData(file, samples, order);
          record(out, withPixels);
          if (colour != 0) break;
          int code = UNSET;
          const std::string floats = dcmGetPixData(withPixels, code);
          record(out, floats);
          record(out, dcmRplPixData(withPixels, floats));
        }
      }
  return out;
}

std::string outputPath(const char* name) { return testing::TempDir() + "pf-own-dictionary-" + name + ".bin"; }

// Renders everything into the named file and exits 0.
[[noreturn]] void renderInto(const char* name) {
  std::ofstream(outputPath(name), std::ios::binary) << renderEverything();
  std::exit(0);
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(OwnDictionaryDeathTest, GivesTheBytesOfTheFullDictionaryAndNoMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string full = dcmfix::standardDictionary() + ":" + dcmfix::privateDictionary();
  EXPECT_EXIT((setenv("DCMDICTPATH", full.c_str(), 1), renderInto("full")), testing::ExitedWithCode(0),
              testing::IsEmpty());
  EXPECT_EXIT((unsetenv("DCMDICTPATH"), dcmUseOwnDictionary(), renderInto("own")), testing::ExitedWithCode(0),
              testing::IsEmpty());

  const std::string fullBytes = contents(outputPath("full"));
  const std::string ownBytes = contents(outputPath("own"));
  EXPECT_GT(fullBytes.size(), 100000u);
  EXPECT_TRUE(ownBytes == fullBytes) << "the outputs differ from byte " << [&] {
    std::size_t i = 0;
    while (i < ownBytes.size() && i < fullBytes.size() && ownBytes[i] == fullBytes[i]) ++i;
    return i;
  }();
}

}  // namespace
