#include "DcmOwnDictionary.h"

#include <cstdlib>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>

namespace {

struct OwnEntry {
  Uint16 group, element, upperGroup, upperElement;
  DcmDictRangeRestriction groupRange, elementRange;
  DcmEVR vr;
  const char* name;
  int vmMin, vmMax;
  const char* version;
};

constexpr OwnEntry OWN_ENTRIES[] = {
#include "DcmOwnDictionary.inc"
};

}  // namespace

void dcmUseOwnDictionary() {
  // The toolkit reads its list of dictionary files once, when its dictionary
  // is first used: an empty file gives an empty dictionary that counts as
  // loaded, which then receives the entries.
  setenv("DCMDICTPATH", "/dev/null", 1);
  DcmDataDictionary& dict = dcmDataDict.wrlock();
  unsetenv("DCMDICTPATH");
  for (const OwnEntry& e : OWN_ENTRIES) {
    // The strings are the table's own and stay in place.
    auto* entry = new DcmDictEntry(e.group, e.element, e.upperGroup, e.upperElement, DcmVR(e.vr), e.name, e.vmMin,
                                   e.vmMax, e.version, OFFalse, nullptr);
    entry->setGroupRangeRestriction(e.groupRange);
    entry->setElementRangeRestriction(e.elementRange);
    dict.addEntry(entry);
  }
  dcmDataDict.wrunlock();
}
