// The answers of a job, the capture of what it prints meanwhile, and the crash handlers that still
// answer when the process faults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// How much of the captured standard output a response carries.
inline constexpr size_t kResponseMessageLimit = 2048;

// The process-wide capture of standard output and standard error.
struct ImpExpGlobal {
  std::ostringstream cout_capture;
  std::ostringstream cerr_capture;
  std::streambuf* saved_cout_buffer = nullptr;
  std::streambuf* saved_cerr_buffer = nullptr;
};

// Created on the first call, safely under concurrent first calls, and never destroyed.
ImpExpGlobal& GetImpExpGlobal();

// Points std::cout and std::cerr at fresh, empty captures.
void RedirectRdbuf();
// Gives the streams their own buffers back; the captured texts stay. May be called at any time.
void ResetRdBuf();
std::string GetCoutRdBufContent();
std::string GetCerrRdBufContent();
// Replaces what standard output has captured so far with what `rewrite` makes of it; nothing when
// standard output is not being captured.
void RewriteCapturedOutput(const std::function<std::string(std::string)>& rewrite);

// The message of a success that printed `printed`: that text, and when it is longer than
// kResponseMessageLimit, the Base64 text of its first bytes, cut at a character boundary, in lines.
std::string SuccessMessage(std::string_view printed);
// Code 0, carrying a copy of `data` when it is not null. Ends the capture; the message is the
// SuccessMessage of the captured standard output.
std::shared_ptr<pb::ImpExpResponse> RspSuccess(const std::shared_ptr<pb::Data>& data);
// Prints "Error:[message]" when the message is not empty, then ends the capture. The response's
// message is the captured standard output cut at kResponseMessageLimit (at a character boundary),
// then that error text when the cut lost it, then all of standard error.
std::shared_ptr<pb::ImpExpResponse> RspFail(int32_t code, std::string_view message);

// The failure of a job refused before it ran, with nothing captured: its message is
// "Error:[message]".
std::shared_ptr<pb::ImpExpResponse> RspRefused(int32_t code, std::string_view message);

// The JSON of a response, as the program prints it: defaults printed, lowerCamelCase names. When
// the response cannot be printed, a fixed object with "retCode" 1000 and "retMsg" "rsp to json
// err", and `code` (if given) becomes 1000.
std::string ResponseToJson(const pb::ImpExpResponse& response, int32_t* code = nullptr);

// One frame of the streamed way: the marker "\r\n#ZU\r\n", the length of the body as a 32-bit
// integer in host order, then the body, as bytes for OutType 2 and JSON otherwise. Writes nothing
// after the marker when the chunk cannot be serialised. A frame goes out whole, after the one that
// another thread writes; the answer of a stop or a crash waits for it.
void Response(const pb::ChunkResponse& chunk, OutType out_type);
// The frame that ends a stream that went well: written as Response writes it, it answers the job
// (SetAnswered), so that nothing that comes after it changes the answer. A fault while it is
// written lets it out whole.
void AnswerWithFrame(const pb::ChunkResponse& chunk, OutType out_type);
// Writes `line`, the command-line answer, to standard output whole and marks the job answered
// (SetAnswered). A fault while it is written lets it out whole first, and then changes nothing.
void WriteAnswerLine(std::string_view line);
// A chunk answer with what every one carries: its code, message, kind and index.
pb::ChunkResponse ChunkAnswer(int32_t code, const std::string& message, pb::DataType data_type,
                              uint64_t chunk_index);
void ResponseFail(const ErrorRef& error, uint64_t chunk_index, uint64_t chunk_total,
                  OutType out_type, pb::DataType data_type);
// The frame that ends a stream that failed: the failure frame of `error`, chunk 0 of 0, which
// answers the job as AnswerWithFrame's does, so that a fault while or after it is written adds no
// second answer.
void AnswerWithFailureFrame(const ErrorRef& error, OutType out_type, pb::DataType data_type);

// A fault (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) and the end of a CPU time
// limit (SIGXCPU) answer with one failure response, 1030 when the stack passes through an importer
// and 1031 otherwise, and exit with status 0; a failed check first prints its report. In the
// streamed way (AnswerStopSignals) the answer is the stream's last frame, a failure of chunk 0 of 0
// whose message ends with the timing line, as a stopped job's does. A fault of the
// thread that has claimed the job's answer (ClaimAnswer) before it gave it is answered alike. An
// answer or a frame that is being written when a fault comes goes out whole first, however slowly
// its reader reads: a signal sent from outside waits for its end, and a fault of the writing thread
// itself writes the rest; an answer so given stands. The handler runs on a stack of its own, so
// that a stack overflow is answered too. SIGXFSZ is ignored, so that a write past a file-size limit
// fails as a write does, with EFBIG.
void CatchSignal();
[[noreturn]] void CoredumpSignalHandler(int sig);
void AbortionHandler(const char* expression, const char* function, const char* file,
                     const char* base, int line, std::string_view message);
// The alternative in which a failed check answers 1032 at once; SIGSEGV as above.
void CatchKRVAbortionSignal();
[[noreturn]] void KRVAbortionHandler(const char* expression, const char* function, const char* file,
                                     const char* base, int line, std::string_view message);

// Marks the answer of the command-line job as delivered, or, with false, as not yet given. A fault
// after the answer ends the process without a second one. Delivered, it keeps the job's results
// (KeepResults).
void SetAnswered(bool answered);

// Has `step` run once the job's answer is given (KeepResults), not before: what a job that
// succeeded keeps stays until then a crash's to remove, as the crash answers that the job failed.
void OnceAnswered(std::function<void()> step);

// How many results a crash answer can take back at once.
inline constexpr size_t kTakenBackLimit = 4;
// Has a crash answer that comes before the job's answer is given take back the result that the job
// puts in place at `path`: the file that was there, kept until then under the name `kept` (a hard
// link), goes back in its place; with `kept` empty, where no file was there, the result is removed.
// Returns false, registering nothing, when kTakenBackLimit results are registered already.
bool TakeBackOnCrash(std::string path, std::string kept);
// Forgets the take-back of the result at `path`: a crash leaves what is there.
void ForgetTakeBack(std::string_view path);
// Takes back now, as a crash would, every result registered and not yet kept.
void TakeBackResults();
// The job's answer is given: its results stay, each file kept for a take-back is removed, and the
// steps of OnceAnswered run.
void KeepResults();

// How a stopped job answers 1093: in the command-line way as one line of JSON; in the streamed way
// as a failed job's last frame, chunk 0 of 0 of `data_type` in the form of `out_type`, whose
// message ends with the timing line of a job begun at `time_point_begin` (milliseconds, as the
// options hold it).
struct StopAnswer {
  OutWay way = OutWay::kCommandLine;
  OutType out_type = OutType::kJson;
  pb::DataType data_type = pb::kDoc;
  std::string time_point_begin;
};

// Keeps the signals that stop a job (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, the user signals,
// the timers' SIGALRM, SIGVTALRM and SIGPROF, SIGIO and SIGPWR) from the calling thread
// until AnswerStopSignals takes them, so that a stop that comes while the program starts waits for
// the job to answer it; one that comes before a job is set up, as a malformed command line answers,
// is dropped with the process. For the program alone, as it starts: it runs before any
// initialiser, the C and C++ libraries' included, so it does only what a signal handler may.
void HoldStopSignals();

// From now on those signals stop the job: its programs are killed, its work folders
// and drafts removed, and it answers as `answer` says, after any frame being written; the process
// then exits with status 0. So does a frame that finds its reader gone, with SIGPIPE. A stop that
// comes once the job has claimed its answer (ClaimAnswer), or while a crash is answered, changes
// nothing. The signals are taken by a thread of their own, so this must be called before the
// process starts any other thread. For the program alone: a host keeps its own signals.
void AnswerStopSignals(StopAnswer answer);

// Claims the answer of the job for the calling thread, before its results take their place, so
// that a stop no longer comes between. Returns at once when the signals do not stop the job, and
// never while a stop is being answered, which ends the process.
void ClaimAnswer();

// How many files a crash answer can remove.
inline constexpr size_t kRemovedOnCrashLimit = 4;
// Has a crash answer remove the file at `path`, whose text its caller keeps valid until
// KeepOnCrash: what a job has begun to write and not put in place. A file beyond
// kRemovedOnCrashLimit is left.
void RemoveOnCrash(const char* path);
void KeepOnCrash(const char* path);

}  // namespace brevane::docs::converter
