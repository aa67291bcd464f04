#include "ProcessConstants.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

int procsFromReported(int reported) { return reported == 0 ? 1 : reported; }

const int numProcs = procsFromReported(get_nprocs());

Thread::Thread() {
  const int e = pthread_attr_init(&attributes_);
  if (e != 0) {
    std::cerr << "Thread::Thread: "
              << "Can't init thread attributes! (err = " << e << ")" << std::endl;
    std::perror("System error is");
    std::exit(1);
  }
}

void Thread::create() {
  const int e = pthread_create(&handle_, &attributes_, threadStart, this);
  if (e != 0) {
    std::cerr << "Thread::create: "
              << "Can't create thread! (err = " << e << ")" << std::endl;
    std::exit(1);
  }
}

void Thread::join() {
  const int e = pthread_join(handle_, nullptr);
  if (e != 0) {
    std::cerr << "Thread::join: "
              << "Can't join thread! (err = " << e << ")" << std::endl;
    std::exit(1);
  }
}

extern "C" void* threadStart(void* thread) { return static_cast<Thread*>(thread)->run(); }
