/*
 * Turns a request string or ready options into one job and answers with the response as JSON, in a
 * caller's buffer or a string. A request is split into arguments, parsed by Opts::Init and passed
 * on to the overload that takes options, which runs the job and fills the answer. The buffer forms
 * turn exceptions into a response with kConvertException, so that a throwing job still answers its
 * C caller.
 */
#include "converter/wrapper.h"

#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/base/context.h"
#include "converter/base/response.h"
#include "converter/import_export.h"
#include "converter/inner_convert.h"

namespace brevane::docs::converter {
namespace {

std::shared_ptr<pb::ImpExpResponse> RunCommandLineJob(const std::shared_ptr<Opts>& opts) {
  auto ctx = std::make_shared<DocContext>(opts);
  return ImportExport(ctx, OutWay::kCommandLine);
}

// The answer when the job threw. The capture of the job may still be on.
int AnswerException(char* out, int* out_length) {
  ResetRdBuf();
  pb::ImpExpResponse response;
  response.set_ret_code(pb::kConvertException);
  int code = FillResponse(response, out, out_length);
  SetAnswered(true);
  return code;
}

}  // namespace

// The first element takes the place of the program name in argv. There is no quoting: "a  b" gives
// "a" and "b", and a path with a space in it becomes two arguments.
std::vector<std::string> ParseRequest(const char* data, int data_size) {
  std::vector<std::string> arguments = {"doc_convert"};
  if (data == nullptr || data_size <= 0) return arguments;
  std::string_view rest(data, static_cast<size_t>(data_size));
  while (!rest.empty()) {
    size_t space = rest.find(' ');
    std::string_view piece = rest.substr(0, space);
    if (!piece.empty()) arguments.emplace_back(piece);
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return arguments;
}

int ImportExport(char* request, int request_length, char* out, int* out_length) {
  auto opts = std::make_shared<Opts>();
  try {
    std::vector<std::string> arguments = ParseRequest(request, request_length);
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, which must therefore not change until
    // Init has returned. The closing null is not counted in the size passed to Init.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (ErrorRef refused = opts->Init(static_cast<int>(arguments.size()), argv.data())) {
      return FillResponse(*RspRefused(refused.code(), refused->message), out, out_length);
    }
  } catch (...) {
    return AnswerException(out, out_length);
  }
  return ImportExport(opts, out, out_length);
}

int ImportExport(const std::shared_ptr<Opts>& opts, char* out, int* out_length) {
  try {
    int code = FillResponse(*RunCommandLineJob(opts), out, out_length);
    // Set only after the response is filled: if that throws, the handler below still gives the
    // answer. It is also set when the buffer was too small.
    SetAnswered(true);
    return code;
  } catch (...) {
    return AnswerException(out, out_length);
  }
}

// Nothing is caught here, so an exception from the job reaches the caller.
int ImportExport(const std::shared_ptr<Opts>& opts, std::string& out) {
  int code = FillResponse(*RunCommandLineJob(opts), out);
  SetAnswered(true);
  return code;
}

int FillResponse(const pb::ImpExpResponse& response, char* out, int* out_length) {
  if (out == nullptr || out_length == nullptr) return pb::kResponseNullError;
  int32_t code = response.ret_code();
  // `code` is passed by address so that a failure to print can replace the response's own code.
  std::string text = ResponseToJson(response, &code);
  // `out_length` brings the capacity in and takes the needed size out, so the capacity is saved
  // before it is overwritten.
  int capacity = *out_length;
  *out_length = static_cast<int>(text.size());
  // With a capacity of 10 and a text of 25 bytes, the caller gets 25 and an untouched buffer. The
  // negative test comes first because the cast would turn a negative capacity into a huge one.
  if (capacity < 0 || text.size() > static_cast<size_t>(capacity)) {
    return pb::kResponseSizeOverRetError;
  }
  // No terminating null is written; the caller has to go by `out_length`.
  std::memcpy(out, text.data(), text.size());
  return code;
}

int FillResponse(const pb::ImpExpResponse& response, std::string& out) {
  int32_t code = response.ret_code();
  out = ResponseToJson(response, &code);
  return code;
}

}  // namespace brevane::docs::converter

extern "C" int importExport(char* request, int request_length, char* out, int* out_length) {
  return brevane::docs::converter::ImportExport(request, request_length, out, out_length);
}
