#include "converter/base/response.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "bedrock/intrinsic/abort.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/encoding.h"
#include "converter/base/file.h"

namespace brevane::docs::converter {
namespace {

constexpr std::string_view kFrameMarker = "\r\n#ZU\r\n";
constexpr int kStackTraceFrames = 20;
constexpr size_t kBase64LineLength = 64;
// Enough for the handler to build and print a response after the thread's own stack overflowed.
constexpr size_t kSignalStackSize = 1 << 20;

std::atomic<bool> answered{false};
std::atomic<bool> in_crash_handler{false};

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// The text with every byte that is not part of a well-formed character replaced by U+FFFD, since
// JSON can carry only characters.
std::string MakeValidUtf8(std::string_view text) {
  if (lexconv::IsValidUtf8(text)) return std::string(text);
  std::string valid;
  valid.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
    std::string_view sequence = text.substr(i, length);
    if (sequence.size() == length && lexconv::IsValidUtf8(sequence)) {
      valid += sequence;
      i += length;
    } else {
      valid += "\xEF\xBF\xBD";
      ++i;
    }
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

// The stack that a crash of this thread is answered on. An alternate signal stack belongs to one
// thread, and every thread that runs a job needs one, or a stack overflow there dies unanswered.
// A thread that has one already (a sanitizer's, which it unmaps itself when the thread ends)
// keeps it; the stack made here is taken down before its memory is freed with the thread.
class SignalStack {
 public:
  SignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    memory_ = std::malloc(kSignalStackSize);
    if (memory_ == nullptr) return;
    stack_t stack{};
    stack.ss_sp = memory_;
    stack.ss_size = kSignalStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
      std::free(memory_);
      memory_ = nullptr;
    }
  }
  ~SignalStack() {
    if (memory_ == nullptr) return;
    // A crash answer ends the process from the handler, on this stack: it is left as it is.
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    if (sigaltstack(&none, nullptr) == 0) std::free(memory_);
  }
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  void* memory_ = nullptr;
};

void InstallCrashHandler(int sig) {
  thread_local const SignalStack stack;
  struct sigaction action{};
  action.sa_handler = CoredumpSignalHandler;
  action.sa_flags = SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void WriteOut(std::string_view text) {
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
}

void WriteAbortReport(const char* expression, const char* function, const char* file,
                      const char* base, int line, std::string_view message) {
  WriteOut(Format("ABORTED expression: {}\n", expression));
  WriteOut(Format(" message: {}\n", message));
  WriteOut(Format(" function: {}\n", function));
  WriteOut(Format(" file: {}:{}\n", file, line));
  WriteOut(Format(" base: {}\n", base));
}

[[noreturn]] void AnswerCrash(int32_t code) {
  WriteOut(ResponseToJson(*RspFail(code, {})));
  answered = true;
  std::exit(0);
}

}  // namespace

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

std::shared_ptr<pb::ImpExpResponse> RspSuccess(const std::shared_ptr<pb::Data>& data) {
  auto response = std::make_shared<pb::ImpExpResponse>();
  response->set_ret_code(pb::kImpExpOk);
  ResetRdBuf();
  std::string captured = GetCoutRdBufContent();
  if (captured.size() > kResponseMessageLimit) {
    response->set_ret_msg(Base64Lines(CutAtCharacter(captured, kResponseMessageLimit)));
  } else {
    response->set_ret_msg(MakeValidUtf8(captured));
  }
  if (data != nullptr) *response->mutable_data() = *data;
  return response;
}

std::shared_ptr<pb::ImpExpResponse> RspFail(int32_t code, std::string_view message) {
  auto response = std::make_shared<pb::ImpExpResponse>();
  response->set_ret_code(code);
  std::string before = GetCoutRdBufContent();
  std::string error_text = message.empty() ? std::string() : Format("Error:[{}]", message);
  std::cout << error_text;
  ResetRdBuf();
  std::string captured = GetCoutRdBufContent();
  std::string text(CutAtCharacter(captured, kResponseMessageLimit));
  // The error says most about the failure, so a long log must not push it out.
  if (text.size() < captured.size() && captured.ends_with(error_text)) {
    text = std::string(CutAtCharacter(before, kResponseMessageLimit)) + error_text;
  }
  text += GetCerrRdBufContent();
  response->set_ret_msg(MakeValidUtf8(text));
  return response;
}

std::string ResponseToJson(const pb::ImpExpResponse& response, int32_t* code) {
  ErrorOr<std::string> text = PbToJson(response, true, false);
  if (text.ok()) return std::move(text).Take();
  if (code != nullptr) *code = text.code();
  return Format("{{\"retCode\": {},\"retMsg\":\"rsp to json err\"}}", text.code());
}

void Response(const pb::ChunkResponse& chunk, OutType out_type) {
  // While the job's own printing is captured, the frames alone reach the real standard output.
  ImpExpGlobal& global = GetImpExpGlobal();
  std::streambuf* out = std::cout.rdbuf();
  if (out == global.cout_capture.rdbuf() && global.saved_cout_buffer != nullptr) {
    out = global.saved_cout_buffer;
  }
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
  out->sputn(frame.data(), static_cast<std::streamsize>(frame.size()));
  out->pubsync();
}

void ResponseFail(const ErrorRef& error, uint64_t chunk_index, uint64_t chunk_total,
                  OutType out_type, pb::DataType data_type) {
  pb::ChunkResponse chunk;
  chunk.mutable_ret_code()->set_value(error.code());
  chunk.mutable_ret_msg()->set_value(MakeValidUtf8(error->message));
  chunk.set_data_type(data_type);
  chunk.mutable_chunk_index()->set_value(static_cast<uint32_t>(chunk_index));
  chunk.mutable_chunk_total()->set_value(static_cast<uint32_t>(chunk_total));
  Response(chunk, out_type);
}

void CatchSignal() {
  InstallCrashHandler(SIGSEGV);
  InstallCrashHandler(SIGABRT);
  intrinsic::SetAbortionHandler(AbortionHandler);
}

void CatchKRVAbortionSignal() {
  InstallCrashHandler(SIGSEGV);
  intrinsic::SetAbortionHandler(KRVAbortionHandler);
}

void SetAnswered(bool value) { answered = value; }

void CoredumpSignalHandler(int sig) {
  // A fault after the answer, or inside this handler, must not print a second one.
  if (answered || in_crash_handler.exchange(true)) _exit(0);
  void* frames[kStackTraceFrames];
  int count = backtrace(frames, kStackTraceFrames);
  char** symbols = backtrace_symbols(frames, count);
  WriteOut(Format("catch signal: {}\n", sig));
  bool in_importer = false;
  for (int i = 0; i < count; ++i) {
    std::string_view line = symbols != nullptr ? symbols[i] : "";
    in_importer = in_importer || line.find("importer") != std::string_view::npos;
    size_t open = line.find('(');
    WriteOut(Format("#{}:{}\n", i, open == std::string_view::npos ? line : line.substr(open)));
  }
  std::free(symbols);
  AnswerCrash(in_importer ? pb::kW2wImpError : pb::kW2wExpError);
}

void AbortionHandler(const char* expression, const char* function, const char* file,
                     const char* base, int line, std::string_view message) {
  WriteAbortReport(expression, function, file, base, line, message);
}

void KRVAbortionHandler(const char* expression, const char* function, const char* file,
                        const char* base, int line, std::string_view message) {
  WriteAbortReport(expression, function, file, base, line, message);
  if (answered || in_crash_handler.exchange(true)) _exit(0);
  AnswerCrash(pb::kKRVAbortError);
}

}  // namespace brevane::docs::converter
