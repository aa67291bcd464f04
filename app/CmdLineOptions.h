// The command line of pfile2img: its options and files, their checks, the
// usage text, and the one way a run of the driver ends early.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "HdrTypes.h"
#include "ReconParams.h"

// Thrown by endRun; the run function catches it and returns its status.
struct RunEnded {
  int status = 1;
};

// The one exit point of every refusal of the driver: writes `message` (when
// not empty) and an end of line on the standard error stream, then ends the
// run with status 1.
[[noreturn]] void endRun(std::string_view message = {});

// A value of the command line as strtol reads it in base 10 (leading blanks
// and a sign allowed, trailing characters ignored, no digits reads 0), held
// within the range of a 32-bit int.
std::int32_t optionValue(const char* text);

class CmdLineOptions {
 public:
  // Parses the whole command line and identifies the raw file; any usage
  // error prints its message and the usage text and ends the run.
  CmdLineOptions(int argc, char** argv);

  // Prints the usage text on the standard error stream and ends the run.
  [[noreturn]] void usage() const;

  // The defaults the usage text shows, copied before any option is read.
  std::int32_t minShown;
  std::int32_t maxShown;
  std::int32_t imageShown;
  std::int32_t passShown = 0;
  std::int32_t sectionShown = 0;

  // The option names the parser matches and the usage text prints.
  std::string imageOpt = "-i";
  std::string seriesOpt = "-s";
  std::string imageSizeOpt = "-isz";
  std::string sectionOpt = "-sl";
  std::string passOpt = "-pa";
  std::string headerTypeOpt = "-ht";
  std::string outFileOpt = "-of";
  std::string minOpt = "-min";
  std::string maxOpt = "-max";
  std::string cardiacPhaseOpt = "-cph";
  std::string totalPhasesOpt = "-tcph";
  std::string triggerDelayOpt = "-tdel";

  ImgHdrSettings settings;   // the image request
  std::string progName;      // prefix of the driver's messages
  std::string rawFile;       // the raw-data header file
  std::string imageFile;     // the image-data file; empty when none
  std::string outFile = "img";
  std::int32_t series = 0;     // 0: the header's
  std::int32_t imageSize = 0;  // 0: the header's rhimsize
  std::int32_t byteOrder = UNSET;
  std::int32_t totalPhases = -1;      // -1: not given
  std::int16_t cardiacPhaseNo = -1;   // -1: not given
  std::int32_t triggerDelay = -1;     // -1: not given

 private:
  void readOptions(int argc, char** argv, int& i);
  // Which positional file is the raw file; its byte order is kept and the
  // image version it embeds returned.
  int identifyRawFile();
  // The header type from the request, else from the embedded image version;
  // the output name's extension follows it unless a name was given.
  void chooseHeaderType(int embedded);
  void checkValues() const;

  std::int32_t headerTypeRequest_ = UNSET;
  bool outFileGiven_ = false;
};
