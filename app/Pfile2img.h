// One run of pfile2img: from a command line to one output image file.
#pragma once

// Parses the command line, sets up the raw header, reads the optional
// image-data file, builds the requested image header and writes the output
// file. Returns 0 after "Done!", 1 after any refusal (its messages written);
// the output file exists only after a successful run.
int runPfile2img(int argc, char** argv);
