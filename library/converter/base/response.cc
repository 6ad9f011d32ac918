#include "converter/base/response.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bedrock/intrinsic/abort.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/encoding.h"
#include "converter/base/file.h"
#include "converter/base/json_writer.h"

namespace brevane::docs::converter {
namespace {

constexpr std::string_view kFrameMarker = "\r\n#ZU\r\n";
constexpr int kStackTraceFrames = 20;
constexpr size_t kBase64LineLength = 64;
// Enough for the handler to build and print a response after the thread's own stack overflowed.
constexpr size_t kSignalStackSize = 1 << 20;

std::atomic<bool> answered{false};
// The thread that is answering a crash, or 0.
std::atomic<long> crash_thread{0};
// The files that a crash answer removes, each set by RemoveOnCrash; null where free.
std::atomic<const char*> removed_on_crash[kRemovedOnCrashLimit];

// The results that a crash answer takes back (TakeBackOnCrash), and what was there before each; the
// texts are owned by `taken_back_texts`, under `taken_back_mutex`.
struct TakenBack {
  std::atomic<const char*> path{nullptr};
  std::atomic<const char*> kept{nullptr};
};
TakenBack taken_back[kTakenBackLimit];
std::mutex taken_back_mutex;
std::vector<std::unique_ptr<std::string>>* taken_back_texts = nullptr;
// What runs once the job's answer is given.
std::vector<std::function<void()>>* once_answered = nullptr;

// Puts back each result's earlier file, or removes a result where none was, with calls that a
// signal handler may make.
void TakeBackOnCrashNow() {
  for (TakenBack& result : taken_back) {
    const char* path = result.path.exchange(nullptr);
    const char* kept = result.kept.exchange(nullptr);
    if (path == nullptr) continue;
    if (kept == nullptr) {
      unlink(path);
      continue;
    }
    rename(kept, path);
    // Where the result never took its place, both names are the one file, which rename leaves.
    unlink(kept);
  }
}

// Removes the files kept for a take-back, once the job has answered and its results stay.
void RemoveKeptOnCrash() {
  for (TakenBack& result : taken_back) {
    if (const char* kept = result.kept.load(); kept != nullptr) unlink(kept);
  }
}

// Removes the files of RemoveOnCrash and takes back the results, as a crash answer ends the
// process.
void RemoveFilesOnCrash() {
  for (const std::atomic<const char*>& path : removed_on_crash) {
    if (const char* name = path.load(); name != nullptr) unlink(name);
  }
  TakeBackOnCrashNow();
}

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

// The log `text` cut to at most `limit` bytes after its last whole line that fits, so that no
// line, or the colour escape that ends it, is left half; a log of one long line is cut at a
// character.
std::string_view CutAtLine(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  const std::string_view cut = CutAtCharacter(text, limit);
  const size_t line_end = cut.rfind('\n');
  return line_end == std::string_view::npos ? cut : cut.substr(0, line_end + 1);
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

// The signals that end the job as a crash: faults of its own code (a bad address, an object that
// is not there, a division by zero, an invalid or trapping instruction, a refused system call), an
// abort, and the end of the CPU time that a limit (RLIMIT_CPU) gives it.
constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                                 SIGILL,  SIGTRAP, SIGSYS, SIGXCPU};

void OnFaultSignal(int sig, siginfo_t* info, void* context);

void InstallCrashHandler(int sig) {
  thread_local const SignalStack stack;
  struct sigaction action{};
  action.sa_sigaction = OnFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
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

// The crash answer is written from a signal handler, which may have interrupted the allocator or
// a stream holding its lock. So it allocates nothing and takes no lock: everything it needs is made
// by CatchSignal, it reads the captured texts in place, escapes them itself and writes with
// write(2). The frames come through a pipe, into which backtrace_symbols_fd writes them without
// allocating.
int frame_pipe[2] = {-1, -1};

// The buffer of the process's own standard output, as the C++ library sets it up.
std::streambuf* const kProcessOutput = std::cout.rdbuf();

// The decimal digits of `number`, written at the end of `digits`.
std::string_view Decimal(uint64_t number, char (&digits)[20]) {
  size_t start = sizeof(digits);
  do {
    digits[--start] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return {digits + start, sizeof(digits) - start};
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

// Collects bytes and writes them to standard output when full and at the end. A fault of the
// writing thread midway may call Flush again, from its own handler, to let out the rest of what is
// collected: that rest ends at a whole character or escape, as a text that fits is never parted
// between two writes.
class CrashWriter {
 public:
  void Put(char byte) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (size_ == sizeof(bytes_)) Flush();
    bytes_[size_++] = byte;
  }
  void Put(std::string_view text) {
    if (text.size() <= sizeof(bytes_) && sizeof(bytes_) - size_ < text.size()) Flush();
    for (const char byte : text) Put(byte);
  }
  // `text` as the characters of a JSON string.
  void PutEscaped(std::string_view text) { PutText(*this, text, /*escape=*/true); }
  // Puts the last of an answer, and writes it all.
  void End(std::string_view last) {
    Put(last);
    ended_ = true;
    Flush();
  }
  void Flush() {
    while (done_ < size_) {
      const ssize_t count = write(STDOUT_FILENO, bytes_ + done_, size_ - done_);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done_ += static_cast<size_t>(count);
      out_ += static_cast<size_t>(count);
    }
    size_ = done_ = 0;
  }
  // Drops the first `count` bytes put: those that another writer has let out already.
  void Skip(size_t count) { skip_ = count; }
  // How many bytes reached standard output.
  size_t Out() const { return out_; }
  // Whether the last of the answer has been put.
  bool Ended() const { return ended_; }

 private:
  char bytes_[4096];
  size_t size_ = 0;
  size_t done_ = 0;
  size_t out_ = 0;
  size_t skip_ = 0;
  bool ended_ = false;
};

// The text of a crash answer's message, kept as RspFail keeps it: at most kResponseMessageLimit
// bytes of what the job printed, then the trace, cut at a character.
class CrashMessage {
 public:
  void Append(std::string_view text) {
    const size_t count = std::min(text.size(), sizeof(bytes_) - size_);
    std::memcpy(bytes_ + size_, text.data(), count);
    size_ += count;
  }
  std::string_view Text() const {
    return CutAtLine(std::string_view(bytes_, size_), kResponseMessageLimit);
  }

 private:
  // One byte past the limit shows whether the cut falls inside a character.
  char bytes_[kResponseMessageLimit + 1];
  size_t size_ = 0;
};

CrashMessage crash_message;
CrashWriter crash_writer;
// What backtrace_symbols_fd wrote: a line for each frame.
char frame_lines[1 << 16];

// What the job printed so far while its standard output is captured; nothing otherwise.
std::string_view CapturedView(std::ostringstream& capture, const std::ostream& stream) {
  return stream.rdbuf() == capture.rdbuf() ? capture.view() : std::string_view();
}

// What a crash answer says after the log and the frames, as a failure's "Error:[...]" text: fixed
// words and the signal's number, so that nothing is made for them while the handler runs. They are
// kept past the limit of the log, as RspFail keeps a failure's text.
constexpr std::string_view kCrashed = "the program crashed on signal ";
constexpr std::string_view kOutOfTime =
    "the job used up the CPU time that a limit gives it (signal ";
constexpr std::string_view kInImporter = " while importing the source";
constexpr std::string_view kCrashWhere = "; the lines above show where";
constexpr std::string_view kCheckFailed =
    "a check of the program failed; the lines above say which";

// Set by AnswerStopSignals.
std::atomic<bool> stops_the_job{false};
StopAnswer stop_answer;

// The thread that holds the frames of the streamed way, or 0: a frame is written whole while it is
// held, so that the frame of a stop or a crash never comes inside another; the end answer keeps it.
std::atomic<long> frame_owner{0};

long ThisThread() { return syscall(SYS_gettid); }

// Takes the frames for the calling thread, once the thread that holds them lets them go: a frame
// of another thread goes out whole first, however slowly its reader reads. Only a stop or a crash
// contends with the job's frames, so it waits by sleeping, as a signal handler may.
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

// The thread that writes an answer to standard output (the job's line, a frame, or the answer of a
// stop or a crash), or 0. A fault signal that reaches it from outside meanwhile (kill, raise, the
// end of the CPU time) waits until the answer is out, so that no answer is cut: it is held here
// and taken as the writing ends.
std::atomic<long> answer_writer{0};
std::atomic<int> held_fault{0};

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
    const ssize_t count = write(STDOUT_FILENO, bytes + out, size - out);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    unfinished_out = out + static_cast<size_t>(count);
  }
  return true;
}

// Writes `bytes` to standard output whole, unless the reader has gone (errno tells).
bool WriteWhole(std::string_view bytes, bool answers) {
  unfinished_out = 0;
  unfinished_size = bytes.size();
  unfinished_answers = answers;
  unfinished_bytes = bytes.data();
  const bool whole = WriteRest();
  unfinished_bytes = nullptr;
  return whole;
}

// Lets out the rest of what the calling thread was writing when it faulted; a job's answer so let
// out has answered the job.
void FinishUnfinished() {
  if (unfinished_bytes == nullptr) return;
  WriteRest();
  unfinished_bytes = nullptr;
  if (unfinished_answers) answered = true;
}

// Ends the writing of an answer by the calling thread, and takes a fault signal held meanwhile.
void EndWriting() {
  answer_writer = 0;
  if (const int sig = held_fault.exchange(0)) raise(sig);
}

// A fixed buffer for text that an answer made in a signal handler builds before it writes it;
// what passes its end is dropped.
template <size_t kCapacity>
class CrashBuffer {
 public:
  void Put(char byte) {
    if (size_ < kCapacity) bytes_[size_++] = byte;
  }
  void Put(std::string_view text) {
    for (const char byte : text) Put(byte);
  }
  void Clear() { size_ = 0; }
  std::string_view View() const { return {bytes_, size_}; }

 private:
  char bytes_[kCapacity];
  size_t size_ = 0;
};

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

// Writes with `writer` the failure frame whose body frame_body holds.
void WriteFailureFrameBody(CrashWriter& writer) {
  const std::string_view body = frame_body.View();
  const auto length = static_cast<int32_t>(body.size());
  writer.Put(kFrameMarker);
  writer.Put(std::string_view(reinterpret_cast<const char*>(&length), sizeof(length)));
  writer.Put(body);
  writer.End({});
}

// Writes with `writer` the streamed way's failure frame of `code` whose message is `message`, as
// Response writes it, once the frame that another thread writes is out; no frame follows it.
// Allocates nothing, so that a signal handler may call it.
void WriteFailureFrame(int32_t code, std::string_view message, CrashWriter& writer) {
  TakeFrames(ThisThread());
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

// Writes the answer of a job that ends in a signal handler: in the command-line way one line of
// JSON of `code` whose message is `log`, "Error:[", `words` and "]", then what the job wrote to
// standard error when `with_errors`; in the streamed way the failure frame of `code` whose message
// is `log`, `words` and the timing line, as the message of every failure frame ends with it. A
// fault signal sent meanwhile waits for the end of the answer, which ends the process.
void WriteEndAnswer(int32_t code, std::string_view log,
                    std::initializer_list<std::string_view> words, bool with_errors,
                    CrashWriter& writer) {
  answer_writer = ThisThread();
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

// Takes down what the job made and takes back its results, as a crash answer ends the process.
void TakeDownWhatTheJobMade() {
  RemoveFilesOnCrash();
  nio::TakeDownForCrash();
}

// Answers with `code`, the message so far and then `words`, and ends the process. What the job
// made goes first, as a stop's does, so that a reader that acts on the answer as it arrives finds
// dst_path and the job's folders as they were; and again once the answer is out, for what the
// job's other threads, which run on, have made meanwhile.
[[noreturn]] void AnswerCrash(int32_t code, std::initializer_list<std::string_view> words) {
  TakeDownWhatTheJobMade();
  WriteEndAnswer(code, crash_message.Text(), words, /*with_errors=*/true, crash_writer);
  answered = true;
  TakeDownWhatTheJobMade();
  _exit(0);
}

// The code of the crash answer being made, for a plain answer that a fault in making it leaves to.
int32_t answer_code = pb::kW2wExpError;
int answer_signal = 0;
std::atomic<bool> answering_plainly{false};
// Whether a crash answer has begun; the thread that answers may have claimed the job's answer
// before it faulted.
std::atomic<bool> crash_answer_begun{false};

// Ends the answer that crash_writer has begun to let out: the rest of what it holds goes out, and
// then the rest of the frame, or fixed words that end the line. The line's message may then say
// a part of its words twice, but the reader gets one whole answer.
void FinishCutAnswer() {
  crash_writer.Flush();
  CrashWriter rest;
  if (stop_answer.way == OutWay::kStreamed) {
    rest.Skip(crash_writer.Out());
    WriteFailureFrameBody(rest);
    return;
  }
  if (crash_writer.Ended()) return;
  char digits[20];
  rest.Put("Error:[");
  rest.Put(kCrashed);
  rest.Put(Decimal(static_cast<unsigned>(answer_signal), digits));
  rest.End("]\"}\n");
}

// Answers a crash whose answer faulted, as it does when the stack that the trace walks is broken
// or when what the job made cannot all be taken down: with the message as far as it came and fixed
// words only, or, where a part of the first answer is out, by ending that one. What the job made
// goes only after it, so that a take-down that faults again ends the process answered.
[[noreturn]] void AnswerCrashPlainly() {
  answering_plainly = true;
  if (crash_writer.Out() > 0) {
    FinishCutAnswer();
  } else {
    CrashWriter plain;
    char digits[20];
    WriteEndAnswer(answer_code, crash_message.Text(),
                   {kCrashed, Decimal(static_cast<unsigned>(answer_signal), digits)},
                   /*with_errors=*/false, plain);
  }
  answered = true;
  TakeDownWhatTheJobMade();
  _exit(0);
}

// Returns to the first thread that calls it, with the message begun by what the job printed, also
// to the thread that has claimed the job's answer and not yet given it; one that comes later, while
// that one answers, waits for the end of the process. A fault of the answering thread itself gets
// the plain answer instead, and one in the plain answer ends the process without a further answer,
// as does any fault after the answer. Other threads wait while either answer is made, lest their
// end cut it short.
void BeginCrashAnswer(int sig) {
  const long self = ThisThread();
  // What this thread was writing goes out whole first: the job's answer, which then stands, or a
  // frame, which the crash answer follows.
  if (answer_writer == self) FinishUnfinished();
  long none = 0;
  const bool claimed = !answered && (crash_thread.compare_exchange_strong(none, self) ||
                                     (none == self && !crash_answer_begun));
  if (claimed && !crash_answer_begun.exchange(true)) {
    answer_signal = sig;
    crash_message.Append(CapturedView(GetImpExpGlobal().cout_capture, std::cout));
    return;
  }
  if (answered) {
    RemoveKeptOnCrash();
    _exit(0);
  }
  if (none == self || claimed) {
    if (answering_plainly) _exit(0);
    AnswerCrashPlainly();
  }
  // The thread that answers may be waiting for this one's frames.
  LetFramesGo(self);
  for (;;) pause();
}

// A fault signal that comes from outside while the thread writes an answer waits for its end: the
// code that it interrupts has not faulted and goes on. SIGXCPU never comes from the code.
void OnFaultSignal(int sig, siginfo_t* info, void* /*context*/) {
  const bool sent = info == nullptr || info->si_code <= 0 || sig == SIGXCPU;
  if (sent && answer_writer == ThisThread()) {
    held_fault = sig;
    return;
  }
  CoredumpSignalHandler(sig);
}

// The signals that stop the job, each of which would otherwise end it where it stands: a service's
// time-out, an interrupt or a quit from the terminal, the hang-up of the session that started the
// job, the reader of its frames gone away, and the signals that a caller sends of its own accord
// (the user signals and the timers), whose default is to end the process too.
struct StopSignal {
  int number;
  std::string_view name;
};
constexpr StopSignal kStopSignals[] = {
    {SIGTERM, "SIGTERM"},     {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
    {SIGPIPE, "SIGPIPE"},     {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},
};

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const StopSignal& stop : kStopSignals) sigaddset(&signals, stop.number);
  return signals;
}

// What the stop answer says of the signal.
std::string_view SignalName(int sig) {
  for (const StopSignal& stop : kStopSignals) {
    if (stop.number == sig) return stop.name;
  }
  return "a signal";
}

constexpr std::string_view kStopped = "the job was stopped by ";
constexpr std::string_view kStoppedAfter =
    " before it ended; its work folders are removed and dst_path is as it was";

// Answers a stop by `sig` unless the job or a crash answers already, and ends the process. It runs
// on a thread of its own while the job's threads go on, so it reads nothing that they write: its
// message is fixed words and the signal. In the streamed way its frame waits for the frame being
// written.
void AnswerStop(int sig) {
  const long self = ThisThread();
  long none = 0;
  if (answered || !crash_thread.compare_exchange_strong(none, self)) return;
  crash_answer_begun = true;
  answer_code = pb::kJobStopped;
  answer_signal = sig;
  nio::TakeDownForStop();
  RemoveFilesOnCrash();
  if (stop_answer.way == OutWay::kStreamed) TakeFrames(self);
  char digits[20];
  WriteEndAnswer(pb::kJobStopped, {},
                 {kStopped, SignalName(sig), " (signal ",
                  Decimal(static_cast<unsigned>(sig), digits), ")", kStoppedAfter},
                 /*with_errors=*/false, crash_writer);
  answered = true;
  // The job's threads run on until the process ends: a draft that one of them has begun since is
  // removed too.
  RemoveFilesOnCrash();
  _exit(0);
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
  auto response = std::make_shared<pb::ImpExpResponse>();
  response->set_ret_code(code);
  const std::string log = GetCoutRdBufContent();
  const std::string error_text = message.empty() ? std::string() : Format("Error:[{}]", message);
  std::cout << error_text;
  ResetRdBuf();
  // The error says most about the failure, so a long log must not push it out.
  std::string text(log.size() + error_text.size() <= kResponseMessageLimit
                       ? log
                       : CutAtLine(log, kResponseMessageLimit));
  text += error_text;
  text += GetCerrRdBufContent();
  response->set_ret_msg(MakeValidUtf8(text));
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

namespace {

// Writes one frame whole, after any frame that another thread writes; one that `answers` answers
// the job (SetAnswered) once it is out, so that no crash answer follows it.
void WriteFrame(const pb::ChunkResponse& chunk, OutType out_type, bool answers) {
  const std::string frame = FrameOf(chunk, out_type);
  const long self = ThisThread();
  // Once another thread answers a stop or a crash, the job writes no further frame: its answer
  // follows the frame being written, and nothing of the job's work comes after it.
  if (crash_answer_begun && crash_thread != self) {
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
  errno = 0;
  bool written = out->pubsync() == 0;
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
  const int error = errno;
  if (answers) answered = true;
  LetFramesGo(self);
  EndWriting();
  // The reader has gone away. The SIGPIPE of the write is held on this thread; sent to the
  // process, it reaches the thread that stops the job, which takes down what the job made.
  if (!written && error == EPIPE && stops_the_job) kill(getpid(), SIGPIPE);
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
  if (std::cout.rdbuf() == kProcessOutput) {
    WriteWhole(line, /*answers=*/true);
  } else {
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
  }
  answered = true;
  EndWriting();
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

// Makes the fixed parts of the failure frame from the frame that Response would write of a failure
// of code 1031 whose message is "M".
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

// Makes what a crash answer needs: the answer's globals, the pipe of its frames, and the unwinder,
// which backtrace loads on its first call.
void PrepareCrashAnswer() {
  static const bool prepared = [] {
    GetImpExpGlobal();
    if (pipe2(frame_pipe, O_CLOEXEC | O_NONBLOCK) != 0) frame_pipe[0] = frame_pipe[1] = -1;
    void* frame = nullptr;
    backtrace(&frame, 1);
    return true;
  }();
  static_cast<void>(prepared);
}

void CatchSignal() {
  PrepareCrashAnswer();
  for (const int sig : kFaultSignals) InstallCrashHandler(sig);
  // A file-size limit (RLIMIT_FSIZE, as a service caps what a job may write) would end the job
  // where it stands; ignored, it fails the write that passes it with EFBIG, which the job answers
  // as that write's failure.
  signal(SIGXFSZ, SIG_IGN);
  intrinsic::SetAbortionHandler(AbortionHandler);
}

void CatchKRVAbortionSignal() {
  PrepareCrashAnswer();
  InstallCrashHandler(SIGSEGV);
  intrinsic::SetAbortionHandler(KRVAbortionHandler);
}

void SetAnswered(bool value) {
  answered = value;
  if (value) KeepResults();
}

void OnceAnswered(std::function<void()> step) {
  std::lock_guard lock(taken_back_mutex);
  if (once_answered == nullptr) once_answered = new std::vector<std::function<void()>>();
  once_answered->push_back(std::move(step));
}

bool TakeBackOnCrash(std::string path, std::string kept) {
  std::lock_guard lock(taken_back_mutex);
  for (TakenBack& result : taken_back) {
    if (result.path.load() != nullptr) continue;
    if (taken_back_texts == nullptr) {
      taken_back_texts = new std::vector<std::unique_ptr<std::string>>();
    }
    auto& texts = *taken_back_texts;
    texts.push_back(std::make_unique<std::string>(std::move(path)));
    const char* path_text = texts.back()->c_str();
    if (!kept.empty()) {
      texts.push_back(std::make_unique<std::string>(std::move(kept)));
      result.kept = texts.back()->c_str();
    }
    result.path = path_text;
    return true;
  }
  return false;
}

void ForgetTakeBack(std::string_view path) {
  std::lock_guard lock(taken_back_mutex);
  for (TakenBack& result : taken_back) {
    const char* registered = result.path.load();
    if (registered == nullptr || path != registered) continue;
    // The path first: a crash meanwhile passes over a slot without one.
    result.path = nullptr;
    result.kept = nullptr;
  }
}

void TakeBackResults() {
  std::lock_guard lock(taken_back_mutex);
  TakeBackOnCrashNow();
  if (taken_back_texts != nullptr) taken_back_texts->clear();
}

void KeepResults() {
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard lock(taken_back_mutex);
    // Each kept file goes before its slot is freed, so that a fault meanwhile still finds it.
    for (TakenBack& result : taken_back) {
      if (const char* kept = result.kept.load()) unlink(kept);
      result.path = nullptr;
      result.kept = nullptr;
    }
    if (taken_back_texts != nullptr) taken_back_texts->clear();
    if (once_answered != nullptr) steps.swap(*once_answered);
  }
  for (const std::function<void()>& step : steps) step();
}

void HoldStopSignals() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void AnswerStopSignals(StopAnswer answer) {
  stop_answer = std::move(answer);
  PrepareCrashAnswer();
  if (stop_answer.way == OutWay::kStreamed) PrepareFailureFrame();
  const sigset_t signals = StopSignals();
  // Every thread started later inherits the mask, so the signals reach only the watcher's sigwait.
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  stops_the_job = true;
  // A stop held while the program started is answered before the job begins, so that none of its
  // work comes before the answer, however late the thread that takes the stops gets to run.
  const timespec now{};
  if (const int held = sigtimedwait(&signals, nullptr, &now); held > 0) AnswerStop(held);
  std::thread([signals] {
    for (;;) {
      int sig = 0;
      if (sigwait(&signals, &sig) == 0) AnswerStop(sig);
    }
  }).detach();
}

void ClaimAnswer() {
  if (!stops_the_job) return;
  long none = 0;
  const long self = syscall(SYS_gettid);
  if (crash_thread.compare_exchange_strong(none, self) || none == self) return;
  for (;;) pause();
}

void RemoveOnCrash(const char* path) {
  for (std::atomic<const char*>& slot : removed_on_crash) {
    const char* none = nullptr;
    if (slot.compare_exchange_strong(none, path)) return;
  }
}

void KeepOnCrash(const char* path) {
  for (std::atomic<const char*>& slot : removed_on_crash) {
    const char* held = path;
    slot.compare_exchange_strong(held, nullptr);
  }
}

void CoredumpSignalHandler(int sig) {
  BeginCrashAnswer(sig);
  // "catch signal: N", then "#i:" and each frame from its "(symbol+offset)" on.
  char digits[20];
  crash_message.Append("catch signal: ");
  crash_message.Append(Decimal(static_cast<unsigned>(sig), digits));
  crash_message.Append("\n");
  void* frames[kStackTraceFrames];
  const int count = backtrace(frames, kStackTraceFrames);
  size_t size = 0;
  if (frame_pipe[1] >= 0) {
    backtrace_symbols_fd(frames, count, frame_pipe[1]);
    for (ssize_t got; size < sizeof(frame_lines) && (got = read(frame_pipe[0], frame_lines + size,
                                                                sizeof(frame_lines) - size)) > 0;) {
      size += static_cast<size_t>(got);
    }
  }
  bool in_importer = false;
  std::string_view lines(frame_lines, size);
  for (unsigned i = 0; !lines.empty(); ++i) {
    const size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    in_importer = in_importer || line.find("importer") != std::string_view::npos;
    const size_t open = line.find('(');
    crash_message.Append("#");
    crash_message.Append(Decimal(i, digits));
    crash_message.Append(":");
    crash_message.Append(open == std::string_view::npos ? line : line.substr(open));
    crash_message.Append("\n");
  }
  answer_code = in_importer ? pb::kW2wImpError : pb::kW2wExpError;
  const std::string_view number = Decimal(static_cast<unsigned>(sig), digits);
  if (sig == SIGXCPU) {
    AnswerCrash(answer_code, {kOutOfTime, number, ")",
                              in_importer ? kInImporter : std::string_view(), kCrashWhere});
  }
  AnswerCrash(answer_code,
              {kCrashed, number, in_importer ? kInImporter : std::string_view(), kCrashWhere});
}

void AbortionHandler(const char* expression, const char* function, const char* file,
                     const char* base, int line, std::string_view message) {
  WriteAbortReport(expression, function, file, base, line, message);
}

void KRVAbortionHandler(const char* expression, const char* function, const char* file,
                        const char* base, int line, std::string_view message) {
  WriteAbortReport(expression, function, file, base, line, message);
  BeginCrashAnswer(SIGABRT);
  answer_code = pb::kKRVAbortError;
  AnswerCrash(answer_code, {kCheckFailed});
}

}  // namespace brevane::docs::converter
