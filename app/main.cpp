#include <cstdlib>
#include <string>

#include <dcmtk/config/osconfig.h>

#include "Pfile2img.h"

int main(int argc, char** argv) {
  // Without a dictionary path of the user's, the toolkit's standard
  // dictionary and the GE private elements this build comes with.
  if (std::getenv("DCMDICTPATH") == nullptr) {
    const std::string defaults = DCM_DICT_DEFAULT_PATH;
    const std::string path = defaults.substr(0, defaults.find(':')) + ":" + PF_PRIVATE_DICTIONARY;
    setenv("DCMDICTPATH", path.c_str(), 0);
  }
  return runPfile2img(argc, argv);
}
