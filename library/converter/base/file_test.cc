/*
 * Runs the file functions and the JSON stream against real files, pipes and size limits in a
 * temporary directory, checking error codes, exact messages and what is left on disk. An ErrorRef
 * tests true when it holds a failure, so EXPECT_FALSE around a call means that it succeeded. Many
 * expected values come from a second route through the same library: what the streaming writers
 * put down is compared with what PbToJson makes whole, so a change to both alike goes unnoticed
 * there.
 */
#include "converter/base/file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/nio/local/whole_file.h"

namespace brevane::docs::converter {
namespace {

// Gtest builds a new fixture for each test, so every test starts with an empty directory: names
// such as "model" may recur, and a test may count the files it leaves.
class FileTest : public testing::Test {
 protected:
  // Uses EXPECT because ASSERT needs a function returning void; after a failed write the test goes
  // on with a path that may hold nothing. A second call with the same name replaces the content.
  std::string Write(std::string_view name, std::string_view content) {
    std::string path = (directory_.path() / name).text();
    EXPECT_TRUE(WriteJsonToFile(path, content));
    return path;
  }

  const nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(FileTest, FormIsToldByTheFirstByteAfterSpacesAndByteOrderMarks) {
  struct Case {
    std::string content;
    int code;  // Of ReadPbFromFile into Data.
  };
  // The line feed case fails as protobuf for a definite reason: byte 0x0A is the tag of field 1,
  // length-delimited, and "{" (0x7B) then announces 123 bytes where only 10 follow.
  const Case cases[] = {
      {R"({"total":3})", 0},
      {"\xEF\xBB\xBF  {\"total\":3}", 0},
      {"  \xEF\xBB\xBF{\"total\":3}", 0},
      {"\n{\"total\":3}", 1003},  // A line feed is not skipped: taken as bytes that do not parse.
      {"", 1085},
      {"{\"total\":3,\"unknown\":1}", 1001},
  };
  for (const Case& c : cases) {
    std::string path = Write("model", c.content);
    pb::Data data;
    ErrorRef error = ReadPbFromFile(path, false, data);
    EXPECT_EQ(error.code(), c.code) << c.content;
    if (c.code == 0) EXPECT_EQ(data.total(), 3);
  }
  pb::Data data;
  // The same missing file gives two codes: ReadPbFromFile must first open it to learn its form
  // (1007), while ReadPbFromJsonFile goes straight to reading (1005).
  EXPECT_EQ(ReadPbFromFile((directory_.path() / "missing").text(), false, data).code(), 1007);
  EXPECT_EQ(ReadPbFromJsonFile((directory_.path() / "missing").text(), false, data).code(), 1005);
  EXPECT_EQ(ReadPbFromJsonFile(Write("empty", ""), false, data).code(), 1085);
  EXPECT_EQ(ReadPbFromJsonFile(Write("extra", R"({"total":1,"x":2})"), true, data).code(), 0);
}

TEST_F(FileTest, AnOptionFileIsReadUpToItsBound) {
  // Sparse files: of the one past the bound, no more than a byte past it is read.
  const auto sized = [&](std::string_view name, uint64_t size) {
    std::string path = Write(name, "");
    // Growing the empty file sets its length without writing 64 MiB of data.
    std::filesystem::resize_file(path, size);
    return path;
  };
  std::string text = "before";
  EXPECT_FALSE(ReadOptionText(sized("bound", limits::kMaxOptionFileSize), text, 1005));
  // The bound itself is allowed, and the exact size shows that "before" was replaced: appending
  // would give 6 bytes more.
  EXPECT_EQ(text.size(), limits::kMaxOptionFileSize);
  text = "before";
  const std::string past = sized("past", limits::kMaxOptionFileSize + 1);
  // The code is the caller's choice, 1001 here and 1005 above; the prefix is joined to the reason
  // by a colon and a space.
  ErrorRef refused = ReadOptionText(past, text, 1001, "ParseObjectMapping fail");
  EXPECT_EQ(refused.code(), 1001);
  EXPECT_EQ(refused->message, "ParseObjectMapping fail: " + past +
                                  " cannot be read: it is longer than 67108864 bytes (64 MiB), "
                                  "which no option file needs");
  EXPECT_EQ(text, "before");
  EXPECT_EQ(ReadOptionText((directory_.path() / "missing").text(), text, 1005).code(), 1005);
  pb::Data data;
  EXPECT_EQ(ReadOptionFile(past, false, data).code(), 1005);
}

TEST_F(FileTest, TheParsersReasonQuotesNoBytesOfTheText) {
  // The parser's reason of a text cut short is followed by a line of the text; a member's name
  // brings its own characters, a control character and a malformed byte among them.
  const std::string texts[] = {"{\"total\": \x01\x02\xFF", "{\"a\\u0001\xFF\": 1}"};
  for (const std::string& text : texts) {
    pb::Data data;
    ErrorRef parsed = JsonToPb(text, false, data);
    ASSERT_EQ(parsed.code(), 1001);
    EXPECT_FALSE(parsed->message.empty());
    // The casts matter where char is signed: there 0xFF is -1, which would count as below 0x20 and
    // never equal 0xFF.
    EXPECT_TRUE(std::ranges::none_of(parsed->message, [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0xFF;
    })) << parsed->message;
  }
}

TEST_F(FileTest, BytesRoundTrip) {
  pb::Data data;
  data.set_total(7);
  std::string path = (directory_.path() / "model.pb").text();
  EXPECT_FALSE(WritePbBytesFile(data, path));
  pb::Data read;
  EXPECT_FALSE(ReadPbFromFile(path, false, read));
  EXPECT_EQ(read.total(), 7);
}

TEST_F(FileTest, ModelFileFormFollowsTheOutType) {
  pb::Data data;
  data.set_total(7);
  Opts opts;
  std::string path = (directory_.path() / "model").text();
  opts.out_type = static_cast<int32_t>(OutType::kJson);
  ASSERT_FALSE(WriteModelFile(data, path, opts));
  std::string text;
  ASSERT_TRUE(ReadJsonFromFile(path, text));
  EXPECT_EQ(text, R"({"total":7})");
  opts.out_type = static_cast<int32_t>(OutType::kBytes);
  ASSERT_FALSE(WriteModelFile(data, path, opts));
  std::string bytes;
  ASSERT_TRUE(ReadBytesFromFile(path, bytes));
  EXPECT_EQ(bytes, data.SerializeAsString());
  // Neither of the two known values, so the job is refused, and the last check shows that no file
  // was made for it.
  opts.out_type = 3;
  ErrorRef refused = WriteModelFile(data, (directory_.path() / "other").text(), opts);
  EXPECT_EQ(refused.code(), 1052);
  EXPECT_EQ(refused->message,
            "unknown out type: 3; --out_type takes 1 (JSON) or 2 (protobuf bytes)");
  EXPECT_FALSE(ReadBytesFromFile((directory_.path() / "other").text(), bytes));
}

// Protobuf's order of map entries changes from run to run; the files never show it.
TEST_F(FileTest, MapsAreWrittenInTheOrderOfTheirKeys) {
  std::vector<std::string> keys;
  // 7919 and 1000 share no factor, so the 64 keys are distinct. They differ in length too: i = 9
  // gives "271" and i = 12 gives "28", which sorts after it as text though it is the smaller
  // number.
  for (int i = 0; i < 64; ++i) keys.push_back(std::to_string(i * 7919 % 1000));
  std::vector<std::string> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  pb::UidMaps forward;
  pb::UidMaps backward;
  // The two maps get the same entries in opposite orders, so equal output cannot come from the
  // order of insertion.
  for (const std::string& key : keys) (*forward.mutable_uidmaps())[key] = "u" + key;
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    (*backward.mutable_uidmaps())[*key] = "u" + *key;
  }
  EXPECT_EQ(*PbToBytes(forward), *PbToBytes(backward));
  std::string expected = R"({"uidMaps":{)";
  for (const std::string& key : sorted) {
    expected += (key == sorted.front() ? "\"" : ",\"") + key + "\":\"u" + key + "\"";
  }
  expected += "}}";
  EXPECT_EQ(*PbToJson(forward, false, false), expected);
  EXPECT_EQ(*PbToJson(backward, false, false), expected);
  pb::UidMaps read;
  ASSERT_FALSE(BytesToPb(*PbToBytes(forward), read));
  EXPECT_EQ(read.uidmaps().size(), keys.size());
}

TEST_F(FileTest, WritesReplaceAndAppendsAdd) {
  std::string path = Write("text", "first");
  EXPECT_TRUE(WriteJsonToFile(path, "second"));
  EXPECT_TRUE(AppendJsonToFile(path, "third"));
  std::string text;
  EXPECT_TRUE(ReadJsonFromFile(path, text));
  EXPECT_EQ(text, "secondthird");
  // The parent folder does not exist, and the writers do not create it.
  EXPECT_FALSE(WriteJsonToFile((directory_.path() / "no" / "such").text(), "x"));
  EXPECT_EQ(
      WritePbJsonFile(pb::Data(), (directory_.path() / "no" / "such").text(), false, false).code(),
      1009);
}

// The JSON goes to the file in pieces as it is made; the file is the same as the whole text.
TEST_F(FileTest, JsonWrittenAsItIsMadeIsTheWholeText) {
  // About 450,000 bytes in six values; the bytes 0 to 4 that fill the chunks cannot stand raw in
  // JSON text.
  pb::ChunkResponse chunks;
  chunks.mutable_ret_msg()->set_value(std::string(100'000, 'm'));
  for (int i = 0; i < 5; ++i) chunks.add_chunks(std::string(70'000 + i, static_cast<char>(i)));
  pb::UidMaps names;
  for (int i = 0; i < 20'000; ++i) (*names.mutable_uidmaps())[std::to_string(i)] = "name";
  // Text that is not UTF-8, past what goes down first, which protobuf's printer writes its own way.
  pb::UidMaps mended = names;
  (*mended.mutable_uidmaps())["9999"] = "caf\xE9";
  // "9999" is the last of the 20,000 keys in text order, so in `mended` the malformed byte turns
  // up only after the other entries, when the writer has to start again with protobuf's printer.
  const google::protobuf::Message* const kMessages[] = {&chunks, &names, &mended};
  const std::string pipe = (directory_.path() / "pipe").text();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const google::protobuf::Message* message : kMessages) {
    SCOPED_TRACE(message->GetDescriptor()->name());
    const std::string path = (directory_.path() / "model.json").text();
    ASSERT_FALSE(WritePbJsonFile(*message, path, false, false));
    std::string text;
    ASSERT_TRUE(ReadJsonFromFile(path, text));
    EXPECT_EQ(text, *PbToJson(*message, false, false));
    // A pipe is written as it stands, once the text is whole.
    std::string piped;
    // Opening a pipe blocks until its other end is opened, so the reader needs its own thread.
    // Until the join, use EXPECT only: an ASSERT that returned early would destroy a joinable
    // thread and end the process.
    std::thread reader([&] { EXPECT_TRUE(ReadJsonFromFile(pipe, piped)); });
    EXPECT_FALSE(WritePbJsonFile(*message, pipe, false, false));
    reader.join();
    EXPECT_EQ(piped, text);
  }
  // Pieces of text and small messages between them.
  const std::string path = (directory_.path() / "lines").text();
  ASSERT_FALSE(WriteJsonFile(path, 1009, {}, [&](JsonStream& stream) -> ErrorRef {
    for (const google::protobuf::Message* message : kMessages) {
      RETURN_IF_ERROR(stream.Text("line:"));
      // Record takes only a view, so the bytes need a name that outlives the call.
      const std::vector<char> bytes = *PbToBytes(*message);
      RETURN_IF_ERROR(stream.Record(*message->GetDescriptor(), {bytes.data(), bytes.size()}));
      RETURN_IF_ERROR(stream.Text("\n"));
    }
    return {};
  }));
  std::string expected;
  for (const google::protobuf::Message* message : kMessages) {
    expected += "line:" + *PbToJson(*message, false, false) + "\n";
  }
  std::string text;
  ASSERT_TRUE(ReadJsonFromFile(path, text));
  EXPECT_EQ(text, expected);
}

// A JSON file that cannot be written whole, or whose writer fails, leaves what was there.
TEST_F(FileTest, JsonWrittenAsItIsMadeFailsWhole) {
  const std::string path = Write("model.json", "earlier");
  pb::ChunkResponse chunks;
  chunks.add_chunks(std::string(500'000, 'x'));
  {
    // By default this signal kills the process when a write passes the limit; ignored, the write
    // fails with EFBIG, the "File too large" expected below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered, to less than half of the JSON's size. The hard limit stays,
    // since an unprivileged process could not raise it again.
    const rlimit lowered{200'000, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    ErrorRef written = WritePbJsonFile(chunks, path, false, false, "write pb json fail");
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(written.code(), 1009);
    EXPECT_EQ(written->message,
              "write pb json fail: " + path + " cannot be written: File too large");
  }
  // The callback fails after 500,000 bytes have been handed to the stream; its own 1003 must be
  // the answer, not the 1009 kept for failures of the file.
  ErrorRef refused = WriteJsonFile(path, 1009, {}, [&](JsonStream& stream) -> ErrorRef {
    RETURN_IF_ERROR(stream.Message(chunks));
    return MakeError(1003, "a revision does not parse");
  });
  EXPECT_EQ(refused.code(), 1003);
  EXPECT_EQ(refused->message, "a revision does not parse");
  std::string text;
  ASSERT_TRUE(ReadJsonFromFile(path, text));
  EXPECT_EQ(text, "earlier");
  // The iterator leaves out "." and "..", so a count of 1 means that neither failure left a draft
  // beside model.json.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_.path().text()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(FileTest, LinesKeepEmptyOnes) {
  std::vector<std::string> lines;
  // The last line counts without a line feed, while in the next case a closing line feed adds no
  // empty entry.
  EXPECT_TRUE(ReadMultiJsonFromFile(Write("three", "a\n\nc"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "c"}));
  lines.clear();
  EXPECT_TRUE(ReadMultiJsonFromFile(Write("one", "a\n"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a"}));
}

TEST_F(FileTest, FirstValidChar) {
  EXPECT_EQ(*GetFirstValidCharFromFile(Write("a", "  x")), 'x');
  EXPECT_EQ(*GetFirstValidCharFromFile(Write("b", "   ")), ' ');
  EXPECT_EQ(*GetFirstValidCharFromFile(Write("c", "")), 0);
  // A tab is not passed over, so a file starting this way is not taken for JSON by its first byte.
  EXPECT_EQ(*GetFirstValidCharFromFile(Write("d", "\t{")), '\t');
}

}  // namespace
}  // namespace brevane::docs::converter
