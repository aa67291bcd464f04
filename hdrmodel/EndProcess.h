// The one way the libraries end the process after a fatal fault.
#pragma once

#include <string_view>

// Writes `line` and a newline to stderr, then `report` as it is to stdout
// (the figures a few faults show), flushes both and ends the process with
// status 1.
[[noreturn]] void endProcess(std::string_view line, std::string_view report = {});
