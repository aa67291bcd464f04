#include "Pfile2img.h"

int main(int argc, char** argv) { return pfile2imgMain(argc, argv); }
