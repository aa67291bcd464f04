#include <cstdlib>

#include "DcmOwnDictionary.h"
#include "Pfile2img.h"

int main(int argc, char** argv) {
  // Without a dictionary list of the user's, the entries this program can
  // use (the standard ones of its attributes and the GE private elements),
  // built in: nothing to find at run time, and far cheaper to load than the
  // toolkit's whole default list.
  if (std::getenv("DCMDICTPATH") == nullptr) dcmUseOwnDictionary();
  return runPfile2img(argc, argv);
}
