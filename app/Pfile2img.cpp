#include "Pfile2img.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "CmdLineOptions.h"
#include "DcmFileFunctions.h"
#include "DcmOwnDictionary.h"
#include "ReconSupport.h"

namespace {

// The image-data file, opened and measured; its bytes are read only once
// the set-up is released, so that the two are never held at once.
struct ImageFile {
  std::ifstream in;
  std::streamoff size = 0;
};

// Opens the image-data file and checks its size against the in-plane size
// N: N x N x 2 bytes are greyscale, N x N x 3 colour (which sets the
// request's colour flag); any other size ends the run.
ImageFile openImageData(CmdLineOptions& o, std::int16_t n) {
  const std::string& prog = o.progName;
  ImageFile image;
  std::ifstream& in = image.in;
  in.rdbuf()->pubsetbuf(nullptr, 0);  // read once, whole, into its destination
  in.open(o.imageFile, std::ios::binary);
  // A folder opens as a stream but "seeks" to an absurd end: it is refused
  // as a file that does not open.
  std::error_code ec;
  if (!in || std::filesystem::is_directory(o.imageFile, ec)) endRun(prog + ": failed to open " + o.imageFile);
  if (!in.seekg(0, std::ios::end)) endRun(prog + ": Can't seek to end of image file!");
  const std::streamoff size = in.tellg();
  if (size < 0) endRun(prog + ": Can't seek to end of image file!");
  if (!in.seekg(0, std::ios::beg)) endRun(prog + ": Can't seek to beginning of image file!");

  const long long square = static_cast<long long>(n) * n;
  if (size != 2 * square && size != 3 * square) {
    std::cerr << prog << ": Expected an image size of: " << std::endl
              << "\t\t " << n << " by " << n << " by " << 2 << " = " << 2 * square << " bytes (greyscale)" << std::endl
              << "\t\t " << n << " by " << n << " by " << 3 << " = " << 3 * square << " bytes (color)" << std::endl
              << "\t\t Read " << size << " bytes instead " << std::endl;
    endRun();
  }
  o.settings.colour = size == 2 * square ? 0 : 1;
  image.size = size;
  return image;
}

// Appends the image-data file whole to `out` (behind a 5X or LX header).
void readImageData(const CmdLineOptions& o, ImageFile& image, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(image.size));
  if (!image.in.read(out.data() + start, image.size)) endRun(o.progName + ": Can't read from image file!");
}

// A failed write or close removes what was written (when the output is a
// plain file) and ends the run.
[[noreturn]] void writeFailed(const CmdLineOptions& o) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(o.outFile, ec)) std::filesystem::remove(o.outFile, ec);
  endRun(o.progName + ": failed to write " + o.outFile);
}

// Writes the output file in one write.
void writeOutput(const CmdLineOptions& o, const std::string& bytes) {
  std::ofstream out(o.outFile, std::ios::binary | std::ios::trunc);
  if (!out) endRun(o.progName + ": failed to open " + o.outFile);
  const bool written = static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
  out.close();
  if (!written || out.fail()) writeFailed(o);
}

// Writes the DICOM file straight from its elements, with no copy of it in
// memory. A file the toolkit cannot write ends the run after its warning,
// before the output is opened.
void writeOutput(const CmdLineOptions& o, DcmFileFormat& file) {
  if (!dcmSerialisable(&file)) endRun();
  const int fd = ::open(o.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) endRun(o.progName + ": failed to open " + o.outFile);
  const bool written = dcmUnloadFileTo(&file, fd);
  if (::close(fd) != 0 || !written) writeFailed(o);
}

// The header of the requested image, from the raw header's set-up, and
// the image-data file, checked; the set-up is released on return.
struct HeaderAndImage {
  std::string hdr;
  ImageFile image;
};

HeaderAndImage buildHeader(CmdLineOptions& o) {
  // The raw header's set-up: gradient-warp set-up skipped, notes quiet,
  // checks lenient.
  ReconParams params;
  params.pfileName = o.rawFile;
  params.optionMask = OPT_ALL;
  params.seriesNumber = o.series;
  params.pass = o.settings.pass;
  params.imageSize = o.imageSize;
  ReconSupport recon;
  if (recon.assign(params) != 0) endRun(ReconSupport::initFailureText());

  HeaderAndImage out;
  if (!o.imageFile.empty()) out.image = openImageData(o, recon.rawHdr().rdbHdr.rhimsize());

  // The cardiac options, into the image header the construction starts from.
  GEMRImgData& mr = recon.imgHdr().mrImgData;
  if (o.totalPhases > 0) mr.cphase(static_cast<std::int16_t>(o.totalPhases));
  if (o.cardiacPhaseNo > 0) mr.cardiacPhaseNumber(o.cardiacPhaseNo);
  if (o.triggerDelay >= 0) mr.triggerTime(o.triggerDelay);

  out.hdr = recon.constructHdr(o.settings);
  if (out.hdr == NOT_DEFINED) endRun(o.progName + ": Header creation failed!");
  return out;
}

int run(int argc, char** argv, bool ownDictionary) {
  CmdLineOptions o(argc, argv);
  // The GE files never look anything up in the dictionary: only a DICOM
  // run has the built-in entries made.
  if (ownDictionary && o.settings.headerType == HDR_DICOM) dcmUseOwnDictionary();
#ifdef __GLIBC__
  // A DICOM run releases the set-up and the rendered header's objects
  // before the pixel data are made: with buffers up to 1 MB in the heap,
  // the pixel data take those pages again instead of mapping fresh ones
  // (each first touch a page fault). The GE files' output buffer cannot
  // reuse them and stays in a mapping of its own (see pfile2imgMain).
  if (o.settings.headerType == HDR_DICOM) mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
  HeaderAndImage built = buildHeader(o);

  if (!o.imageFile.empty() && o.settings.headerType == HDR_DICOM) {
    // The image data go from the file straight into the pixel element, and
    // the file's elements straight to the output.
    ImageFile& image = built.image;
    bool unread = false;
    const auto fill = [&image, &unread](char* out, std::size_t n) {
      unread = !image.in.read(out, static_cast<std::streamsize>(n));
      return !unread;
    };
    DcmFileFormat file;
    const bool added = dcmAddPixData(built.hdr, static_cast<std::size_t>(image.size), fill, o.byteOrder, file);
    if (unread) endRun(o.progName + ": Can't read from image file!");
    if (!added) endRun();  // the insertion has said why
    built = {};
    writeOutput(o, file);
  } else {
    // The header alone, or the header with the data read straight behind it.
    std::string output = std::move(built.hdr);
    if (!o.imageFile.empty()) readImageData(o, built.image, output);
    built = {};
    writeOutput(o, output);
  }
  std::cout << "Done!" << std::endl;
  return 0;
}

}  // namespace

int runPfile2img(int argc, char** argv, bool ownDictionary) {
  std::ios::sync_with_stdio(false);
  try {
    return run(argc, argv, ownDictionary);
  } catch (const RunEnded& ended) {
    return ended.status;
  }
}

int pfile2imgMain(int argc, char** argv) {
#ifdef __GLIBC__
  // A run holds a few buffers of 32 KB and more one after another (the raw
  // header's acquisition table, the image data): each in a mapping of its
  // own, given back when it is released. (By default the C library raises
  // this threshold at the first such release and keeps the later buffers in
  // the heap, which then holds the sum of them.)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024);
#endif
  // Without a dictionary list of the user's, the entries this program can
  // use (the standard ones of its attributes and the GE private elements),
  // built in: nothing to find at run time, and far cheaper to load than the
  // toolkit's whole default list.
  return runPfile2img(argc, argv, std::getenv("DCMDICTPATH") == nullptr);
}
