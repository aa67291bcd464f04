// One run of pfile2img: from a command line to one output image file.
#pragma once

// Parses the command line, sets up the raw header, reads the optional
// image-data file, builds the requested image header and writes the output
// file. Returns 0 after "Done!", 1 after any refusal (its messages written);
// the output file exists only after a successful run. With ownDictionary, a
// DICOM run first adds the program's built-in entries to the toolkit's
// dictionary (dcmUseOwnDictionary), which must not have been used yet.
int runPfile2img(int argc, char** argv, bool ownDictionary = false);

// The program: the process's set-up (allocation of large buffers), then one
// run, with the built-in dictionary entries when DCMDICTPATH is not set.
// The program's main is this alone, so that a test can run it in a fresh
// child process of its own without starting the program anew.
int pfile2imgMain(int argc, char** argv);
