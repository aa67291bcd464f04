// The data dictionary of the programs that render image headers: exactly
// the entries the rendering and the DICOM file functions can look up (the
// standard entries of their tags and the GE private elements), taken at
// build time from the toolkit's standard dictionary and gems-private.dic.
#pragma once

// Makes the toolkit's global dictionary hold only those entries. Call it
// before anything uses the toolkit's dictionary, and only when the user has
// not chosen dictionaries with DCMDICTPATH: it replaces the toolkit's default
// list, whose loading costs far more than the rendering itself.
void dcmUseOwnDictionary();
