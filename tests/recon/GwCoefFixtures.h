// Gradient-warp coefficient files as the tests write them, shared with the
// seed corpus of the coefficient-file fuzz target: a whole file of fifteen
// "SCALE" lines, and one-key files of the line forms the reader must tell
// apart.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace gwfix {

inline const std::array<const char*, 15> kKeys = {"X1", "X2", "X3", "X4", "X5", "Y1", "Y2", "Y3",
                                                  "Y4", "Y5", "Z1", "Z2", "Z3", "Z4", "Z5"};

// A coefficient file with a comment line and one "SCALE<key> <value>" line
// per coefficient, in key order; the key `leaveOut` gets no line.
inline std::string coefFile(const std::array<double, 15>& values, const std::string& leaveOut = "") {
  std::string text = "# gradient-warp coefficients\n";
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (leaveOut == kKeys[i]) continue;
    char line[64];
    std::snprintf(line, sizeof line, "SCALE%s %.17g\n", kKeys[i], values[i]);
    text += line;
  }
  return text;
}

// One look-up: the file's text, the key and the value the reader returns.
struct LineCase {
  const char* name;
  std::string text;
  std::string key;
  double value;
};

inline std::vector<LineCase> lineCases() {
  return {
      {"CommentsBeforeAndAfterTheNumber", "# SCALEX1 1.0\nSCALEX1 0.5 # old\nSCALEX1 0.25\n", "X1", 0.25},
      {"KeyAtTheLineStartIsNotUsed", "X1 0.5\nSCALEX1 2\n", "X1", 2.0},
      {"OnlyAKeyAtTheLineStart", "X1 0.5\n", "X1", -1.0},
      {"FirstOccurrenceAtTheStartSpoilsTheLine", "X1 SCALEX1 5\n", "X1", -1.0},
      {"LongerNameFirstIsUsed", "SCALEX10 3\nSCALEX1 2\n", "X1", 3.0},
      {"TextAfterTheBlanksIsNoNumber", "SCALEY2  = 4\n", "Y2", 0.0},
      {"ExponentNotation", "SCALEX3 -1.5e-04\n", "X3", -1.5e-4},
      {"UpperCaseExponentWithSign", "SCALEZ5 2E+3\n", "Z5", 2000.0},
      {"TabsBeforeTheNumber", "SCALEY4 \t\t0.125\n", "Y4", 0.125},
      {"LeadingPlusAndNoIntegerDigits", "SCALEY1 +.5\n", "Y1", 0.5},
      {"NothingAfterTheNumberIsRead", "SCALEX2 7.5e-1junk 9\n", "X2", 0.75},
      {"BlankBeforeTheKeyIsPassedOver", "my SCALEY3 8\n", "Y3", 8.0},
      {"WindowsLineEnd", "SCALEY5 0.5\r\n", "Y5", 0.5},
      {"LastLineWithoutNewline", "SCALEX1 1\nSCALEX2 7.5", "X2", 7.5},
      {"MissingKey", "SCALEX1 1\nSCALEX2 2\n", "X3", -1.0},
      {"KeyLineWithoutABlank", "SCALEX1=0.5\nSCALEX1 2\n", "X1", 0.0},
      {"KeyAtTheLineEnd", "SCALEZ1\n", "Z1", 0.0},
      {"MinusOneReadsAsMissing", "SCALEZ2 -1\n", "Z2", -1.0},
      {"OtherSpellingsAreNoNumber", "SCALEZ3 inf\nSCALEZ3 5\n", "Z3", 0.0},
      {"HexadecimalReadsItsLeadingZero", "SCALEZ4 0x10\n", "Z4", 0.0},
      {"EmptyFile", "", "X1", -1.0},
  };
}

}  // namespace gwfix
