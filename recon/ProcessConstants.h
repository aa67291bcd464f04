// Constants shared by the whole process (the site table, the processor count)
// and a small wrapper around a POSIX thread. Nothing here is changed after
// start-up.
#pragma once

#include <pthread.h>

#include <array>
#include <string_view>

// Rows 1 to 3: institution names that select built-in gradient-warp
// coefficients; 4 to 6: further institution names; 7, 8: station
// identifiers; 9: the suffix of a reconstructed pulse-sequence name.
inline constexpr std::array<std::string_view, 9> siteTable{
#define SITE(row, text) text,
#include "SiteTable.def"
#undef SITE
};
inline constexpr std::string_view OR_SUFFIX = siteTable[8];

// The processor count as the system reports it, 1 when it reports none.
int procsFromReported(int reported);
extern const int numProcs;

// A thread whose body is the derived class's run(). Create it once, then join
// it once; the object must outlive its thread. A failing POSIX call ends the
// process with status 1 after its message.
class Thread {
 public:
  Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Neither joins nor cancels the thread; the attributes are left as they are.
  virtual ~Thread() = default;

  // The thread's body; its result becomes the thread's exit value.
  virtual void* run() = 0;

  void create();
  void join();

 private:
  pthread_t handle_{};
  pthread_attr_t attributes_{};
};

// Start routine of every Thread: runs the Thread the argument points to.
extern "C" void* threadStart(void* thread);
