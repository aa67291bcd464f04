#include "EndProcess.h"

#include <cstdlib>
#include <iostream>

void endProcess(std::string_view line, std::string_view report) {
  std::cerr << line << std::endl;
  std::cout << report << std::flush;
  std::exit(1);
}
