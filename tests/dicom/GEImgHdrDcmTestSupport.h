// Helpers of the image-header rendering tests: the dictionaries they load,
// reading a rendered file back, and the outside readers run over files.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dctagkey.h>

namespace dcmfix {

// The toolkit's standard dictionary (the first file of its default list)
// and our dictionary of GE private elements.
std::string standardDictionary();
std::string privateDictionary();
// The default dictionary of every test process of this program: the
// standard one, then the private elements. Set before the first look-up.
std::string testDictionaryPath();

// The image version codes, ascending, and the first revision of a raw version.
std::vector<int> imageVersions();
float revisionOf(int raw);

// A rendered file read back through the toolkit.
class ParsedDicom {
 public:
  explicit ParsedDicom(const std::string& bytes);
  bool ok() const { return ok_; }
  // An element's value as text (numbers in decimal; text cut at padding),
  // nullopt when the element is missing.
  std::optional<std::string> value(const DcmTagKey& key) const;
  std::optional<std::string> metaValue(const DcmTagKey& key) const;
  // The raw bytes of an OB element, nullopt when it is missing.
  std::optional<std::string> bytes(const DcmTagKey& key) const;
  // Number of items of a sequence (-1 when absent) and the tags of one item
  // with their values.
  int itemCount(const DcmTagKey& seq) const;
  std::vector<std::pair<DcmTagKey, std::string>> itemValues(const DcmTagKey& seq, int item) const;
  // Tags of the top level of the data set.
  std::vector<DcmTagKey> tags() const;

 private:
  mutable DcmFileFormat file_;
  bool ok_ = false;
};

// One run of dcmdump and one of pydicom over all the files: whether each
// reads them without error, with their logs. pydicom also checks that
// (0002,0003) equals (0008,0018) and reports the implementation UID and
// version name of each file.
struct ReaderRun {
  bool ok = false;
  std::string log;
};
ReaderRun dumpAll(const std::vector<std::string>& paths);
ReaderRun pydicomAll(const std::vector<std::string>& paths);

}  // namespace dcmfix
