// Loaded before the C library (LD_PRELOAD), this sends a signal to the process at a chosen moment:
// it counts the calls that open, make, rename, link or remove a file whose path begins with
// SIGNAL_AT_CALL_UNDER, and as the SIGNAL_AT_CALL-th of them begins (counted from 1) it sends
// SIGNAL_AT_CALL_SIGNAL (SIGTERM if unset). A fault is raised on the calling thread, as the fault
// of that call would be; any other signal goes to the process, as a service's stop does, and the
// call waits a moment (SIGNAL_AT_CALL_WAIT_MS, 50 if unset) for the stop to be taken before it
// goes on, or with 0 goes on at once, racing the stop as a job does. With SIGNAL_AT_CALL_TO_THREAD
// set to 1 a stop goes to the calling thread alone (tgkill), as a service that signals the thread
// it sees may, and the call waits for the end of the process, thirty seconds at most, so that the job
// does nothing more once the stop is taken; set to 2 it goes to the thread that takes the stops
// alone (named "stop taker"), and the call waits its moment and goes on. With
// SIGNAL_AT_CALL_COUNT it
// writes the number of such calls to that file as the process exits. Without SIGNAL_AT_CALL_UNDER
// it does nothing. With SIGNAL_AT_CALL_AFTER set to 1 the signal comes as that call returns instead,
// once it has done what it does.
//
// Apart from those, with SIGNAL_AT_OUTPUT=N the write to standard output that would pass its N-th
// byte stops at it, and the next write to standard output faults on its thread: a real fault, by a
// store through address 0, for SIGSEGV (SIGNAL_AT_CALL_SIGNAL), any other signal raised there. So
// the fault comes while part of what is being written is out. With SIGNAL_AT_OUTPUT_LIST=FILE, each
// write to standard output that begins an answer (a line of JSON or a frame) first adds to FILE
// the names in the folder SIGNAL_AT_OUTPUT_FOLDER, one a line, and then a line "--": what a reader
// that acts on the answer as it arrives finds there.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <errno.h>

static int counted;

static int IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP ||
         sig == SIGSYS || sig == SIGABRT || sig == SIGXCPU;
}

static int ChosenSignal(void) {
  const char* name = getenv("SIGNAL_AT_CALL_SIGNAL");
  return name != NULL ? atoi(name) : SIGTERM;
}

// The thread of the process that takes the stops, by its name; 0 where there is none yet.
static long StopTaker(void) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == NULL) return 0;
  long found = 0;
  for (struct dirent* task; found == 0 && (task = readdir(tasks)) != NULL;) {
    if (task->d_name[0] == '.') continue;
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", task->d_name);
    const int file = open(path, O_RDONLY);
    if (file < 0) continue;
    char name[64] = {0};
    const ssize_t length = read(file, name, sizeof name - 1);
    close(file);
    if (length > 0 && strcmp(name, "stop taker\n") == 0) found = atol(task->d_name);
  }
  closedir(tasks);
  return found;
}

static void Send(void) {
  const int sig = ChosenSignal();
  if (IsFault(sig)) {
    raise(sig);
    return;
  }
  const char* to_thread = getenv("SIGNAL_AT_CALL_TO_THREAD");
  if (to_thread != NULL && atoi(to_thread) == 1) {
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig);
    const struct timespec moment = {0, 1000 * 1000};
    for (int waited = 0; waited < 30 * 1000; ++waited) nanosleep(&moment, NULL);
    return;
  }
  if (to_thread != NULL && atoi(to_thread) == 2) {
    // The thread may not wait yet, as the job can begin before it has started.
    long taker = 0;
    const struct timespec moment = {0, 1000 * 1000};
    for (int waited = 0; taker == 0 && waited < 10 * 1000; ++waited) {
      if ((taker = StopTaker()) == 0) nanosleep(&moment, NULL);
    }
    // A test that meant to signal that thread must not pass for want of it.
    if (taker == 0) abort();
    syscall(SYS_tgkill, getpid(), taker, sig);
  } else {
    kill(getpid(), sig);
  }
  const char* wait = getenv("SIGNAL_AT_CALL_WAIT_MS");
  const long milliseconds = wait != NULL ? atol(wait) : 50;
  const struct timespec moment = {milliseconds / 1000, milliseconds % 1000 * 1000 * 1000};
  nanosleep(&moment, NULL);
}

// Counts a call that begins on `path`, and sends the signal now if it is the chosen one and the
// signal is not to come after it; returns whether it is to come after it.
static int Count(const char* path) {
  const char* under = getenv("SIGNAL_AT_CALL_UNDER");
  if (under == NULL || *under == '\0' || path == NULL) return 0;
  if (strncmp(path, under, strlen(under)) != 0) return 0;
  const int call = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
  const char* at = getenv("SIGNAL_AT_CALL");
  if (at == NULL || atoi(at) != call) return 0;
  const char* after = getenv("SIGNAL_AT_CALL_AFTER");
  if (after != NULL && atoi(after) == 1) return 1;
  Send();
  return 0;
}

// Sends the signal as a call returns when Count said so.
static void SendAfter(int after) {
  if (!after) return;
  const int saved = errno;
  Send();
  errno = saved;
}

static int CountTwo(const char* from, const char* to) {
  const char* under = getenv("SIGNAL_AT_CALL_UNDER");
  if (under != NULL && from != NULL && strncmp(from, under, strlen(under)) == 0) return Count(from);
  return Count(to);
}

__attribute__((destructor)) static void WriteCount(void) {
  const char* file = getenv("SIGNAL_AT_CALL_COUNT");
  if (file == NULL || *file == '\0') return;
  FILE* out = fopen(file, "w");
  if (out == NULL) return;
  fprintf(out, "%d\n", __atomic_load_n(&counted, __ATOMIC_SEQ_CST));
  fclose(out);
}

// The C library's own function of `name`, of the pointer type `type`, looked up on its first call;
// the job's threads may make that call at once, so the pointer is kept atomically.
#define REAL(name, type)                                \
  static type found;                                    \
  type real = __atomic_load_n(&found, __ATOMIC_ACQUIRE); \
  if (real == NULL) {                                   \
    real = (type)dlsym(RTLD_NEXT, name);                \
    __atomic_store_n(&found, real, __ATOMIC_RELEASE);   \
  }

typedef int (*Open)(const char*, int, mode_t);
typedef int (*OpenAt)(int, const char*, int, mode_t);
typedef int (*Open2)(const char*, int);
typedef FILE* (*FOpen)(const char*, const char*);
typedef int (*MkDir)(const char*, mode_t);
typedef int (*MkDirAt)(int, const char*, mode_t);
typedef int (*OnePath)(const char*);
typedef int (*OnePathAt)(int, const char*, int);
typedef int (*Template)(char*);
typedef char* (*FolderTemplate)(char*);
typedef int (*TwoPaths)(const char*, const char*);
typedef int (*TwoPathsAt)(int, const char*, int, const char*);
typedef int (*TwoPathsAtFlags)(int, const char*, int, const char*, unsigned);
typedef int (*LinkAt)(int, const char*, int, const char*, int);

static mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

#define OPEN(name)                                        \
  int name(const char* path, int flags, ...) {            \
    va_list arguments;                                    \
    va_start(arguments, flags);                           \
    const mode_t mode = ModeOf(flags, arguments);         \
    va_end(arguments);                                    \
    REAL(#name, Open);                                    \
    const int after = Count(path);                        \
    int result = real(path, flags, mode);                 \
    SendAfter(after);                                     \
    return result;                                        \
  }
OPEN(open)
OPEN(open64)

#define OPENAT(name)                                      \
  int name(int folder, const char* path, int flags, ...) { \
    va_list arguments;                                    \
    va_start(arguments, flags);                           \
    const mode_t mode = ModeOf(flags, arguments);         \
    va_end(arguments);                                    \
    REAL(#name, OpenAt);                                  \
    const int after = Count(path);                        \
    int result = real(folder, path, flags, mode);         \
    SendAfter(after);                                     \
    return result;                                        \
  }
OPENAT(openat)
OPENAT(openat64)

#define OPEN_2(name)                                      \
  int name(const char* path, int flags) {                 \
    REAL(#name, Open2);                                   \
    const int after = Count(path);                        \
    int result = real(path, flags);                       \
    SendAfter(after);                                     \
    return result;                                        \
  }
OPEN_2(__open_2)
OPEN_2(__open64_2)

#define FOPEN(name)                                       \
  FILE* name(const char* path, const char* mode) {        \
    REAL(#name, FOpen);                                   \
    const int after = Count(path);                        \
    FILE* result = real(path, mode);                      \
    SendAfter(after);                                     \
    return result;                                        \
  }
FOPEN(fopen)
FOPEN(fopen64)

#define ONE_PATH(name, type, call, ...)                   \
  int name(__VA_ARGS__) {                                 \
    REAL(#name, type);                                    \
    const int after = Count(path);                        \
    int result = real call;                               \
    SendAfter(after);                                     \
    return result;                                        \
  }
ONE_PATH(mkdir, MkDir, (path, mode), const char* path, mode_t mode)
ONE_PATH(mkdirat, MkDirAt, (folder, path, mode), int folder, const char* path, mode_t mode)
ONE_PATH(unlink, OnePath, (path), const char* path)
ONE_PATH(unlinkat, OnePathAt, (folder, path, flags), int folder, const char* path, int flags)
ONE_PATH(rmdir, OnePath, (path), const char* path)
ONE_PATH(mkstemp, Template, (path), char* path)

char* mkdtemp(char* path) {
  REAL("mkdtemp", FolderTemplate);
  const int after = Count(path);
  char* result = real(path);
  SendAfter(after);
  return result;
}

// A call of two paths, counted by the first where it lies below SIGNAL_AT_CALL_UNDER, else by the
// second.
#define TWO_PATHS(name, type, call, ...)                  \
  int name(__VA_ARGS__) {                                 \
    REAL(#name, type);                                    \
    const int after = CountTwo(from, to);                 \
    int result = real call;                               \
    SendAfter(after);                                     \
    return result;                                        \
  }
TWO_PATHS(rename, TwoPaths, (from, to), const char* from, const char* to)
TWO_PATHS(renameat, TwoPathsAt, (from_folder, from, to_folder, to), int from_folder,
          const char* from, int to_folder, const char* to)
TWO_PATHS(renameat2, TwoPathsAtFlags, (from_folder, from, to_folder, to, flags), int from_folder,
          const char* from, int to_folder, const char* to, unsigned flags)
TWO_PATHS(link, TwoPaths, (from, to), const char* from, const char* to)
TWO_PATHS(linkat, LinkAt, (from_folder, from, to_folder, to, flags), int from_folder,
          const char* from, int to_folder, const char* to, int flags)

int symlink(const char* target, const char* path) {
  REAL("symlink", TwoPaths);
  const int after = Count(path);
  const int result = real(target, path);
  SendAfter(after);
  return result;
}

// SIGNAL_AT_OUTPUT: how many bytes have gone to standard output, and whether the write that cut
// them short (1) or the fault after it (2) has come.
static long output_bytes;
static int output_cut;

typedef ssize_t (*Write)(int, const void*, size_t);

// The entries of a folder as getdents64 gives them.
struct Entry {
  unsigned long long inode;
  long long offset;
  unsigned short size;
  unsigned char type;
  char name[];
};

// SIGNAL_AT_OUTPUT_LIST: adds the names in SIGNAL_AT_OUTPUT_FOLDER to the list, by system calls
// alone, which neither count as the job's calls nor allocate: a crash answer writes from a signal
// handler.
static void ListFolder(const void* bytes, size_t size) {
  const char* list = getenv("SIGNAL_AT_OUTPUT_LIST");
  const char* under = getenv("SIGNAL_AT_OUTPUT_FOLDER");
  if (list == NULL || *list == '\0' || under == NULL || *under == '\0' || size == 0) return;
  static const char kMarker[] = "\r\n#ZU\r\n";
  const char* text = bytes;
  if (text[0] != '{' && (size < sizeof kMarker - 1 || memcmp(text, kMarker, sizeof kMarker - 1))) {
    return;
  }
  const int out = (int)syscall(SYS_openat, AT_FDCWD, list, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                               0600);
  if (out < 0) return;
  const int folder = (int)syscall(SYS_openat, AT_FDCWD, under, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  char buffer[4096];
  for (long got; folder >= 0 && (got = syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0;) {
    for (long offset = 0; offset < got;) {
      const struct Entry* entry = (const struct Entry*)(buffer + offset);
      offset += entry->size;
      if (strcmp(entry->name, ".") == 0 || strcmp(entry->name, "..") == 0) continue;
      syscall(SYS_write, out, entry->name, strlen(entry->name));
      syscall(SYS_write, out, "\n", 1);
    }
  }
  syscall(SYS_write, out, "--\n", 3);
  if (folder >= 0) syscall(SYS_close, folder);
  syscall(SYS_close, out);
}

ssize_t write(int descriptor, const void* bytes, size_t size) {
  REAL("write", Write);
  if (descriptor == STDOUT_FILENO) ListFolder(bytes, size);
  const char* at = getenv("SIGNAL_AT_OUTPUT");
  if (descriptor != STDOUT_FILENO || at == NULL || *at == '\0') return real(descriptor, bytes, size);
  int cut = 1;
  if (__atomic_compare_exchange_n(&output_cut, &cut, 2, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    const int sig = ChosenSignal();
    if (sig == SIGSEGV) {
      *(volatile int*)NULL = 0;
    } else {
      raise(sig);
    }
  }
  const long limit = atol(at);
  const long before = __atomic_load_n(&output_bytes, __ATOMIC_SEQ_CST);
  if (__atomic_load_n(&output_cut, __ATOMIC_SEQ_CST) == 0 && before + (long)size >= limit) {
    size = before < limit ? (size_t)(limit - before) : 1;
    __atomic_store_n(&output_cut, 1, __ATOMIC_SEQ_CST);
  }
  const ssize_t written = real(descriptor, bytes, size);
  if (written > 0) __atomic_add_fetch(&output_bytes, written, __ATOMIC_SEQ_CST);
  return written;
}
