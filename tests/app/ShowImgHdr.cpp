// show_imghdr <file>: prints a few fields of a GE image file (5X, LX or any
// other image version), read back through the image-header reader.
#include <iostream>

#include "GEImgHdr.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <GE image file>" << std::endl;
    return 2;
  }
  GEImgHdr h(UNSET, UNSET);
  if (h.assign(argv[1]) != 0) {
    std::cerr << argv[1] << ": not a GE image file" << std::endl;
    return 1;
  }
  const GEMRImgData& m = h.mrImgData;
  std::cout << "image version:  " << h.version << " (" << (h.byteOrder() == 0 ? "big" : "little") << "-endian)\n"
            << "header bytes:   " << h.hdrSize() << "\n"
            << "width x height: " << h.imgCtrl.width() << " x " << h.imgCtrl.height() << "\n"
            << "window, level:  " << h.imgCtrl.defaultWindow() << ", " << h.imgCtrl.defaultLevel() << "\n"
            << "min, max pixel: " << h.histData.minPixel() << ", " << h.histData.maxPixel() << "\n"
            << "exam, series:   " << h.examData.examNumber() << ", " << h.seriesData.seriesNumber() << "\n"
            << "image number:   " << m.imageNumber() << "\n"
            << "slice location: " << m.sliceLocation() << " " << m.rasLetter() << "\n"
            << "top left RAS:   " << m.topLeftR() << ", " << m.topLeftA() << ", " << m.topLeftS() << "\n"
            << "cardiac:        " << m.cphase() << " phases, phase " << m.cardiacPhaseNumber() << ", trigger "
            << m.triggerTime() << " ms" << std::endl;
  return 0;
}
