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

#ifdef PF_HAVE_APP
#include <vector>

#include "SampleWriter.h"

namespace {
// One input of the whole-road target: the option flags, each given option's
// value (4 bytes, little-endian), the P-file's length, the P-file, the image.
std::string roadInput(std::uint32_t flags, const std::vector<std::int32_t>& values, const std::string& pfile,
                      const std::string& image) {
  std::string in;
  const auto word = [&in](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) in.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  word(flags, 2);
  for (std::int32_t v : values) word(static_cast<std::uint32_t>(v), 4);
  word(static_cast<std::uint32_t>(pfile.size()), 4);
  return in + pfile + image;
}
}  // namespace
#endif

#ifdef PF_HAVE_GWCOEF
#include "GwCoefFixtures.h"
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
#ifdef PF_HAVE_APP
  // Runs of the tool on 8 x 8 samples: each header type, with and without
  // image data (greyscale or colour), the files in either order, a few
  // options. Option bits: 0 -i, 5 -ht, 7 -min, 8 -max; 12 image, 13 image first.
  const int n = 8;
  int k = 0;
  for (int v : {0, 8, 16, 24, 28}) {
    for (int order : {0, 1}) {
      const std::string pfile = sample::pfileBytes(v, order, n);
      const std::string name = "raw" + std::to_string(v) + "-" + std::to_string(order);
      for (int ht : {0, 1, 2}) {
        const std::uint32_t image = (k % 3 == 0) ? 0u : (1u << 12) | ((k % 2) << 13);
        const std::string data = image == 0 ? "" : (k % 5 == 0 ? sample::colourBytes(n) : sample::greyBytes(n, order));
        put(out / "road", name + "-ht" + std::to_string(ht),
            roadInput(image | 1u << 0 | 1u << 5 | 1u << 7 | 1u << 8, {2, ht, -100, 900}, pfile, data));
        ++k;
      }
    }
  }
#endif
#ifdef PF_HAVE_GWCOEF
  // Coefficient files: a whole one, one without Z5, and the line forms.
  std::array<double, 15> coefs{};
  for (std::size_t i = 0; i < coefs.size(); ++i) coefs[i] = -1.5e-4 / static_cast<double>(i + 1);
  put(out / "gwcoef", "whole", gwfix::coefFile(coefs));
  put(out / "gwcoef", "noZ5", gwfix::coefFile(coefs, "Z5"));
  for (const gwfix::LineCase& c : gwfix::lineCases()) put(out / "gwcoef", c.name, c.text);
#endif
  put(out / "kacq", "kacq1", "header GE_KTACQ v2\nfoo\npattern_dimensions 128 64\n");
  put(out / "kacq", "kacq2", "GE_KTACQ\npattern_dimensions\t2.9 -2.9\n");
  return 0;
}
