// The answers of a job and the capture of what it prints meanwhile.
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

// The line of the plain way that answers the job: its JSON and a newline. The results are in place
// by then, and the crash answer's take-down takes them back until the job has answered: memory that
// runs out here ends the job there (OutOfMemoryEndsJob), answered with 12 and leaving no result, as
// anywhere else in the job.
std::string AnswerLine(const pb::ImpExpResponse& response);

// One frame of the streamed way: the marker "\r\n#ZU\r\n", the length of the body as a 32-bit
// integer in host order, then the body, as bytes for OutType 2 and JSON otherwise. Writes nothing
// after the marker when the chunk cannot be serialised. A frame goes out whole, after the one that
// another thread writes; the answer of a stop or a crash waits for it.
void Response(const pb::ChunkResponse& chunk, OutType out_type);
// The frame that ends a stream that went well: written as Response writes it, it answers the job
// (SetAnswered), so that nothing that comes after it changes the answer. A fault while it is
// written lets it out whole. A frame that cannot be written whole, in the program, ends the job
// with kAnswerLostStatus, taking down what it made as a stop does.
void AnswerWithFrame(const pb::ChunkResponse& chunk, OutType out_type);
// Writes `line`, the command-line answer, to standard output whole and marks the job answered
// (SetAnswered). A fault while it is written lets it out whole first, and then changes nothing.
// Where the line cannot be written whole, in the program, the job ends with kAnswerLostStatus and
// takes back its results, as a stop does.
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

// The exit status of a job whose answer could not be written whole to standard output: its reader
// went away, or the output failed (a full disk). EX_IOERR, as sysexits.h names it.
inline constexpr int kAnswerLostStatus = 74;
// The status with which the process ends once its job has answered: 0, or kAnswerLostStatus where
// a write of the answer or of a frame failed. May be called from a signal handler.
int ExitStatus();

// Marks the answer of the command-line job as delivered, or, with false, as not yet given. A fault
// after the answer ends the process without a second one. Delivered, it keeps the job's results
// (KeepResults).
void SetAnswered(bool answered);

}  // namespace brevane::docs::converter
