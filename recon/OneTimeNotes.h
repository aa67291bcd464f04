// The one-time notes of the raw-header set-up, shared by every ReconSupport
// of the process (not synchronised): counters start at 1, count while not 0
// and act when they reach 3 (the second qualifying header); flags let their
// note out once.
#pragma once

struct OneTimeNotes {
  int kacqCounter = 1;        // stage 1: the kacq-file question
  bool navigatorNote = true;  // stage 1: the navigator-data note
  bool multiPassNote = true;  // stage 2: the multiple-passes note
  int baselineCounter = 1;    // stage 2: the baseline-view warning
};

// The process's one record.
OneTimeNotes& oneTimeNotes();
