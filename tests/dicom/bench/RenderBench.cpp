// Benchmark of the image-header rendering, not a test: built on request
// (target dicom_render_bench) and run by scripts/bench-render.sh.
//
//   dicom_render_bench <renderings>
//
// Loads the dictionary once, renders filled headers of several versions
// round robin, and compares the mean time of a rendering with its floor: the
// time the toolkit alone takes to put the same elements (read back from one
// rendered file) into a fresh file object and serialise it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmb.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include "GEImgHdrDcm.h"
#include "GEImgHdrDcmFixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process in KiB.
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One element of a rendered file, its value pre-read in the form its put takes.
struct Element {
  DcmTagKey key;
  DcmEVR vr;
  std::string text;                         // string VRs
  std::vector<Uint8> bytes;                 // OB
  std::vector<Uint16> us;                   // US
  std::vector<Sint16> ss;                   // SS
  std::vector<Sint32> sl;                   // SL
  std::vector<Uint32> ul;                   // UL
  std::vector<std::vector<Element>> items;  // SQ
};

std::vector<Element> readElements(DcmItem& item);

Element readElement(DcmElement& e) {
  Element out{e.getTag(), e.getTag().getEVR(), {}, {}, {}, {}, {}, {}, {}};
  const unsigned long vm = e.getVM();
  switch (out.vr) {
    case EVR_OB: {
      Uint8* data = nullptr;
      e.getUint8Array(data);
      if (data != nullptr) out.bytes.assign(data, data + e.getLength());
      break;
    }
    case EVR_US:
      for (unsigned long k = 0; k < vm; ++k) e.getUint16(out.us.emplace_back(), k);
      break;
    case EVR_SS:
      for (unsigned long k = 0; k < vm; ++k) e.getSint16(out.ss.emplace_back(), k);
      break;
    case EVR_SL:
      for (unsigned long k = 0; k < vm; ++k) e.getSint32(out.sl.emplace_back(), k);
      break;
    case EVR_UL:
      for (unsigned long k = 0; k < vm; ++k) e.getUint32(out.ul.emplace_back(), k);
      break;
    case EVR_SQ: {
      auto& seq = static_cast<DcmSequenceOfItems&>(e);
      for (unsigned long k = 0; k < seq.card(); ++k) out.items.push_back(readElements(*seq.getItem(k)));
      break;
    }
    default: {
      OFString text;
      e.getOFStringArray(text);
      out.text = text.c_str();
    }
  }
  return out;
}

std::vector<Element> readElements(DcmItem& item) {
  std::vector<Element> out;
  for (unsigned long k = 0; k < item.card(); ++k) out.push_back(readElement(*item.getElement(k)));
  return out;
}

// Puts the elements into an item, each by its tag as the rendering does.
void putElements(DcmItem& item, const std::vector<Element>& elements) {
  for (const Element& e : elements) {
    const DcmTag tag(e.key);
    switch (e.vr) {
      case EVR_OB:
        item.putAndInsertUint8Array(tag, e.bytes.data(), static_cast<unsigned long>(e.bytes.size()));
        break;
      case EVR_US:
        item.putAndInsertUint16Array(tag, e.us.data(), static_cast<unsigned long>(e.us.size()));
        break;
      case EVR_SS:
        for (std::size_t k = 0; k < e.ss.size(); ++k)
          item.putAndInsertSint16(tag, e.ss[k], static_cast<unsigned long>(k));
        break;
      case EVR_SL:
        for (std::size_t k = 0; k < e.sl.size(); ++k)
          item.putAndInsertSint32(tag, e.sl[k], static_cast<unsigned long>(k));
        break;
      case EVR_UL:
        for (std::size_t k = 0; k < e.ul.size(); ++k)
          item.putAndInsertUint32(tag, e.ul[k], static_cast<unsigned long>(k));
        break;
      case EVR_SQ:
        for (const auto& entries : e.items) {
          DcmItem* sub = nullptr;
          item.findOrCreateSequenceItem(tag, sub, -2);
          if (sub != nullptr) putElements(*sub, entries);
        }
        break;
      default:
        item.putAndInsertString(tag, e.text.c_str());
    }
  }
}

std::string serialise(DcmFileFormat& file) {
  file.transferInit();
  const Uint32 length = file.calcElementLength(EXS_LittleEndianExplicit, EET_ExplicitLength);
  std::string buf(length, '\0');
  DcmOutputBufferStream stream(buf.data(), length);
  const OFCondition status = file.write(stream, EXS_LittleEndianExplicit, EET_ExplicitLength, nullptr);
  file.transferEnd();
  if (status.bad()) return "";
  buf.resize(static_cast<std::size_t>(stream.tell()));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const long renderings = argc > 1 ? std::atol(argv[1]) : 10000;
  if (renderings < 1) {
    std::cerr << "usage: dicom_render_bench <renderings>" << std::endl;
    return 1;
  }
  std::cout.setf(std::ios::fixed);
  std::cout.precision(3);

  auto start = Clock::now();
  const bool loaded = dcmDataDict.isDictionaryLoaded();
  std::cout << "dictionary load (once per process): " << msSince(start) << " ms" << std::endl;
  if (!loaded) {
    std::cerr << "the dictionary is not loaded: set DCMDICTPATH" << std::endl;
    return 1;
  }

  const int versions[] = {1, 3, 9, 11, 29};
  std::vector<std::unique_ptr<GEImgHdrDcm>> headers;
  for (int v : versions) {
    auto& h = *headers.emplace_back(std::make_unique<GEImgHdrDcm>(UNSET, UNSET));
    dcmfix::fillMr(h, v, 1);
  }
  const dcmfix::RawSections raw(10, 1, 14.3f);

  // The renderings, in blocks of a tenth, with the memory after each block.
  std::size_t bytes = 0;
  const long block = renderings >= 10 ? renderings / 10 : renderings;
  std::vector<double> blockMs;
  std::vector<long> blockKiB;
  start = Clock::now();
  auto blockStart = start;
  for (long k = 0; k < renderings; ++k) {
    GEImgHdrDcm& h = *headers[static_cast<std::size_t>(k) % headers.size()];
    const std::string file = h.retDicomHdr(raw.rdb, raw.prescan, 0);
    if (file == NOT_DEFINED) {
      std::cerr << "a rendering failed" << std::endl;
      return 1;
    }
    bytes += file.size();
    if ((k + 1) % block == 0) {
      blockMs.push_back(msSince(blockStart));
      blockKiB.push_back(residentKiB());
      blockStart = Clock::now();
    }
  }
  const double renderMs = msSince(start) / static_cast<double>(renderings);

  // The floor: the elements of the last version's file, put and serialised.
  const std::string rendered = headers.back()->retDicomHdr(raw.rdb, raw.prescan, 0);
  DcmFileFormat parsed;
  DcmInputBufferStream in;
  in.setBuffer(rendered.data(), static_cast<offile_off_t>(rendered.size()));
  in.setEos();
  parsed.transferInit();
  parsed.read(in, EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
  parsed.transferEnd();
  const std::vector<Element> meta = readElements(*parsed.getMetaInfo());
  const std::vector<Element> data = readElements(*parsed.getDataset());
  std::size_t floorBytes = 0;
  start = Clock::now();
  for (long k = 0; k < renderings; ++k) {
    DcmFileFormat file;
    putElements(*file.getMetaInfo(), meta);
    putElements(*file.getDataset(), data);
    floorBytes += serialise(file).size();
  }
  const double floorMs = msSince(start) / static_cast<double>(renderings);

  std::cout << "versions rendered: 1 3 9 11 29 (each with rdb revision 14.3)" << std::endl;
  std::cout << "renderings: " << renderings << ", mean " << renderMs << " ms per rendering (" << bytes / renderings
            << " bytes on average)" << std::endl;
  std::cout << "time per block of " << block << " renderings, first to last (ms):";
  for (double ms : blockMs) std::cout << " " << ms;
  std::cout << std::endl << "resident memory after each block (KiB):";
  for (long kib : blockKiB) std::cout << " " << kib;
  std::cout << std::endl;
  std::cout << "floor: toolkit puts of the same " << meta.size() + data.size()
            << " top-level elements (version 29) into a fresh DcmFileFormat and serialisation: mean " << floorMs
            << " ms (" << floorBytes / renderings << " bytes)" << std::endl;
  std::cout << "rendering / floor: " << renderMs / floorMs << std::endl;
  return 0;
}
