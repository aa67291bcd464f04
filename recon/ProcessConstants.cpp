#include "ProcessConstants.h"

#include <sys/sysinfo.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "EndProcess.h"

int procsFromReported(int reported) { return reported == 0 ? 1 : reported; }

const int numProcs = procsFromReported(get_nprocs());

Thread::Thread() {
  const int e = pthread_attr_init(&attributes_);
  if (e != 0) {
    const int err = errno;
    endProcess("Thread::Thread: Can't init thread attributes! (err = " + std::to_string(e) + ")\nSystem error is: " +
               std::strerror(err));
  }
}

void Thread::create() {
  const int e = pthread_create(&handle_, &attributes_, threadStart, this);
  if (e != 0) {
    endProcess("Thread::create: Can't create thread! (err = " + std::to_string(e) + ")");
  }
}

void Thread::join() {
  const int e = pthread_join(handle_, nullptr);
  if (e != 0) {
    endProcess("Thread::join: Can't join thread! (err = " + std::to_string(e) + ")");
  }
}

extern "C" void* threadStart(void* thread) { return static_cast<Thread*>(thread)->run(); }
