#include "Pfile2img.h"

int main(int argc, char** argv) { return runPfile2img(argc, argv); }
