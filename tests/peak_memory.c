/* peak_memory COMMAND [ARGUMENTS]: runs the command, then writes its peak resident memory in KiB
   to standard error on a line of its own, and exits with its exit status (128 and the signal for
   one that a signal ended). The command starts from this small process, so that its peak is its
   own and not that of a large caller that forked it. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 2;
  fprintf(stderr, "\npeak %ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
