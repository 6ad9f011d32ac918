/* Runs each argument as one request through importExport, with a buffer of the size that the
 * first call asks for, and prints "code length response" per request. With --short, the buffer of
 * the first request is one byte short instead. With --once, each request runs once, into a buffer
 * of 16 MiB: a second run may answer at another length, as its timings differ. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "import_export.h"

int main(int argc, char** argv) {
  int first = 1;
  int short_buffer = argc > 1 && strcmp(argv[1], "--short") == 0;
  int once = argc > 1 && strcmp(argv[1], "--once") == 0;
  if (short_buffer || once) first = 2;
  if (once) {
    const int capacity = 16 << 20;
    char* out = malloc((size_t)capacity + 1);
    for (int i = first; i < argc; ++i) {
      int length = capacity;
      int code = importExport(argv[i], (int)strlen(argv[i]), out, &length);
      if (code == 1079) length = 0;
      out[length] = '\0';
      printf("%d %d %s\n", code, length, out);
    }
    free(out);
    return 0;
  }
  for (int i = first; i < argc; ++i) {
    int length = 0;
    char probe[1];
    int code = importExport(argv[i], (int)strlen(argv[i]), probe, &length);
    if (code != 1079 && length != 0) {
      printf("unexpected %d\n", code);
      return 1;
    }
    int needed = length;
    if (short_buffer && i == first) length = needed - 1;
    char* out = malloc((size_t)needed + 1);
    memset(out, '#', (size_t)needed + 1);
    code = importExport(argv[i], (int)strlen(argv[i]), out, &length);
    if (out[needed] != '#') {
      printf("overrun\n");
      return 1;
    }
    /* The answer is the `length` bytes written: a second run may answer shorter than the first,
     * as its timings differ, and what follows is the caller's fill. */
    if (code != 1079 && length >= 0 && length < needed) {
      out[length] = '\0';
    } else {
      out[needed] = '\0';
    }
    if (code == 1079) {
      int untouched = 1;
      for (int j = 0; j < needed; ++j) untouched = untouched && out[j] == '#';
      printf("%d %d %s\n", code, length, untouched ? "untouched" : "touched");
    } else {
      printf("%d %d %s\n", code, length, out);
    }
    free(out);
  }
  return 0;
}
