/*
 * Checks the answers of a job: the messages built from captured output, their JSON, and the frames
 * of the streamed way. The capture is shared by the whole process, so tests that use it call
 * RedirectRdbuf first, which empties it, then print, then build a response, which ends the
 * capture.
 */
#include "converter/base/response.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "collab/core/base/crypt/encoding.h"
#include "converter/base/file.h"

namespace brevane::docs::converter {
namespace {

TEST(ResponseTest, SuccessCarriesTheCaptureOrItsBase64) {
  struct Case {
    std::string printed;
    std::string message;
  };
  const std::string limit(kResponseMessageLimit, 'a');
  const std::string over = limit + "b";
  // A character across the limit is left out whole.
  const std::string split = std::string(kResponseMessageLimit - 1, 'a') + "\xE4\xB8\xAD";
  // Exactly 2048 bytes still go out as plain text, since only a longer text is encoded.
  for (const Case& c : {Case{"", ""}, Case{limit, limit}}) {
    RedirectRdbuf();
    std::cout << c.printed;
    EXPECT_EQ(RspSuccess(nullptr)->ret_msg(), c.message);
  }
  for (const std::string& printed : {over, split}) {
    RedirectRdbuf();
    std::cout << printed;
    std::string message = RspSuccess(nullptr)->ret_msg();
    // The Base64 text is broken after every 64 characters, which also tells it from the plain
    // text.
    EXPECT_EQ(message.find_first_of('\n'), 64u);
    std::string decoded = core::crypt::Base64Decode(message);
    EXPECT_EQ(decoded, printed.substr(0, decoded.size()));
    // `over` is cut to 2048 bytes. In `split` the character begins at byte 2047 and would end past
    // the limit, so the cut moves back to 2047.
    EXPECT_GE(decoded.size(), kResponseMessageLimit - 1);
    EXPECT_LE(decoded.size(), kResponseMessageLimit);
  }
}

TEST(ResponseTest, SuccessKeepsDataAndOmitsItWhenThereIsNone) {
  RedirectRdbuf();
  EXPECT_EQ(ResponseToJson(*RspSuccess(nullptr)), R"({"retCode":0,"retMsg":""})");
  auto data = std::make_shared<pb::Data>();
  data->add_imagemappings()->mutable_from()->set_value("docx:/word/media/image1.png");
  RedirectRdbuf();
  EXPECT_EQ(RspSuccess(data)->data().imagemappings(0).from().value(),
            "docx:/word/media/image1.png");
}

TEST(ResponseTest, FailureKeepsItsErrorAfterALongLog) {
  RedirectRdbuf();
  std::cout << std::string(3000, 'x');
  std::cerr << "standard error";
  auto response = RspFail(1022, "broken");
  EXPECT_EQ(response->ret_code(), 1022);
  // The log has no newline to cut at, so it keeps its first 2048 bytes, and the error follows
  // although the cut log already fills the limit.
  EXPECT_EQ(response->ret_msg(),
            std::string(kResponseMessageLimit, 'x') + "Error:[broken]standard error");

  // A log of lines keeps only those that fit whole: no line, or colour escape, is left half.
  RedirectRdbuf();
  // One line is 31 bytes, so 66 of them, 2046 bytes, fit under 2048. The 67th would leave two
  // bytes of itself, and the cut goes back to the last newline instead.
  const std::string line = "\x1b[31mE/:a line of the log\x1b[39m\n";
  std::string lines;
  while (lines.size() + line.size() <= kResponseMessageLimit) lines += line;
  std::cout << lines << line;
  EXPECT_EQ(RspFail(1022, "broken")->ret_msg(), lines + "Error:[broken]");

  RedirectRdbuf();
  std::cout << "log\n";
  // An empty message adds no "Error:[]", and the new capture no longer holds the standard error of
  // the first one.
  EXPECT_EQ(RspFail(1053, "")->ret_msg(), "log\n");
}

TEST(ResponseTest, TextThatIsNotUtf8StillPrints) {
  RedirectRdbuf();
  std::cout << "bad \xFF byte";
  auto response = RspFail(1001, "at \xC3");
  // The lone lead byte C3 is replaced by itself; the bracket after it is no continuation byte and
  // stays.
  EXPECT_EQ(response->ret_msg(), "bad \xEF\xBF\xBD byteError:[at \xEF\xBF\xBD]");
  EXPECT_NE(ResponseToJson(*response).find("\"retCode\":1001"), std::string::npos);
}

TEST(ResponseTest, AnswersAsProtobufsPrinterDoes) {
  struct Case {
    int32_t code;
    std::string message;
    bool data;
  };
  const Case cases[] = {
      {0, "", false},
      {0, "@TimePointBegin1|2@TimePointEnd\n", false},
      {-7, "", false},
      {2147483647, "quote \" slash \\ tab \t controls \x01\x1b\x7f <b>&amp;</b>", false},
      {1001, "\xC2\xAD\xE2\x80\x8B\xE2\x80\xA8\xEF\xBB\xBF\xF0\x9D\x85\xB3 é 日本 😀", false},
      {1001, "not \xFF UTF-8", false},
      {0, "with data", true},
  };
  // Only the case with data is sure to go through protobuf's printer in ResponseToJson. The others
  // are first written field by field, and must match that printer to the byte.
  for (const Case& c : cases) {
    pb::ImpExpResponse response;
    response.set_ret_code(c.code);
    response.set_ret_msg(c.message);
    if (c.data) response.mutable_data()->add_imagemappings()->mutable_from()->set_value("a.png");
    ErrorOr<std::string> expected = PbToJson(response, true, false);
    ASSERT_TRUE(expected.ok()) << c.message;
    EXPECT_EQ(ResponseToJson(response), std::move(expected).Take()) << c.message;
  }
}

TEST(ResponseTest, FramesHoldMarkerLengthAndBodyAndPassTheCapture) {
  pb::ChunkResponse chunk;
  chunk.mutable_ret_code()->set_value(0);
  std::string json = *PbToJson(chunk, true, false);
  int32_t length = static_cast<int32_t>(json.size());
  const std::string expected =
      "\r\n#ZU\r\n" + std::string(reinterpret_cast<char*>(&length), 4) + json;
  // What the job prints is captured; the frames reach the real standard output all the same.
  std::ostringstream real;
  // `real` takes the place of standard output before the capture starts, so RedirectRdbuf saves it
  // as the buffer to which frames go.
  std::streambuf* saved = std::cout.rdbuf(real.rdbuf());
  RedirectRdbuf();
  std::cout << "a log line";
  Response(chunk, OutType::kJson);
  ResetRdBuf();
  // With the capture over, std::cout writes to `real` directly, and the frame must come out the
  // same.
  Response(chunk, OutType::kJson);
  // std::cout must let go of `real` before the test ends and destroys it.
  std::cout.rdbuf(saved);
  EXPECT_EQ(real.str(), expected + expected);
  EXPECT_EQ(GetCoutRdBufContent(), "a log line");
}

}  // namespace
}  // namespace brevane::docs::converter
