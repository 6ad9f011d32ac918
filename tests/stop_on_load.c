// Loaded before the C library (LD_PRELOAD), this stops the process while the libraries set
// themselves up: its initialiser sends the process the signal numbered STOP_ON_LOAD, as a service
// may stop a job in its first milliseconds. Without STOP_ON_LOAD it does nothing. With
// STOP_ON_LOAD_LATE_MS, each call of sigwait, how the program takes its stops, waits that many
// milliseconds first, as a thread that a loaded machine runs late does.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

__attribute__((constructor)) static void StopOnLoad(void) {
  const char* number = getenv("STOP_ON_LOAD");
  if (number == NULL || *number == '\0') return;
  // To the process, not to this thread, as another process's stop comes.
  kill(getpid(), atoi(number));
}

typedef int (*SigWait)(const sigset_t*, int*);

int sigwait(const sigset_t* signals, int* sig) {
  const char* late = getenv("STOP_ON_LOAD_LATE_MS");
  if (late != NULL && *late != '\0') {
    const long milliseconds = atol(late);
    const struct timespec moment = {milliseconds / 1000, milliseconds % 1000 * 1000 * 1000};
    nanosleep(&moment, NULL);
  }
  static SigWait real;
  SigWait found = __atomic_load_n(&real, __ATOMIC_ACQUIRE);
  if (found == NULL) {
    found = (SigWait)dlsym(RTLD_NEXT, "sigwait");
    __atomic_store_n(&real, found, __ATOMIC_RELEASE);
  }
  return found(signals, sig);
}
