// Parsing arbitrary bytes as a DICOM file, and writing back what parsed.
#include <cstddef>
#include <cstdint>
#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "DcmFileFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DcmFileFormat file;
  if (dcmLoadStr(bytes, &file) == 0) dcmUnloadFile(&file);
  return 0;
}
