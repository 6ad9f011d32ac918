// What the answers of a job share, for the files of this folder alone: which thread gives the
// job's one answer, the writing of an answer whole whatever comes meanwhile, and the failure answer
// that a crash or a stop writes from a signal handler.
//
// That answer is written from a signal handler, which may have interrupted the allocator or a
// stream holding its lock. So it allocates nothing and takes no lock: everything it needs is made
// beforehand (PrepareCrashAnswer, PrepareFailureFrame), it reads the captured texts in place,
// escapes them itself and writes with write(2).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string_view>

#include "converter/base/stop_answer.h"

namespace brevane::docs::converter {

// What begins each frame of the streamed way.
inline constexpr std::string_view kFrameMarker = "\r\n#ZU\r\n";

// Whether the job's answer is given (SetAnswered): a crash or a stop that comes later gives none.
extern std::atomic<bool> answered;
// The thread that has claimed the job's one answer, or 0: the job's own once its results take
// their place (ClaimAnswer), or the thread that answers a stop or a crash.
extern std::atomic<long> answering_thread;
// Whether the answer of a stop or a crash has begun; the thread that gives it may have claimed the
// job's answer before it faulted.
extern std::atomic<bool> end_answer_begun;
// The code and the signal of the answer of a stop or a crash being made, for the plain answer that
// a fault in making it leaves to.
extern int32_t answer_code;
extern int answer_signal;

// Set by AnswerStopSignals.
extern std::atomic<bool> stops_the_job;
extern StopAnswer stop_answer;

// The calling thread's id, as a signal handler may ask for it.
long ThisThread();

// Takes the frames for the calling thread, once the thread that holds them lets them go: a frame
// of another thread goes out whole first, however slowly its reader reads. Only a stop or a crash
// contends with the job's frames, so it waits by sleeping, as a signal handler may.
void TakeFrames(long self);
// Lets the frames go, if the calling thread `self` holds them.
void LetFramesGo(long self);

// The thread that writes an answer to standard output (the job's line, a frame, or the answer of a
// stop or a crash), or 0. A fault signal that reaches it from outside meanwhile (kill, raise, the
// end of the CPU time) waits until the answer is out, so that no answer is cut: it is held here
// and taken as the writing ends.
extern std::atomic<long> answer_writer;
extern std::atomic<int> held_fault;

// Whether a write of an answer or a frame to standard output has failed (the reader has gone, the
// disk is full): the job's answer is lost, and the process ends with kAnswerLostStatus.
extern std::atomic<bool> answer_lost;

// Writes to standard output what it takes of the `size` bytes at `bytes`, at least one, waiting
// while it takes none: a caller may hand the program an output that does not block (O_NONBLOCK),
// which takes nothing until its reader makes room. Returns how many went out, or 0 where the output
// fails (errno tells), which sets answer_lost. Makes only calls that a signal handler may make.
size_t WriteSome(const char* bytes, size_t size);

// Ends the job whose answer or frame could not be written (answer_lost): its programs are killed,
// its work folders, drafts and copies removed and its results taken back, as a stop's are, and the
// process exits with kAnswerLostStatus, unless another thread answers a stop or a crash already,
// which ends it so. Returns at once where the job has answered.
void EndAnswerLost();

// Writes `bytes` to standard output whole, unless the output fails (errno tells). A fault of the
// writing thread meanwhile lets them out whole before it answers (FinishUnfinished); with
// `answers`, they then answer the job.
bool WriteWhole(std::string_view bytes, bool answers);
// Lets out the rest of what the calling thread was writing when it faulted; a job's answer so let
// out whole has answered the job.
void FinishUnfinished();
// Ends the writing of an answer by the calling thread, and takes a fault signal held meanwhile.
void EndWriting();

// The decimal digits of `number`, written at the end of `digits`.
std::string_view Decimal(uint64_t number, char (&digits)[20]);

// What the job printed so far while its standard output is captured; nothing otherwise.
std::string_view CapturedView(std::ostringstream& capture, const std::ostream& stream);

// The log `text` cut to at most `limit` bytes after its last whole line that fits, so that no
// line, or the colour escape that ends it, is left half; a log of one long line is cut at a
// character.
std::string_view CutAtLine(std::string_view text, size_t limit);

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
  void PutEscaped(std::string_view text);
  // Puts the last of an answer, and writes it all.
  void End(std::string_view last) {
    Put(last);
    ended_ = true;
    Flush();
  }
  void Flush();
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

// The writer of the answer that a crash or a stop gives.
extern CrashWriter crash_writer;

// Writes with `writer` the streamed way's failure frame that WriteEndAnswer made last.
void WriteFailureFrameBody(CrashWriter& writer);

// Writes the answer of a job that ends in a signal handler: in the command-line way one line of
// JSON of `code` whose message is `log`, "Error:[", `words` and "]", then what the job wrote to
// standard error when `with_errors`; in the streamed way the failure frame of `code` whose message
// is `log`, `words` and the timing line, as the message of every failure frame ends with it, once
// the frame that another thread writes is out, and then holding the frames. A fault signal sent
// meanwhile waits for the end of the answer, which ends the process.
void WriteEndAnswer(int32_t code, std::string_view log,
                    std::initializer_list<std::string_view> words, bool with_errors,
                    CrashWriter& writer);

// Makes the fixed parts of the failure frame from the frame that Response would write of a failure
// of code 1031 whose message is "M".
void PrepareFailureFrame();
// Makes the same parts by hand, without the protocol buffers.
void PrepareFixedFailureFrame();
// Makes what a crash answer needs: the answer's globals, the pipe of its frames, and the unwinder,
// which backtrace loads on its first call.
void PrepareCrashAnswer();

// Removes the files kept for a take-back, once the job has answered and its results stay.
void RemoveKeptOnCrash();
// Removes the files of RemoveOnCrash and takes back the results, as a crash answer ends the
// process.
void RemoveFilesOnCrash();

}  // namespace brevane::docs::converter
