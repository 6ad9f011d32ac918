// A job in which one allocation fails, each of its allocations in turn: whatever the allocation
// was for, the job answers 12, as one that memory ran out for, and never a crash or another code.
// Libraries leave their containers broken where an allocation fails inside them (an absl hash
// table whose growth fails keeps a capacity that it has no slots for), so a job that was unwound
// through them could fault as it destroyed its objects.
#include <absl/cleanup/cleanup.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <regex>
#include <string>

#include "bedrock/intrinsic/testing/replaced_new.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"
#include "converter/base/context.h"
#include "converter/base/response.h"
#include "converter/inner_convert.h"

namespace brevane::docs::converter {
namespace {

namespace sheet = ooxml::importer::sheet::testing;

// The allocation, counted from 1, that fails; 0 fails none.
std::atomic<long> failing{0};
std::atomic<long> allocations{0};

bool GoesAhead(std::size_t /*size*/) { return failing <= 0 || ++allocations != failing; }

// What the job of `opts` answers, run in a child process whose allocation `failing_at` fails.
struct Answer {
  int code = -1;  // as the answer says it, or -1 where the child ended without one
  long allocations = 0;
  std::string out;  // all that the child wrote
  int status = 0;
};

constexpr long kNoneFails = std::numeric_limits<long>::max();

// The path of the result of the job of `opts` whose allocation `failing_at` fails.
std::string ResultPath(const Opts& opts, long failing_at) {
  return opts.dst_path + "-" + std::to_string(failing_at);
}

// The bytes of that result.
std::string Result(const std::shared_ptr<Opts>& opts, long failing_at) {
  std::ifstream file(ResultPath(*opts, failing_at), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs the job in a child as the program does: the code is that of the response that the job
// returns, or the crash answer's, which ends the child.
Answer AnswerWithFailingAllocation(const std::shared_ptr<Opts>& opts, long failing_at) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    // Each job writes a result of its own, as the one before it left its own in place.
    auto own = std::make_shared<Opts>(*opts);
    own->dst_path = ResultPath(*opts, failing_at);
    auto ctx = std::make_shared<DocContext>(own);
    failing = failing_at;
    docs::testing::allocation_goes_ahead = GoesAhead;
    std::shared_ptr<pb::ImpExpResponse> answer;
    try {
      answer = ImportExport(ctx, OutWay::kCommandLine);
    } catch (...) {
      // Unanswered; the child ends without the test's own clean-up, which is the parent's.
      _exit(1);
    }
    // The answer's text is made as the program makes it, the allocations it needs counted too.
    const std::string text = AnswerLine(*answer);
    const long made = allocations.exchange(0);
    failing = 0;
    const std::string line = text + "allocations:" + std::to_string(made) + "\n";
    static_cast<void>(write(STDOUT_FILENO, line.data(), line.size()));
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string out;
  char block[4096];
  for (ssize_t got; (got = read(pipe_ends[0], block, sizeof block)) > 0;) out.append(block, got);
  close(pipe_ends[0]);
  Answer answer;
  waitpid(child, &answer.status, 0);
  std::smatch found;
  static const std::regex kCode("\"retCode\": ?(\\d+)");
  if (std::regex_search(out, found, kCode)) answer.code = std::stoi(found[1]);
  static const std::regex kAllocations("allocations:(\\d+)");
  if (std::regex_search(out, found, kAllocations)) answer.allocations = std::stol(found[1]);
  answer.out = std::move(out);
  return answer;
}

TEST(FailedAllocationTest, EveryAllocationOfAJobThatFailsIsAnsweredAsMemoryRunningOut) {
  // A folder of the test's own: a job that ends where memory ran out takes down what the process
  // registered to remove, a temporary directory of the test's among it.
  std::string folder =
      (std::filesystem::temp_directory_path() / "failed-allocation-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::filesystem::path dir(folder);
  const absl::Cleanup remove = [&] { std::filesystem::remove_all(dir); };
  auto opts = std::make_shared<Opts>();
  opts->docs_type = 1;
  opts->cmd_type = 1;
  opts->out_type = 1;
  opts->src_path = (dir / "book.xlsx").string();
  nio::zip::testing::WriteZipPackage(
      opts->src_path,
      sheet::SheetImportTest::PackageFiles(
          {.sheets = {{.name = "One",
                       .content = "<sheetData>"
                                  "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"str\">"
                                  "<f>A1&amp;\"x\"</f><v>1x</v></c></row>"
                                  "<row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>2</v></c>"
                                  "<c r=\"B2\"><f>SUM(A1:A2)</f><v>3</v></c></row>"
                                  "</sheetData>"}}}));
  opts->dst_path = (dir / "book").string();
  opts->tmp_path = (dir / "tmp").string();
  opts->img_uri_pattern = "https://store/img";
  opts->att_uri_pattern = "https://store/att";
  // The program's set-up, done once in a process, is done before: what is counted is the job's.
  ASSERT_EQ(ImportExport(std::make_shared<DocContext>(opts), OutWay::kCommandLine)->ret_code(), 0);
  const Answer whole = AnswerWithFailingAllocation(opts, kNoneFails);
  ASSERT_EQ(whole.code, 0);
  ASSERT_GT(whole.allocations, 0);
  for (long at = 1; at <= whole.allocations; ++at) {
    const Answer failed = AnswerWithFailingAllocation(opts, at);
    // An allocation that the job can do without leaves it to go on, to the same result.
    if (failed.code == 0) {
      ASSERT_EQ(Result(opts, at), Result(opts, kNoneFails))
          << "where allocation " << at << " fails";
      continue;
    }
    ASSERT_EQ(failed.code, 12) << "where allocation " << at << " of " << whole.allocations
                               << " fails: status " << failed.status << ", " << failed.out;
    // A job answered as one that memory ran out for leaves no result, wherever it ran out.
    ASSERT_FALSE(std::filesystem::exists(ResultPath(*opts, at)))
        << "where allocation " << at << " of " << whole.allocations << " fails";
  }
}

}  // namespace
}  // namespace brevane::docs::converter
