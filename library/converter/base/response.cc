#include "converter/base/response.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/memory_reserve.h"
#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/encoding.h"
#include "converter/base/answer_internal.h"
#include "converter/base/file.h"
#include "converter/base/json_writer.h"
#include "converter/base/results_on_crash.h"

namespace brevane::docs::converter {
namespace {

constexpr size_t kBase64LineLength = 64;

// The buffer of the process's own standard output, as the C++ library sets it up.
std::streambuf* const kProcessOutput = std::cout.rdbuf();

// The text with every byte that is not part of a well-formed character replaced by U+FFFD, since
// JSON can carry only characters.
std::string MakeValidUtf8(std::string_view text) {
  if (lexconv::IsValidUtf8(text)) return std::string(text);
  std::string valid;
  valid.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = lexconv::WellFormedUtf8Length(text.substr(i));
    valid += length == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(i, length);
    i += std::max<size_t>(length, 1);
  }
  return valid;
}

// At most `limit` bytes, never splitting a character.
std::string_view CutAtCharacter(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string Base64Lines(std::string_view bytes) {
  std::string encoded = core::crypt::Base64Encode(bytes);
  std::string lines;
  for (size_t i = 0; i < encoded.size(); i += kBase64LineLength) {
    lines += std::string_view(encoded).substr(i, kBase64LineLength);
    lines += '\n';
  }
  return lines;
}

// One frame of the streamed way, as Response writes it.
std::string FrameOf(const pb::ChunkResponse& chunk, OutType out_type) {
  std::string frame(kFrameMarker);
  std::string body;
  bool serialised = true;
  if (out_type == OutType::kBytes) {
    ErrorOr<std::vector<char>> bytes = PbToBytes(chunk);
    serialised = bytes.ok();
    if (serialised) body.assign(bytes->begin(), bytes->end());
  } else {
    ErrorOr<std::string> text = PbToJson(chunk, true, false);
    serialised = text.ok();
    if (serialised) body = std::move(text).Take();
  }
  if (serialised) {
    const int32_t length = static_cast<int32_t>(body.size());
    frame.append(reinterpret_cast<const char*>(&length), sizeof(length));
    frame += body;
  }
  return frame;
}

}  // namespace

std::string_view CutAtLine(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  const std::string_view cut = CutAtCharacter(text, limit);
  const size_t line_end = cut.rfind('\n');
  return line_end == std::string_view::npos ? cut : cut.substr(0, line_end + 1);
}

ImpExpGlobal& GetImpExpGlobal() {
  static ImpExpGlobal* global = new ImpExpGlobal();
  return *global;
}

void RedirectRdbuf() {
  ImpExpGlobal& global = GetImpExpGlobal();
  global.cout_capture.str({});
  global.cout_capture.clear();
  global.cerr_capture.str({});
  global.cerr_capture.clear();
  std::streambuf* cout_buffer = std::cout.rdbuf(global.cout_capture.rdbuf());
  std::streambuf* cerr_buffer = std::cerr.rdbuf(global.cerr_capture.rdbuf());
  // A second redirection without a reset in between must not lose the real buffers.
  if (cout_buffer != global.cout_capture.rdbuf()) global.saved_cout_buffer = cout_buffer;
  if (cerr_buffer != global.cerr_capture.rdbuf()) global.saved_cerr_buffer = cerr_buffer;
  std::cout.clear();
  std::cerr.clear();
}

void ResetRdBuf() {
  ImpExpGlobal& global = GetImpExpGlobal();
  if (global.saved_cout_buffer != nullptr) std::cout.rdbuf(global.saved_cout_buffer);
  if (global.saved_cerr_buffer != nullptr) std::cerr.rdbuf(global.saved_cerr_buffer);
}

std::string GetCoutRdBufContent() { return GetImpExpGlobal().cout_capture.str(); }
std::string GetCerrRdBufContent() { return GetImpExpGlobal().cerr_capture.str(); }

void RewriteCapturedOutput(const std::function<std::string(std::string)>& rewrite) {
  std::ostringstream& capture = GetImpExpGlobal().cout_capture;
  if (std::cout.rdbuf() != capture.rdbuf()) return;
  capture.str(rewrite(capture.str()));
  // What the job prints next follows the rewritten text instead of overwriting it.
  capture.seekp(0, std::ios::end);
}

std::string SuccessMessage(std::string_view printed) {
  if (printed.size() > kResponseMessageLimit) {
    return Base64Lines(CutAtCharacter(printed, kResponseMessageLimit));
  }
  return MakeValidUtf8(printed);
}

std::shared_ptr<pb::ImpExpResponse> RspSuccess(const std::shared_ptr<pb::Data>& data) {
  auto response = std::make_shared<pb::ImpExpResponse>();
  response->set_ret_code(pb::kImpExpOk);
  ResetRdBuf();
  response->set_ret_msg(SuccessMessage(GetCoutRdBufContent()));
  if (data != nullptr) *response->mutable_data() = *data;
  return response;
}

std::shared_ptr<pb::ImpExpResponse> RspFail(int32_t code, std::string_view message) {
  // A job fails most often where memory runs out, and its answer needs some: the room held for it
  // is given back as it does.
  auto [response, error_text] = WithMemoryReserve([&] {
    auto made = std::make_shared<pb::ImpExpResponse>();
    made->set_ret_code(code);
    std::string error = message.empty() ? std::string() : Format("Error:[{}]", message);
    // The error says most about the failure, so a long log must not push it out. The log is read
    // where it lies, as it may be long.
    const std::string_view log = GetImpExpGlobal().cout_capture.view();
    std::string text(log.size() + error.size() <= kResponseMessageLimit
                         ? log
                         : CutAtLine(log, kResponseMessageLimit));
    text += error;
    text += GetImpExpGlobal().cerr_capture.view();
    made->set_ret_msg(MakeValidUtf8(text));
    return std::pair(std::move(made), std::move(error));
  });
  std::cout << error_text;
  ResetRdBuf();
  return response;
}

std::shared_ptr<pb::ImpExpResponse> RspRefused(int32_t code, std::string_view message) {
  auto response = std::make_shared<pb::ImpExpResponse>();
  response->set_ret_code(code);
  response->set_ret_msg(MakeValidUtf8(Format("Error:[{}]", message)));
  return response;
}

std::string ResponseToJson(const pb::ImpExpResponse& response, int32_t* code) {
  // An answer without data, as most are, is written by its fields: protobuf's printer would build
  // the descriptors of the answer's files and a type of it first, which every job paid.
  if (!response.has_data()) {
    std::string text = Format("{{\"retCode\":{},\"retMsg\":", response.ret_code());
    if (AppendJsonString(text, response.ret_msg())) return text + '}';
  }
  ErrorOr<std::string> text = PbToJson(response, true, false);
  if (text.ok()) return std::move(text).Take();
  if (code != nullptr) *code = text.code();
  return Format("{{\"retCode\": {},\"retMsg\":\"rsp to json err\"}}", text.code());
}

std::string AnswerLine(const pb::ImpExpResponse& response) {
  return EndingJobWhereMemoryRunsOut([&] { return ResponseToJson(response) + '\n'; });
}

namespace {

// Writes one frame whole, after any frame that another thread writes; one that `answers` answers
// the job (SetAnswered) once it is out, so that no crash answer follows it.
void WriteFrame(const pb::ChunkResponse& chunk, OutType out_type, bool answers) {
  const std::string frame = FrameOf(chunk, out_type);
  const long self = ThisThread();
  // Once another thread answers a stop or a crash, the job writes no further frame: its answer
  // follows the frame being written, and nothing of the job's work comes after it.
  if (end_answer_begun && answering_thread != self) {
    for (;;) pause();
  }
  TakeFrames(self);
  answer_writer = self;
  // While the job's own printing is captured, the frames alone reach the real standard output.
  ImpExpGlobal& global = GetImpExpGlobal();
  std::streambuf* out = std::cout.rdbuf();
  if (out == global.cout_capture.rdbuf() && global.saved_cout_buffer != nullptr) {
    out = global.saved_cout_buffer;
  }
  bool written = !answer_lost && out->pubsync() == 0;
  // The process's own standard output is written past its buffer, so that a crash knows what of
  // the frame is out.
  if (out == kProcessOutput) {
    written = written && WriteWhole(frame, answers);
  } else {
    written = written &&
              out->sputn(frame.data(), static_cast<std::streamsize>(frame.size())) ==
                  static_cast<std::streamsize>(frame.size()) &&
              out->pubsync() == 0;
  }
  if (answers && written) answered = true;
  // The writing ends before the frames go: the answer of a stop or a crash that waits for them is
  // the one being written from the moment that it takes them, and a fault held meanwhile is taken
  // while they are still this thread's.
  EndWriting();
  // The reader has gone away, or the output fails: no answer of the job can reach its caller. (The
  // SIGPIPE of a write to a reader gone is held on this thread.)
  if (!written && stops_the_job) EndAnswerLost();
  LetFramesGo(self);
}

}  // namespace

void Response(const pb::ChunkResponse& chunk, OutType out_type) {
  WriteFrame(chunk, out_type, /*answers=*/false);
}

void AnswerWithFrame(const pb::ChunkResponse& chunk, OutType out_type) {
  WriteFrame(chunk, out_type, /*answers=*/true);
  SetAnswered(true);
}

void WriteAnswerLine(std::string_view line) {
  std::cout.flush();
  answer_writer = ThisThread();
  bool whole = true;
  if (std::cout.rdbuf() == kProcessOutput) {
    whole = WriteWhole(line, /*answers=*/true);
  } else {
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
  }
  if (whole) answered = true;
  EndWriting();
  if (!whole && stops_the_job) EndAnswerLost();
  SetAnswered(true);
}

pb::ChunkResponse ChunkAnswer(int32_t code, const std::string& message, pb::DataType data_type,
                              uint64_t chunk_index) {
  pb::ChunkResponse chunk;
  chunk.mutable_ret_code()->set_value(code);
  chunk.mutable_ret_msg()->set_value(message);
  chunk.set_data_type(data_type);
  chunk.mutable_chunk_index()->set_value(static_cast<uint32_t>(chunk_index));
  return chunk;
}

namespace {

pb::ChunkResponse FailureChunk(const ErrorRef& error, uint64_t chunk_index, uint64_t chunk_total,
                               pb::DataType data_type) {
  pb::ChunkResponse chunk =
      ChunkAnswer(error.code(), MakeValidUtf8(error->message), data_type, chunk_index);
  chunk.mutable_chunk_total()->set_value(static_cast<uint32_t>(chunk_total));
  return chunk;
}

}  // namespace

void ResponseFail(const ErrorRef& error, uint64_t chunk_index, uint64_t chunk_total,
                  OutType out_type, pb::DataType data_type) {
  Response(FailureChunk(error, chunk_index, chunk_total, data_type), out_type);
}

void AnswerWithFailureFrame(const ErrorRef& error, OutType out_type, pb::DataType data_type) {
  AnswerWithFrame(FailureChunk(error, 0, 0, data_type), out_type);
}

void SetAnswered(bool value) {
  answered = value;
  if (value) KeepResults();
}

}  // namespace brevane::docs::converter
