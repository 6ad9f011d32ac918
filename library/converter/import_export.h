/* The C entry point of the conversion engine, exported by libdoc_convert.so. */
#ifndef BREVANE_DOCS_CONVERTER_IMPORT_EXPORT_H_
#define BREVANE_DOCS_CONVERTER_IMPORT_EXPORT_H_

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Runs one job and copies its JSON response, with no line end and no terminating zero, into `out`.
 *
 * `request` holds `request_length` bytes of command-line flags ("--doc_type=0 --cmd_type=1 ..."),
 * separated by single spaces, with no quoting; it need not end in a zero byte. A flag the request
 * does not name takes its default, whatever an earlier call gave it. A malformed request runs no
 * job and answers 1092, saying what is wrong with it; the host goes on.
 *
 * `*out_length` is the capacity of `out` on entry and the length of the response on return.
 * Returns the response's "retCode"; 1078 when `out` is null (the job still runs, `*out_length` is
 * untouched); 1079 when the response does not fit (nothing is copied; call again with a buffer
 * of `*out_length` bytes, which runs the job again); 1090 when the job threw.
 *
 * One call at a time: a job sets process-wide state, including handlers of the fault signals
 * (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU), which from then on answer a
 * fault as a crash on standard output, or not at all once the job has answered, and end the process
 * with status 0 (74 where that answer cannot be written); and it leaves SIGXFSZ ignored, so that a
 * write past a file-size limit fails instead of ending the host.
 */
int importExport(char* request, int request_length, char* out, int* out_length);

#ifdef __cplusplus
}
#endif

#endif
