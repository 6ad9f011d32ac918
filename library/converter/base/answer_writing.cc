#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "converter/base/answer_internal.h"
#include "converter/base/file.h"
#include "converter/base/response.h"

namespace brevane::docs::converter {

std::atomic<bool> answered{false};
std::atomic<long> answering_thread{0};
std::atomic<bool> end_answer_begun{false};
int32_t answer_code = pb::kW2wExpError;
int answer_signal = 0;
std::atomic<long> answer_writer{0};
std::atomic<int> held_fault{0};
std::atomic<bool> answer_lost{false};
CrashWriter crash_writer;

namespace {

// The thread that holds the frames of the streamed way, or 0: a frame is written whole while it is
// held, so that the frame of a stop or a crash never comes inside another; the end answer keeps it.
std::atomic<long> frame_owner{0};

// The bytes that WriteWhole is writing, and how many of them are out, so that a fault of the
// writing thread itself lets them out whole before it answers; whether they answer the job.
std::atomic<const char*> unfinished_bytes{nullptr};
std::atomic<size_t> unfinished_size{0};
std::atomic<size_t> unfinished_out{0};
std::atomic<bool> unfinished_answers{false};

// Writes to standard output what is not out yet of the bytes that WriteWhole was given. Makes only
// calls that a signal handler may make.
bool WriteRest() {
  const char* bytes = unfinished_bytes;
  const size_t size = unfinished_size;
  while (bytes != nullptr && unfinished_out < size) {
    const size_t out = unfinished_out;
    const size_t count = WriteSome(bytes + out, size - out);
    if (count == 0) return false;
    unfinished_out = out + count;
  }
  return true;
}

// Puts `text` into `out` (anything with Put(char) and Put(std::string_view)), every byte that is
// not part of a well-formed character replaced by U+FFFD, as MakeValidUtf8 does; with `escape`, as
// the characters of a JSON string.
template <typename Out>
void PutText(Out& out, std::string_view text, bool escape) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = lexconv::WellFormedUtf8Length(text.substr(i));
    if (length == 0) {
      out.Put("\xEF\xBF\xBD");
      ++i;
      continue;
    }
    if (length > 1 || !escape) {
      out.Put(text.substr(i, length));
      i += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i++]);
    switch (byte) {
      case '"':
        out.Put("\\\"");
        break;
      case '\\':
        out.Put("\\\\");
        break;
      case '\n':
        out.Put("\\n");
        break;
      case '\r':
        out.Put("\\r");
        break;
      case '\t':
        out.Put("\\t");
        break;
      case '\b':
        out.Put("\\b");
        break;
      case '\f':
        out.Put("\\f");
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          constexpr char kHex[] = "0123456789abcdef";
          const char escaped[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
          out.Put(std::string_view(escaped, sizeof(escaped)));
        } else {
          out.Put(static_cast<char>(byte));
        }
    }
  }
}

// The message of a failure frame made in a signal handler, its characters made whole, and the
// frame's body.
CrashBuffer<kResponseMessageLimit + 4096> frame_message;
CrashBuffer<kResponseMessageLimit + 4096> frame_text;
CrashBuffer<6 * (kResponseMessageLimit + 4096) + 256> frame_body;

// The parts of the streamed way's failure frame (chunk 0 of 0, of the job's kind) that do not
// change, made by AnswerStopSignals from the frame that Response writes, so that a stop or a crash
// writes the same frame without the protobuf library: as JSON, the text before the code, between
// the code and the message, and after the message; as bytes, the fields after the message.
struct FailureFrameForm {
  std::string before_code;
  std::string before_message;
  std::string after_message;
};
FailureFrameForm failure_frame;

size_t VarintSize(uint64_t value) {
  size_t size = 1;
  for (; value >= 0x80; value >>= 7) ++size;
  return size;
}

template <typename Out>
void PutVarint(Out& out, uint64_t value) {
  for (; value >= 0x80; value >>= 7) out.Put(static_cast<char>(value | 0x80));
  out.Put(static_cast<char>(value));
}

// The timing line of the job, as a failure frame's message ends with it.
template <typename Out>
void PutTiming(Out& out) {
  int64_t begin = 0;
  const std::string& begun = stop_answer.time_point_begin;
  std::from_chars(begun.data(), begun.data() + begun.size(), begin);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t elapsed =
      begin == 0 ? 0 : int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000 - begin;
  char digits[20];
  out.Put("@TimePointBegin");
  out.Put(begun);
  out.Put("|");
  out.Put(elapsed < 0 ? std::string_view("-") : std::string_view());
  out.Put(Decimal(static_cast<uint64_t>(elapsed < 0 ? -elapsed : elapsed), digits));
  out.Put("@TimePointEnd");
}

// Writes with `writer` the streamed way's failure frame of `code` whose message is `message`, as
// Response writes it; the calling thread holds the frames, so no frame follows it. Allocates
// nothing, so that a signal handler may call it.
void WriteFailureFrame(int32_t code, std::string_view message, CrashWriter& writer) {
  char digits[20];
  frame_body.Clear();
  if (stop_answer.out_type == OutType::kBytes) {
    frame_text.Clear();
    PutText(frame_text, message, /*escape=*/false);
    const std::string_view text = frame_text.View();
    const uint64_t code_size = 1 + VarintSize(static_cast<uint32_t>(code));
    frame_body.Put('\x0A');
    PutVarint(frame_body, code_size);
    frame_body.Put('\x08');
    PutVarint(frame_body, static_cast<uint32_t>(code));
    const uint64_t message_size = text.empty() ? 0 : 1 + VarintSize(text.size()) + text.size();
    frame_body.Put('\x12');
    PutVarint(frame_body, message_size);
    if (!text.empty()) {
      frame_body.Put('\x0A');
      PutVarint(frame_body, text.size());
      frame_body.Put(text);
    }
  } else {
    frame_body.Put(failure_frame.before_code);
    frame_body.Put(Decimal(static_cast<uint32_t>(code), digits));
    frame_body.Put(failure_frame.before_message);
    PutText(frame_body, message, /*escape=*/true);
  }
  frame_body.Put(failure_frame.after_message);
  WriteFailureFrameBody(writer);
}

}  // namespace

long ThisThread() { return syscall(SYS_gettid); }

size_t WriteSome(const char* bytes, size_t size) {
  // Once a part of the answer is lost, nothing after it could be read as an answer.
  if (answer_lost) return 0;
  for (;;) {
    const ssize_t count = write(STDOUT_FILENO, bytes, size);
    if (count > 0) return static_cast<size_t>(count);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A reader that has gone wakes the wait too, and the next write tells.
      pollfd output{.fd = STDOUT_FILENO, .events = POLLOUT, .revents = 0};
      if (poll(&output, 1, -1) < 0 && errno != EINTR) {
        const timespec moment{.tv_sec = 0, .tv_nsec = 1'000'000};
        nanosleep(&moment, nullptr);
      }
      continue;
    }
    answer_lost = true;
    return 0;
  }
}

void TakeFrames(long self) {
  for (long none = 0; frame_owner != self && !frame_owner.compare_exchange_strong(none, self);
       none = 0) {
    const timespec moment{.tv_sec = 0, .tv_nsec = 1'000'000};
    nanosleep(&moment, nullptr);
  }
}

void LetFramesGo(long self) {
  long held = self;
  frame_owner.compare_exchange_strong(held, 0);
}

int ExitStatus() { return answer_lost ? kAnswerLostStatus : 0; }

bool WriteWhole(std::string_view bytes, bool answers) {
  unfinished_out = 0;
  unfinished_size = bytes.size();
  unfinished_answers = answers;
  unfinished_bytes = bytes.data();
  const bool whole = WriteRest();
  unfinished_bytes = nullptr;
  return whole;
}

void FinishUnfinished() {
  if (unfinished_bytes == nullptr) return;
  const bool whole = WriteRest();
  unfinished_bytes = nullptr;
  if (whole && unfinished_answers) answered = true;
}

void EndWriting() {
  answer_writer = 0;
  if (const int sig = held_fault.exchange(0)) raise(sig);
}

std::string_view Decimal(uint64_t number, char (&digits)[20]) {
  size_t start = sizeof(digits);
  do {
    digits[--start] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return {digits + start, sizeof(digits) - start};
}

std::string_view CapturedView(std::ostringstream& capture, const std::ostream& stream) {
  return stream.rdbuf() == capture.rdbuf() ? capture.view() : std::string_view();
}

void CrashWriter::PutEscaped(std::string_view text) { PutText(*this, text, /*escape=*/true); }

void CrashWriter::Flush() {
  while (done_ < size_) {
    const size_t count = WriteSome(bytes_ + done_, size_ - done_);
    if (count == 0) break;
    done_ += count;
    out_ += count;
  }
  size_ = done_ = 0;
}

void WriteFailureFrameBody(CrashWriter& writer) {
  const std::string_view body = frame_body.View();
  const auto length = static_cast<int32_t>(body.size());
  writer.Put(kFrameMarker);
  writer.Put(std::string_view(reinterpret_cast<const char*>(&length), sizeof(length)));
  writer.Put(body);
  writer.End({});
}

void WriteEndAnswer(int32_t code, std::string_view log,
                    std::initializer_list<std::string_view> words, bool with_errors,
                    CrashWriter& writer) {
  const long self = ThisThread();
  // The frame that another thread writes goes out first, and a fault that comes to that thread
  // meanwhile is its own writing's: this thread writes once it holds the frames.
  if (stop_answer.way == OutWay::kStreamed) TakeFrames(self);
  answer_writer = self;
  if (stop_answer.way == OutWay::kStreamed) {
    frame_message.Clear();
    frame_message.Put(log);
    for (const std::string_view text : words) frame_message.Put(text);
    PutTiming(frame_message);
    WriteFailureFrame(code, frame_message.View(), writer);
    return;
  }
  char digits[20];
  writer.Put("{\"retCode\":");
  writer.Put(Decimal(static_cast<uint32_t>(code), digits));
  writer.Put(",\"retMsg\":\"");
  writer.PutEscaped(log);
  writer.Put("Error:[");
  for (const std::string_view text : words) writer.PutEscaped(text);
  writer.Put("]");
  if (with_errors) writer.PutEscaped(CapturedView(GetImpExpGlobal().cerr_capture, std::cerr));
  writer.End("\"}\n");
}

void PrepareFailureFrame() {
  pb::ChunkResponse chunk =
      ChunkAnswer(pb::kW2wExpError, "M", stop_answer.data_type, /*chunk_index=*/0);
  chunk.mutable_chunk_total()->set_value(0);
  if (stop_answer.out_type == OutType::kBytes) {
    chunk.clear_ret_code();
    chunk.clear_ret_msg();
    ErrorOr<std::vector<char>> bytes = PbToBytes(chunk);
    if (bytes.ok()) failure_frame.after_message.assign(bytes->begin(), bytes->end());
    return;
  }
  ErrorOr<std::string> text = PbToJson(chunk, true, false);
  if (!text.ok()) return;
  const std::string_view body = *text;
  const size_t code = body.find("1031");
  const size_t message = body.find("\"M\"", code);
  if (code == std::string_view::npos || message == std::string_view::npos) return;
  failure_frame = {.before_code = std::string(body.substr(0, code)),
                   .before_message = std::string(body.substr(code + 4, message + 1 - code - 4)),
                   .after_message = std::string(body.substr(message + 2))};
}

void PrepareFixedFailureFrame() {
  const pb::DataType type = stop_answer.data_type;
  if (stop_answer.out_type == OutType::kBytes) {
    // The data type, unless it is the first, which is not written; an index and a total of 0.
    failure_frame = {};
    if (type != pb::kDoc) {
      failure_frame.after_message += '\x18';
      failure_frame.after_message += static_cast<char>(type);
    }
    failure_frame.after_message += std::string_view("\x22\x00\x2A\x00", 4);
    return;
  }
  const std::string_view name = type == pb::kSheet   ? "kSheet"
                                : type == pb::kSlide ? "kSlide"
                                                     : "kDoc";
  failure_frame = {
      .before_code = "{\"dataType\":\"" + std::string(name) + "\",\"chunks\":[],\"retCode\":",
      .before_message = ",\"retMsg\":\"",
      .after_message = "\",\"chunkIndex\":0,\"chunkTotal\":0}"};
}

void AnswerUnstartedJob(StopAnswer answer, std::string_view message) {
  stop_answer = std::move(answer);
  if (stop_answer.way == OutWay::kStreamed) PrepareFixedFailureFrame();
  WriteEndAnswer(pb::kW2wExpError, {}, {message}, /*with_errors=*/false, crash_writer);
  EndWriting();
}

}  // namespace brevane::docs::converter
