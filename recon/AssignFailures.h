// The failures of the raw-header set-up (ReconSupport::assign) as one table.
#pragma once

#include <string>

enum class AssignFailure : int {
#define AF(id, stage, prefixed, before, subject, after, fatal) id,
#include "AssignFailures.def"
#undef AF
};

struct AssignFailureRow {
  AssignFailure id;
  int stage;
  bool prefixed;       // the message starts with "ReconSupport::assign: "
  const char* before;  // text before the subject
  bool hasSubject;     // a subject (a path) stands in the message
  const char* after;   // text after it
  bool fatal;          // ends the process instead of refusing
};

inline constexpr AssignFailureRow kAssignFailures[] = {
#define AF(id, stage, prefixed, before, subject, after, fatal) \
  {AssignFailure::id, stage, prefixed != 0, before, subject != 0, after, fatal != 0},
#include "AssignFailures.def"
#undef AF
};

inline constexpr char ASSIGN_PREFIX[] = "ReconSupport::assign: ";

// The message of a failure about `subject`, without the end of line.
std::string assignFailureLine(AssignFailure f, const std::string& subject = "");
// The whole message of a failure about `subject`, end of line included.
std::string assignFailureText(AssignFailure f, const std::string& subject = "");
// Writes the message on the standard error stream; a fatal failure then ends
// the process with status 1, any other returns -1.
int assignFailure(AssignFailure f, const std::string& subject = "");
