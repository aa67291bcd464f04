// The header model's start-up: every process-wide table, built in one fixed
// order before main and destroyed in the reverse order at exit.
//
//   1-8  byte orders, version and section tables, section sizes (hdrmodel)
//   9    header sizes, block offsets and identification tables
//   10   class names of the section classes and the field-order lists
#pragma once

#include <map>
#include <string>
#include <vector>

#include "FieldLoc.h"
#include "HdrTables.h"

// Step 9: where sections lie in whole headers and how files are recognised.
struct HdrLayoutTables {
  std::map<int, int> RawHdrSz;
  std::map<int, int> ImgHdrSz;
  std::map<int, int> ImgSecOff[4];   // suite, exam, series, MR image
  std::map<int, int> RawSecOff[12];  // blocks in file order
  std::map<int, int> VerOff;
  std::map<int, FieldLoc> GrevLoc;
  std::map<int, int> ImgHdrLenOff;
  std::map<int, std::vector<float>> RawRevs;
  std::map<int, std::vector<std::string>> RawGrevs;
  std::map<int, std::int32_t> ImgMagic;
  std::map<int, int> ImgCtrlHdrVer;

  HdrLayoutTables();
};

// Steps 9 and 10, in construction order.
struct HdrStatics {
  HdrLayoutTables layout;
  std::string GEImgCtrlName;
  FieldList GEImgCtrlList;
  std::string GEHistDataName;
  std::string GERdbHdrName;
  std::string GEGradDataName;
  std::string GEPrescanHdrName;
  std::string GEDataAcqTabName;
  std::string GESuiteDataName;
  FieldList GESuiteDataList;
  std::string GEExamDataName;
  FieldList GEExamDataList;
  std::string GESeriesDataName;
  FieldList GESeriesDataList;
  std::string GEMRImgDataName;
  FieldList GEMRImgDataList;

  HdrStatics();
};

// Builds every table (steps 1 to 10) on first call; the start-up calls it
// before main. Later calls return the same tables.
const HdrStatics& hdrStatics();
inline void hdrStaticsInit() { hdrStatics(); }

inline const HdrLayoutTables& hdrLayout() { return hdrStatics().layout; }

// Block indices of a raw header, in file order.
enum RawBlock : int {
  BLK_RDB = 0, BLK_SEC1A, BLK_SEC1B, BLK_ACQTAB, BLK_SEC3A, BLK_SEC3B, BLK_SEC4,
  BLK_PRESCAN, BLK_EXAM, BLK_SERIES, BLK_MRIMG, BLK_GRAD
};
// Section id of each raw-header block.
inline constexpr int kRawBlockSection[12] = {SEC_RDB,  SEC_BLOCK1,  SEC_BLOCK1, SEC_ACQTAB, SEC_BLOCK3, SEC_BLOCK3,
                                             SEC_BLOCK4, SEC_PRESCAN, SEC_EXAM,   SEC_SERIES, SEC_MRIMG,  SEC_GRAD};

// Location services: file offsets of the identifying fields.
int rawRevOff(const int& rawVer);
int imgMagicOff(const int& imgVer);
int imgHdrLenFieldOff(const int& imgVer);
FieldLoc grevFieldLoc(const int& rawVer);
