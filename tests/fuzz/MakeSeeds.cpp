// Writes the seed corpora of the fuzz targets, one folder per target, from
// the same fixtures the unit tests use:  make_seeds <output folder>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Fixtures.h"
#include "GEImgHdr.h"

#ifdef PF_HAVE_DICOM
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "DcmFileFunctions.h"

namespace {
// A small MR image file with a 4 x 4 greyscale image.
std::string smallDicom() {
  DcmFileFormat file;
  DcmDataset* ds = file.getDataset();
  ds->putAndInsertString(DCM_SOPClassUID, UID_MRImageStorage);
  ds->putAndInsertString(DCM_SOPInstanceUID, "1.2.840.113619.2.156.1.2.3");
  ds->putAndInsertString(DCM_PatientName, "Fuzz^Seed");
  ds->putAndInsertString(DCM_Modality, "MR");
  ds->putAndInsertUint16(DCM_Rows, 4);
  ds->putAndInsertUint16(DCM_Columns, 4);
  ds->putAndInsertUint16(DCM_BitsAllocated, 16);
  ds->putAndInsertUint16(DCM_BitsStored, 16);
  ds->putAndInsertUint16(DCM_HighBit, 15);
  ds->putAndInsertUint16(DCM_PixelRepresentation, 1);
  ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
  ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  Uint16 pixels[16];
  for (int k = 0; k < 16; ++k) pixels[k] = static_cast<Uint16>(k * 100);
  ds->putAndInsertUint16Array(DCM_PixelData, pixels, 16);
  file.getMetaInfo()->putAndInsertString(DCM_TransferSyntaxUID, UID_LittleEndianExplicitTransferSyntax);
  return dcmUnloadFile(&file);
}
}  // namespace
#endif

namespace fs = std::filesystem;

namespace {
void put(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds <output folder>" << std::endl;
    return 1;
  }
  const fs::path out = argv[1];
  for (int v : {0, 2, 8, 14, 20, 28}) {
    for (int order : {0, 1}) {
      const std::string raw = fixtures::rawHeader(v, order);
      const std::string name = "raw" + std::to_string(v) + "-" + std::to_string(order);
      put(out / "rawhdr", name, raw);
      put(out / "ftype", name, raw.substr(0, 8192));
    }
  }
  for (int v : {1, 3, 7, 17, 29}) {
    for (int order : {0, 1}) {
      const int ctrl = hdrLayout().ImgHdrSz.at(v);
      const std::string img = fixtures::imgHeader(v, order, 124, ctrl + 8000);
      put(out / "ftype", "img" + std::to_string(v) + "-" + std::to_string(order), img);
    }
  }
  for (int v : {1, 3, 7, 9, 17, 29}) {
    for (int order : {0, 1}) {
      GEImgHdr h(v, order);
      put(out / "imghdr", "img" + std::to_string(v) + "-" + std::to_string(order), h.retHdr(v));
    }
  }
#ifdef PF_HAVE_DICOM
  put(out / "dcmload", "mr4x4", smallDicom());
  // Image files of an 8 x 8 x 16-bit MR image: whole, header only, one pixel
  // byte too many; and bare pixels.
  for (int v : {1, 3, 29}) {
    for (int order : {0, 1}) {
      GEImgHdr h(v, order);
      h.imgCtrl.width(8);
      h.imgCtrl.height(8);
      h.imgCtrl.pixelDepth(16);
      h.examData.ex_format(std::int16_t{6});
      h.examData.modality("MR");
      h.seriesData.se_typ(std::int16_t{1});
      std::string pix(128, '\0');
      for (std::size_t k = 0; k < pix.size(); ++k) pix[k] = static_cast<char>(k * 13 + 5);
      const std::string hdr = h.retHdr(v);
      const std::string name = "img" + std::to_string(v) + "-" + std::to_string(order);
      put(out / "imgdcm", name, hdr + pix);
      put(out / "imgdcm", name + "-hdr", hdr);
      put(out / "imgdcm", name + "-long", hdr + pix + "x");
    }
  }
  put(out / "imgdcm", "bare32", std::string(32, '\x11'));
#endif
  put(out / "kacq", "kacq1", "header GE_KTACQ v2\nfoo\npattern_dimensions 128 64\n");
  put(out / "kacq", "kacq2", "GE_KTACQ\npattern_dimensions\t2.9 -2.9\n");
  return 0;
}
