#include "CmdLineOptions.h"

#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "GEftype.h"

void endRun(std::string_view message) {
  if (!message.empty()) std::cerr << message << std::endl;
  throw RunEnded{};
}

std::int32_t optionValue(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

CmdLineOptions::CmdLineOptions(int argc, char** argv)
    : minShown(ImgHdrSettings{}.minValue),
      maxShown(ImgHdrSettings{}.maxValue),
      imageShown(ImgHdrSettings{}.imageNumber),
      progName(argc > 0 && argv[0] != nullptr ? argv[0] : "") {
  settings.section = 0;
  if (argc <= 1) usage();

  int i = 1;
  readOptions(argc, argv, i);

  // One raw file, optionally followed by one image-data file.
  if (i == argc - 1) {
    rawFile = argv[i];
  } else if (i == argc - 2) {
    rawFile = argv[i];
    imageFile = argv[i + 1];
  } else {
    std::cerr << "Only one raw file and one image file at a time!" << std::endl;
    usage();
  }

  chooseHeaderType(identifyRawFile());
  checkValues();
}

void CmdLineOptions::readOptions(int argc, char** argv, int& i) {
  // Each option stores its value through its own action.
  using Store = void (*)(CmdLineOptions&, std::int32_t);
  const std::pair<const std::string*, Store> options[] = {
      {&headerTypeOpt, [](CmdLineOptions& o, std::int32_t v) { o.headerTypeRequest_ = v; }},
      {&outFileOpt, nullptr},
      {&imageOpt, [](CmdLineOptions& o, std::int32_t v) { o.settings.imageNumber = v; }},
      {&minOpt, [](CmdLineOptions& o, std::int32_t v) { o.settings.minValue = v; }},
      {&maxOpt, [](CmdLineOptions& o, std::int32_t v) { o.settings.maxValue = v; }},
      {&cardiacPhaseOpt, [](CmdLineOptions& o, std::int32_t v) { o.cardiacPhaseNo = static_cast<std::int16_t>(v); }},
      {&totalPhasesOpt, [](CmdLineOptions& o, std::int32_t v) { o.totalPhases = v; }},
      {&triggerDelayOpt, [](CmdLineOptions& o, std::int32_t v) { o.triggerDelay = v; }},
      {&passOpt, [](CmdLineOptions& o, std::int32_t v) { o.settings.pass = v; }},
      {&sectionOpt, [](CmdLineOptions& o, std::int32_t v) { o.settings.section = v; }},
      {&seriesOpt, [](CmdLineOptions& o, std::int32_t v) { o.series = v; }},
      {&imageSizeOpt, [](CmdLineOptions& o, std::int32_t v) { o.imageSize = v; }},
  };

  while (i < argc && argv[i][0] == '-') {
    const std::string arg = argv[i];
    const std::pair<const std::string*, Store>* found = nullptr;
    for (const auto& option : options)
      if (*option.first == arg) {
        found = &option;
        break;
      }
    if (found == nullptr) {
      std::cerr << "Unknown option " << arg << std::endl;
      usage();
    }
    if (++i == argc) usage();  // the value is missing
    if (found->first == &outFileOpt) {
      outFile = argv[i];
      outFileGiven_ = true;
    } else {
      found->second(*this, optionValue(argv[i]));
    }
    ++i;
  }
}

int CmdLineOptions::identifyRawFile() {
  std::vector<int> r = GEftype(rawFile, 0);
  if (r[FT_KIND] != 0) {
    if (imageFile.empty()) {
      std::cerr << rawFile << " is not a recognized GE raw file..." << std::endl;
      usage();
    }
    r = GEftype(imageFile, 0);
    if (r[FT_KIND] != 0) {
      std::cerr << "Neither " << rawFile << " nor " << imageFile << "is a recognized GE raw file..." << std::endl;
      usage();
    }
    std::swap(rawFile, imageFile);
  }
  byteOrder = r[FT_ORDER];
  return imgVerOfRaw(r[FT_VERSION]);
}

void CmdLineOptions::chooseHeaderType(int embedded) {
  switch (headerTypeRequest_) {
    case UNSET:
      settings.headerType = embedded == 1 ? HDR_5X : embedded == 3 ? HDR_LX : HDR_DICOM;
      break;
    case 0:
      settings.headerType = HDR_5X;
      break;
    case 1:
      settings.headerType = HDR_LX;
      break;
    case 2:
      settings.headerType = HDR_DICOM;
      break;
    default:
      std::cerr << "Unknown header type specification of " << headerTypeRequest_ << std::endl;
      usage();
  }
  if (!outFileGiven_)
    outFile += settings.headerType == HDR_5X ? ".5x" : settings.headerType == HDR_LX ? ".lx" : ".dcm";
}

void CmdLineOptions::checkValues() const {
  const char* refusal = settings.imageNumber <= 0 ? "Image number must be > 0"
                        : series < 0              ? "Series number must be > 0"
                        : settings.section < 0    ? "Section number must be >= 0"
                        : imageSize < 0           ? "In-plane image size must be >= 0!"
                        : imageSize % 2 != 0      ? "In-plane image size must be even!"
                                                  : nullptr;
  if (refusal == nullptr) return;
  std::cerr << refusal << std::endl;
  usage();
}

void CmdLineOptions::usage() const {
  // Composed whole, then written in one piece.
  std::ostringstream e;
  e << std::endl;
  e << "This is: " << progName << std::endl;
  e << "Usage: " << progName << " [options] <imgdata> rawhdr..." << std::endl;
  e << "Parameters: " << std::endl;
  e << "  imgdata" << "\t Optional flat file containing image data.  The " << "image data are " << std::endl;
  e << "\t\t assumed to be written with the same byte ordering as the" << std::endl;
  e << "\t\t data that were in the raw file (i.e., big-endian for pre-11.x" << std::endl;
  e << "\t\t raw files and little-endian for post-11.x raw files).  The" << std::endl;
  e << "\t\t file size must be rhimsize*rhimsize*2 for greyscale images," << std::endl;
  e << "\t\t or rhimsize*rhimsize*3 for color images, where rhimsize is" << std::endl;
  e << "\t\t the in-plane resolution obtained from the raw data header." << std::endl;
  e << "\t\t This value can be overwritten with the " << imageSizeOpt << " flag" << std::endl;
  e << "\t\t ** If no image is supplied the header alone is written out." << std::endl;
  e << std::endl;
  e << "  rawhdr" << "\t Header from the raw data file (\"P-file\") " << "that generated" << std::endl;
  e << "\t\t the image data)" << std::endl;
  e << "Options: " << std::endl;
  e << "  " << imageOpt << " <int>\t Image number, starting from 1 " << "[default: " << imageShown << "]" << std::endl;
  e << "  " << seriesOpt << " <int>\t Series number, starting from 1 " << "[default: intrinsic " << std::endl;
  e << "\t\t header value]" << std::endl;
  e << "  " << outFileOpt << " <str>\t Output file name [default: " << "\"img.xxx\", where \"xxx\" is based"
    << std::endl;
  e << "\t\t on the type of image header generated]" << std::endl;
  e << "  " << passOpt << " <int>\t " << "Pass number for multi-pass exams.  Because the raw data" << std::endl;
  e << "\t\t from multi-pass exams are split into single files" << std::endl;
  e << "\t\t for each pass, this parameter will specify which" << std::endl;
  e << "\t\t pass was used in generating the image data. Numbering" << std::endl;
  e << "\t\t starts from 0 [default: " << passShown << "]" << std::endl;
  e << "  " << sectionOpt << " <int>\t Section number of the image data " << "relative to the pass" << std::endl;
  e << "\t\t within which it was obtained.  Numbering starts from" << std::endl;
  e << "\t\t 0 [default: " << sectionShown << "]" << std::endl;
  e << "  " << headerTypeOpt << " <num>\t The type of image " << "header generated by default is determined"
    << std::endl;
  e << "\t\t by the type of raw file being reconstructed.  This " << "can be" << std::endl;
  e << "\t\t overridden by specifying one of the following values:" << std::endl;
  e << "\t\t " << 0 << " => 5X image headers" << std::endl;
  e << "\t\t " << 1 << " => LX image headers" << std::endl;
  e << "\t\t " << 2 << " => DICOM image headers" << std::endl;
  e << "  " << imageSizeOpt << " <int>\t " << "In-plane resolution of reconstructed image [default: " << std::endl;
  e << "\t\t value of rhimsize from Pfile header]" << std::endl;
  e << "  " << minOpt << " <int>\t Min value of image data.  Used to " << "automatically set the image" << std::endl;
  e << "\t\t display window and level. [default: " << minShown << "]" << std::endl;
  e << "  " << maxOpt << " <int>\t Max value of image data.  Used to " << "automatically set the image" << std::endl;
  e << "\t\t display window and level. [default: " << maxShown << "]" << std::endl;
  e << "  " << totalPhasesOpt << " <int>\t Total number of cardiac phases" << std::endl;
  e << "  " << cardiacPhaseOpt << " <int>\t Cardiac phase number " << "(starting from 1)" << std::endl;
  e << "  " << triggerDelayOpt << " <int>\t Trigger delay time, in ms" << std::endl;
  e << std::endl;
  std::cerr << e.str() << std::flush;
  endRun();
}
