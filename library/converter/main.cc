// doc_convert: one job per process. The answer is one line of JSON on standard output, or in the
// streamed way a series of frames; the exit status is 0 whatever the answer says, and 74 where it
// cannot be written.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/intrinsic/free_memory.h"
#include "bedrock/intrinsic/memory_limit.h"
#include "bedrock/intrinsic/memory_reserve.h"
#include "bedrock/text/format.h"
#include "converter/base/opts.h"
#include "converter/base/response.h"
#include "converter/base/stop_answer.h"
#include "converter/inner_convert.h"
#include "converter/pb/convert.pb.h"

#ifdef BREVANE_WITH_TCMALLOC
#include <gperftools/malloc_extension.h>
#include <gperftools/malloc_extension_c.h>
#endif

namespace {

using namespace brevane::docs::converter;
using brevane::docs::ErrorRef;

std::string NowInMilliseconds() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return brevane::docs::Format("{}",
                               std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The first code of the program to run: the system calls the functions of the executable's
// .preinit_array once it has loaded and relocated the program and its libraries, before any
// initialiser, the libraries' own included (the allocator's set-up and the C++ library's take
// milliseconds). So a stop that comes while the program starts is held for the job's answer from
// that moment, and every thread that an initialiser starts leaves the stops to the job. Only the
// executable has such an entry; the shared library of the C entry point leaves a host's signals
// alone.
//
// It also has the program end in words where a limit on its memory (ulimit -v) leaves too little
// for the libraries' initialisers, which run before any job exists to answer: the protocol
// buffers' registration of their descriptors then throws std::bad_alloc, which nothing can catch,
// and would end the process with the C++ library's report of an uncaught exception. Where even
// that exception cannot be made, the C++ library ends the process with no exception at all; under
// a limit on its memory that is the same want. Once main runs, the C++ library's own handler is
// back.
std::terminate_handler library_terminate = nullptr;

[[noreturn]] void EndOutOfMemory() {
  const auto limit = brevane::docs::CurrentMemoryLimit();
  const bool data = limit && limit->command == "ulimit -d";
  const std::string_view words =
      data ? "doc_convert cannot load: out of memory under the limit on its memory (ulimit -d)\n"
           : "doc_convert cannot load: out of memory under the limit on its memory (ulimit -v)\n";
  static_cast<void>(write(STDERR_FILENO, words.data(), words.size()));
  _exit(EXIT_FAILURE);
}

[[noreturn]] void EndUnloaded() {
  if (const std::exception_ptr thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    } catch (...) {
    }
  } else if (brevane::docs::CurrentMemoryLimit()) {
    EndOutOfMemory();
  }
  if (library_terminate != nullptr) library_terminate();
  std::abort();
}

// Address space held from the start for the end of a job that memory runs out for: under a limit
// on its memory (ulimit -v) the set-up can fail wherever it allocates, and the answer that says so
// allocates too, so the whole reserve is given back for that answer alone. A job that is set up
// fails in words where memory runs out for it, and the allocator's records, the removal of what
// the job made, its answer and the answer's line allocate too: each takes a slice as it needs one.
// It is taken before the libraries' initialisers, which need far more, so that where it cannot be
// taken nothing could be answered anyway.
constexpr size_t kReserveSlice = 1 << 20;
constexpr int kReserveSlices = 4;

#ifdef BREVANE_WITH_TCMALLOC
// tcmalloc ends the process ("Out of memory trying to allocate internal tcmalloc data") where the
// system refuses it memory for its own records, which it cannot do without. Where the system
// refuses, this gives back a slice of the reserve and asks again; where that succeeds, the job,
// which then did not fit its limit, answers so, and where it fails too (a request that no limit
// would grant) the slice is held again and the job goes on as before. The allocator's start,
// before main, stays without: a limit too small for it leaves no job to answer.
class ReserveSystemAllocator final : public SysAllocator {
 public:
  explicit ReserveSystemAllocator(SysAllocator* system) : system_(system) {}

  void* Alloc(size_t size, size_t* actual_size, size_t alignment) override {
    if (void* memory = system_->Alloc(size, actual_size, alignment)) return memory;
    return brevane::docs::AllocateWithMemoryReserve(
        [&] { return system_->Alloc(size, actual_size, alignment); });
  }

 private:
  SysAllocator* const system_;
};

// Called once the libraries are set up, tcmalloc among them: its system allocator exists by then.
void LendTheReserveToTheAllocator() {
  MallocExtension* extension = MallocExtension::instance();
  SysAllocator* system = extension->GetSystemAllocator();
  if (system == nullptr) return;
  // Never destroyed: tcmalloc asks it for memory until the process has ended.
  extension->SetSystemAllocator(new ReserveSystemAllocator(system));
}
#endif

void HoldStopsFromTheStart(int /*argc*/, char** /*argv*/, char** /*envp*/) {
  HoldStopSignals();
  if (!brevane::docs::HoldMemoryReserve(kReserveSlice, kReserveSlices)) EndOutOfMemory();
  library_terminate = std::set_terminate(EndUnloaded);
}
[[gnu::used, gnu::section(".preinit_array")]] constinit void (*const kHoldStopsFromTheStart)(
    int, char**, char**) = HoldStopsFromTheStart;

// Answers a job that could not be set up, as a failed job of its way answers, with `why`. What
// the command line says of the way is read again if it was not read in full.
void AnswerUnsetJob(int argc, char** argv, const Opts* read, std::string_view why,
                    const std::string& begin) {
  std::string message = brevane::docs::Format("the job cannot start: {}", why);
  if (const auto limit = brevane::docs::CurrentMemoryLimit()) {
    message += brevane::docs::Format(", under a limit of {} bytes on its memory ({})", limit->bytes,
                                     limit->command);
  }
  Opts reread;
  if (read == nullptr) {
    try {
      static_cast<void>(reread.Init(argc, argv));
    } catch (const std::exception&) {
    }
    read = &reread;
  }
  AnswerUnstartedJob({.way = read->async_switch == 0 ? OutWay::kCommandLine : OutWay::kStreamed,
                      .out_type = static_cast<OutType>(read->out_type),
                      .data_type = pb::DataType_IsValid(read->docs_type)
                                       ? static_cast<pb::DataType>(read->docs_type)
                                       : pb::kDoc,
                      .time_point_begin = begin},
                     message);
}

// A shell's `ulimit -t N` sets the soft and the hard limit on CPU time alike, and at the hard limit
// the kernel sends SIGKILL in place of the SIGXCPU that the job answers, so the job would end
// unanswered. A soft limit a second below the hard one leaves that second to answer. Under a hard
// limit of one second there is no second to give: a soft limit of 0 would end the job at once.
void LeaveTimeToAnswerTheCpuLimit() {
  struct rlimit cpu{};
  if (getrlimit(RLIMIT_CPU, &cpu) != 0 || cpu.rlim_max == RLIM_INFINITY || cpu.rlim_max < 2 ||
      cpu.rlim_cur < cpu.rlim_max) {
    return;
  }
  cpu.rlim_cur = cpu.rlim_max - 1;
  setrlimit(RLIMIT_CPU, &cpu);
}

bool AsksForUsage(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(library_terminate);
  std::string begin;
  std::shared_ptr<Opts> opts;
  bool read = false;
  // A limit on the process's memory (ulimit -v) can leave too little to set the job up, to start
  // the thread that answers its stops among the rest; the job then fails in words.
  try {
    begin = NowInMilliseconds();
    // Opening a package turns the time of each of its entries into local time, and with TZ unset
    // the C library looks at the zone file again for every one, thousands of times in a large
    // package. Naming the zone file that it reads by default keeps the local time and reads it
    // once.
    setenv("TZ", ":/etc/localtime", /*overwrite=*/0);
#ifdef BREVANE_WITH_TCMALLOC
    brevane::docs::SetFreeMemoryRelease(&MallocExtension_ReleaseFreeMemory);
    LendTheReserveToTheAllocator();
#endif
    if (AsksForUsage(argc, argv)) {
      std::cout << UsageText();
      return 0;
    }
    // A bare command line is someone trying the program: they get the usage beside the answer,
    // which stays what the service reads.
    if (argc <= 1) std::cerr << UsageText();
    opts = std::make_shared<Opts>();
    // A malformed command line runs no job, but answers as one does.
    ErrorRef refused = opts->Init(argc, argv);
    read = true;
    if (refused) {
      WriteAnswerLine(ResponseToJson(*RspRefused(refused.code(), refused->message)) + '\n');
      return EXIT_FAILURE;
    }
    opts->time_point_begin = begin;
    // How a service times a job out: the job still answers, and leaves no work folder behind.
    AnswerStopSignals({.way = opts->async_switch == 0 ? OutWay::kCommandLine : OutWay::kStreamed,
                       .out_type = static_cast<OutType>(opts->out_type),
                       .data_type = pb::DataType_IsValid(opts->docs_type)
                                        ? static_cast<pb::DataType>(opts->docs_type)
                                        : pb::kDoc,
                       .time_point_begin = opts->time_point_begin});
  } catch (const std::exception& failure) {
    const bool out_of_memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
    while (brevane::docs::ReleaseMemoryReserve()) {
    }
    AnswerUnsetJob(argc, argv, read ? opts.get() : nullptr,
                   out_of_memory ? "out of memory" : failure.what(), begin);
    return ExitStatus();
  }
  LeaveTimeToAnswerTheCpuLimit();
  std::shared_ptr<pb::ImpExpResponse> response = ImportExportInner(opts);
  ClaimAnswer();
  // In the streamed way the frames of the job are the whole answer.
  if (response != nullptr && opts->async_switch == 0) {
    WriteAnswerLine(AnswerLine(*response));
  }
  SetAnswered(true);
  std::cout.flush();
  return ExitStatus();
}
