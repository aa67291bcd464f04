#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "DcmOwnDictionary.h"
#include "Pfile2img.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // A run holds a few buffers of 32 KB and more one after another (the raw
  // header, its sections, the image data, the output): each in a mapping of
  // its own, given back when it is released. (By default the C library
  // raises this threshold at the first such release and keeps the later
  // buffers in the heap, which then holds the sum of them.)
  mallopt(M_MMAP_THRESHOLD, 32 * 1024);
#endif
  // Without a dictionary list of the user's, the entries this program can
  // use (the standard ones of its attributes and the GE private elements),
  // built in: nothing to find at run time, and far cheaper to load than the
  // toolkit's whole default list.
  if (std::getenv("DCMDICTPATH") == nullptr) dcmUseOwnDictionary();
  return runPfile2img(argc, argv);
}
