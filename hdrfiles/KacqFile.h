// Acquisition-description ("kacq") text files.
#pragma once

#include <string>
#include <vector>

// {1 when the file is a kacq file with a "pattern_dimensions" line, else 0;
//  first pattern dimension; second pattern dimension} (UNSET when absent).
std::vector<int> isKacqFile(const std::string& path);
