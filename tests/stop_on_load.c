// Loaded before the C library (LD_PRELOAD), this stops the process while the libraries set
// themselves up: its initialiser sends the process the signal numbered STOP_ON_LOAD, as a service
// may stop a job in its first milliseconds. Without STOP_ON_LOAD it does nothing.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void StopOnLoad(void) {
  const char* number = getenv("STOP_ON_LOAD");
  if (number == NULL || *number == '\0') return;
  // To the process, not to this thread, as another process's stop comes.
  kill(getpid(), atoi(number));
}
