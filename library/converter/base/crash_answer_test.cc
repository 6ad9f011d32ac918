#include "converter/base/crash_answer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/intrinsic/check.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"
#include "converter/base/file.h"
#include "converter/base/response.h"
#include "converter/base/results_on_crash.h"
#include "converter/base/stop_answer.h"

namespace brevane::docs::converter {
namespace {

// Runs `run` in a child whose standard output is a pipe, as the program runs a job; the child
// then exits with status 3.
struct CrashResult {
  std::string output;
  int status = -1;
};

CrashResult RunInChild(const std::function<void()>& run) {
  int pipe_ends[2];
  EXPECT_EQ(pipe(pipe_ends), 0);
  // The child takes a copy of what the test's standard output holds unwritten, and would write it
  // into its answer: run with --gtest_brief, as the tests are, the test program's first line is
  // still unwritten when the first job starts.
  std::cout.flush();
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    run();
    _exit(3);
  }
  close(pipe_ends[1]);
  CrashResult result;
  char buffer[4096];
  for (ssize_t count; (count = read(pipe_ends[0], buffer, sizeof(buffer))) > 0;) {
    result.output.append(buffer, static_cast<size_t>(count));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Runs `crash` in a child that answers crashes, as the program's job does.
CrashResult RunCrashing(const std::function<void()>& crash) {
  return RunInChild([&] {
    CatchSignal();
    SetAnswered(false);
    RedirectRdbuf();
    std::cout << "before the fault\n";
    crash();
  });
}

// What `write` writes to standard output in a child.
std::string OutputOf(const std::function<void()>& write) {
  return RunInChild([&] {
           write();
           std::cout.flush();
         })
      .output;
}

// The answer of a job that could not be set up is made by hand, and is the one that the
// protocol buffers would make, in every way and form and for every data type.
TEST(UnstartedJobTest, AnswersAsAFailedJobOfItsWay) {
  const std::string message = "the job cannot start: out of memory \"quoted\"";
  EXPECT_EQ(OutputOf([&] { AnswerUnstartedJob({.way = OutWay::kCommandLine}, message); }),
            ResponseToJson(*RspRefused(pb::kW2wExpError, message)) + "\n");
  for (const OutType out_type : {OutType::kJson, OutType::kBytes}) {
    for (const pb::DataType data_type : {pb::kDoc, pb::kSheet, pb::kSlide}) {
      const std::string by_hand = OutputOf([&] {
        AnswerUnstartedJob({.way = OutWay::kStreamed, .out_type = out_type, .data_type = data_type},
                           message);
      });
      const std::string made = OutputOf([&] {
        ResponseFail(MakeError(pb::kW2wExpError, message + "@TimePointBegin|0@TimePointEnd"), 0, 0,
                     out_type, data_type);
      });
      EXPECT_FALSE(made.empty());
      EXPECT_EQ(by_hand, made) << static_cast<int>(out_type) << " " << data_type;
    }
  }
}

// Ends only when the stack does, unless `depth` wraps around.
int Recurse(unsigned depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? 0 : Recurse(depth + 1) + frame[0];
}

TEST(CrashTest, FaultsAnswerOnceWithStatusZero) {
  const std::function<void()> crashes[] = {
      [] { raise(SIGSEGV); },
      [] { CHECK_NOT_FALSE(1 + 1 == 3, "arithmetic"); },
      [] { std::cout << Recurse(1); },
      // A job on a thread of its own has a stack of its own to answer on.
      [] {
        std::thread job([] {
          CatchSignal();
          std::cout << Recurse(1);
        });
        job.join();
      },
  };
  for (const auto& crash : crashes) {
    CrashResult result = RunCrashing(crash);
    EXPECT_EQ(result.status, 0);
    pb::ImpExpResponse response;
    ASSERT_FALSE(JsonToPb(result.output, false, response)) << result.output;
    EXPECT_EQ(response.ret_code(), 1031);
    EXPECT_TRUE(response.ret_msg().starts_with("before the fault\n"));
    EXPECT_NE(response.ret_msg().find("catch signal: "), std::string::npos);
    // The words that end it, as a failure's message ends one, say what happened.
    EXPECT_TRUE(response.ret_msg().ends_with("; the lines above show where]"))
        << response.ret_msg();
  }
}

}  // namespace

namespace importer {
// A fault inside an importer, as the stack trace names it.
[[gnu::noinline]] void Fault() {
  raise(SIGSEGV);
  asm volatile("");
}
}  // namespace importer

namespace {

TEST(CrashTest, AFaultInAnImporterAnswers1030) {
  CrashResult result = RunCrashing([] { importer::Fault(); });
  EXPECT_EQ(result.status, 0);
  pb::ImpExpResponse response;
  ASSERT_FALSE(JsonToPb(result.output, false, response)) << result.output;
  EXPECT_EQ(response.ret_code(), 1030);
  EXPECT_TRUE(response.ret_msg().ends_with(
      "Error:[the program crashed on signal 11 while importing the source; the lines above show "
      "where]"))
      << response.ret_msg();
}

TEST(CrashTest, FailedCheckReportsItsExpressionInTheAnswer) {
  // While the job's printing is captured, and after the capture has ended, as it has while the
  // job's answer is made: the report is a part of the one line of the answer, never a line before.
  for (const bool captured : {true, false}) {
    SCOPED_TRACE(captured);
    CrashResult result = RunCrashing([captured] {
      if (!captured) ResetRdBuf();
      CHECK_NOT_FALSE(1 + 1 == 3, "arithmetic");
    });
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    pb::ImpExpResponse response;
    ASSERT_FALSE(JsonToPb(result.output, false, response)) << result.output;
    EXPECT_EQ(response.ret_code(), 1031);
    EXPECT_EQ(response.ret_msg().starts_with("before the fault\nABORTED expression: "), captured);
    EXPECT_NE(response.ret_msg().find("ABORTED expression: '1 + 1 == 3' is false\n message: "
                                      "arithmetic\n function: "),
              std::string::npos);
    EXPECT_NE(response.ret_msg().find("\n base: "), std::string::npos);
    EXPECT_NE(response.ret_msg().find("catch signal: 6\n"), std::string::npos);
    EXPECT_NE(response.ret_msg().find("Error:[the program crashed on signal 6; "),
              std::string::npos);
  }
}

// The answer is escaped and cut by the handler itself, and must say what RspFail would have said.
TEST(CrashTest, TheAnswerCarriesTheLogAsAFailureResponseWould) {
  CrashResult hostile = RunCrashing([] {
    std::cout << "\"quoted\" \\ \t\x01\x7f \xff\xc3 \xed\xa0\x80 \xc3\xa9 \xf0\x9f\x98\x80\n";
    raise(SIGSEGV);
  });
  EXPECT_EQ(std::count(hostile.output.begin(), hostile.output.end(), '\n'), 1) << hostile.output;
  pb::ImpExpResponse response;
  ASSERT_FALSE(JsonToPb(hostile.output, false, response)) << hostile.output;
  EXPECT_TRUE(response.ret_msg().starts_with(
      "before the fault\n\"quoted\" \\ \t\x01\x7f \xEF\xBF\xBD\xEF\xBF\xBD "
      "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD \xc3\xa9 \xf0\x9f\x98\x80\ncatch signal: 11\n#0:"))
      << response.ret_msg();

  // A long log leaves no room for the trace, and keeps only its lines that fit whole; the words of
  // the crash and standard error follow it.
  CrashResult long_log = RunCrashing([] {
    std::cout << std::string(kResponseMessageLimit - 18, 'x') << "\xc3\xa9";
    std::cerr << "on standard error";
    raise(SIGSEGV);
  });
  ASSERT_FALSE(JsonToPb(long_log.output, false, response)) << long_log.output;
  EXPECT_EQ(response.ret_code(), 1031);
  EXPECT_EQ(
      response.ret_msg(),
      "before the fault\n"
      "Error:[the program crashed on signal 11; the lines above show where]on standard error");
}

// The thread sanitizer holds a signal back until the faulting function returns, which here is to
// the broken address, so the handler never sees the fault this test is about.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BREVANE_SIGNALS_HELD_BACK 1
#endif
#endif

#if defined(__x86_64__) && !defined(BREVANE_SIGNALS_HELD_BACK)
// Faults with its return address pointing where no code lies, as a write past the end of a buffer
// on the stack leaves it: the trace that the handler takes faults there in turn.
[[gnu::noinline]] void FaultOverABrokenStack() {
  void* volatile* const return_address = static_cast<void**>(__builtin_frame_address(0)) + 1;
  *return_address = reinterpret_cast<void*>(0x10);
  raise(SIGSEGV);
  asm volatile("");
}

TEST(CrashTest, AFaultWhileAnsweringStillAnswers) {
  CrashResult result = RunCrashing([] { FaultOverABrokenStack(); });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
  pb::ImpExpResponse response;
  ASSERT_FALSE(JsonToPb(result.output, false, response)) << result.output;
  EXPECT_EQ(response.ret_code(), 1031);
  EXPECT_EQ(response.ret_msg(),
            "before the fault\ncatch signal: 11\nError:[the program crashed on signal 11]");
}
#endif

TEST(CrashTest, NoSecondAnswerAfterTheFirst) {
  CrashResult result = RunCrashing([] {
    ResetRdBuf();
    std::cout << "{\"retCode\":0}\n" << std::flush;
    SetAnswered(true);
    raise(SIGSEGV);
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "{\"retCode\":0}\n");
}

// What a job began to write and the work folders it made are gone after its crash answer; what it
// kept, and any file it did not name, stays.
TEST(CrashTest, TheAnswerRemovesTheFilesOfTheJob) {
  // Not a work folder, which the crash would take down whole.
  std::string made =
      (nio::GetLocalFileSystem().GetTemporaryPath() / "crash_answer_test-XXXXXX").text();
  ASSERT_NE(mkdtemp(made.data()), nullptr);
  const nio::Path folder(made);
  const std::string begun = (folder / "begun").text();
  const std::string kept = (folder / "kept").text();
  const std::string other = (folder / "other").text();
  for (const std::string& path : {begun, kept, other}) {
    ASSERT_TRUE(nio::WriteFileAtomically(nio::Path(path), "bytes").ok());
  }
  CrashResult result = RunCrashing([&] {
    RemoveOnCrash(kept.c_str());
    RemoveOnCrash(begun.c_str());
    KeepOnCrash(kept.c_str());
    nio::TemporaryDirectory work_folder = nio::TemporaryDirectory::Create(folder).Take();
    ASSERT_TRUE(nio::WriteFileAtomically(work_folder.path() / "copy", "bytes").ok());
    raise(SIGSEGV);
  });
  EXPECT_EQ(result.status, 0);
  const nio::FileSystem files = nio::GetLocalFileSystem();
  EXPECT_FALSE(files.FileExists(nio::Path(begun)).GetOr(true));
  EXPECT_TRUE(files.FileExists(nio::Path(kept)).GetOr(false));
  EXPECT_TRUE(files.FileExists(nio::Path(other)).GetOr(false));
  std::vector<std::string> left;
  static_cast<void>(
      files.WalkDirectory(folder, [&](nio::VisitStage stage, const nio::VisitEntry& entry) {
        if (stage == nio::VisitStage::kVisitFile) left.push_back(entry.path.text());
        return nio::VisitAction::kContinue;
      }));
  std::ranges::sort(left);
  EXPECT_EQ(left, (std::vector<std::string>{"kept", "other"}));
  ASSERT_TRUE(files.Remove(folder, {nio::RecursiveOption::kRecursive}).ok());
}

}  // namespace
}  // namespace brevane::docs::converter
