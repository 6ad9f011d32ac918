// Loaded before the C library (LD_PRELOAD), this makes the reads of one file fail with EIO once a
// number of its bytes have been read, as a disk or a network file system may fail midway. The
// file is the one whose path ends in FAILING_READS_FILE; FAILING_READS_AFTER bytes (0 if unset)
// are read before the first failure, and every later read of it fails too.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

static long long bytes_read;

static int IsFailingFile(int fd) {
  const char* name = getenv("FAILING_READS_FILE");
  if (name == NULL || *name == '\0') return 0;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0) return 0;
  path[length] = '\0';
  const size_t name_length = strlen(name);
  return (size_t)length >= name_length && strcmp(path + length - name_length, name) == 0;
}

// Whether this read of `fd` must fail; counts nothing itself.
static int MustFail(int fd) {
  if (!IsFailingFile(fd)) return 0;
  const char* after = getenv("FAILING_READS_AFTER");
  return bytes_read >= (after != NULL ? atoll(after) : 0);
}

static ssize_t Counted(ssize_t result) {
  if (result > 0) bytes_read += result;
  return result;
}

ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*next)(int, void*, size_t);
  if (next == NULL) next = (ssize_t (*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  if (MustFail(fd)) {
    errno = EIO;
    return -1;
  }
  return IsFailingFile(fd) ? Counted(next(fd, buffer, count)) : next(fd, buffer, count);
}

ssize_t readv(int fd, const struct iovec* vectors, int count) {
  static ssize_t (*next)(int, const struct iovec*, int);
  if (next == NULL) next = (ssize_t (*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "readv");
  if (MustFail(fd)) {
    errno = EIO;
    return -1;
  }
  return IsFailingFile(fd) ? Counted(next(fd, vectors, count)) : next(fd, vectors, count);
}
