#include "collab/core/base/network/http/socket_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <future>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brevane::docs::core::network::http {
namespace {

// A stream connected to a peer socket accepted on loopback, with the io_context run by a thread.
class SocketStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    acceptor_.open(asio::ip::tcp::v4());
    acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
    acceptor_.listen();
    runner_ = std::thread([this] { io_.run(); });
  }
  void TearDown() override {
    stream_.reset();
    work_.reset();
    io_.stop();
    runner_.join();
  }

  // Connects with these time-outs and accepts the peer.
  void Connect(SocketOptions options = {2000, 2000, 2000}) {
    if (peer_.is_open()) peer_.close();
    stream_ =
        std::make_shared<TcpSocket>(io_, "127.0.0.1", acceptor_.local_endpoint().port(), options);
    std::promise<ErrorOr<void>> connected;
    stream_->ConnectAsync([&](const ErrorOr<void>& result) { connected.set_value(result); });
    acceptor_.accept(peer_);
    ASSERT_TRUE(connected.get_future().get().ok());
    ASSERT_TRUE(stream_->IsOpen());
  }

  ErrorOr<size_t> Write(std::string data) {
    std::promise<ErrorOr<size_t>> done;
    stream_->WriteAsync(std::make_shared<std::string>(std::move(data)),
                        [&](const ErrorOr<size_t>& result) { done.set_value(result); });
    return done.get_future().get();
  }

  asio::io_context io_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_{
      asio::make_work_guard(io_)};
  asio::ip::tcp::acceptor acceptor_{io_};
  asio::ip::tcp::socket peer_{io_};
  std::thread runner_;
  std::shared_ptr<GenericStream> stream_;
};

TEST_F(SocketStreamTest, WritesInBlocksAndReadsByDelimiterAndCount) {
  Connect();
  std::string data(300000, 'w');
  data[131072] = 'x';
  std::string received(data.size(), '\0');
  std::thread reader([&] { asio::read(peer_, asio::buffer(received)); });
  ErrorOr<size_t> written = Write(data);
  reader.join();
  ASSERT_TRUE(written.ok()) << written.ToString();
  EXPECT_EQ(*written, 300000u - 2 * 131072u);  // the last block's count
  EXPECT_EQ(received, data);
  EXPECT_EQ(*Write(""), 0u);

  asio::write(peer_, asio::buffer(std::string_view("abc\r\ndef")));
  EXPECT_EQ(*stream_->ReadUntil(std::string("\r\n")), 5u);
  EXPECT_EQ(*stream_->ReadUntil(std::string("\r\n")), 5u);  // already buffered
  std::thread late([&] { asio::write(peer_, asio::buffer(std::string_view("ghi"))); });
  EXPECT_EQ(*stream_->ReadUntil(size_t{3}), 3u);  // waits for three new bytes
  late.join();
  EXPECT_EQ(stream_->GetReceiveBuffer()->size(), 11u);
}

TEST_F(SocketStreamTest, FailuresCloseTheStreamForGood) {
  stream_ = std::make_shared<TcpSocket>(io_, "127.0.0.1", acceptor_.local_endpoint().port(),
                                        SocketOptions{});
  EXPECT_EQ(Write("early").code(), SocketCloseError.code);

  Connect({2000, 50, 2000});
  ErrorOr<size_t> silent = stream_->ReadUntil(std::string("\r\n"));
  EXPECT_EQ(silent.code(), SocketReadTimeoutError.code);
  EXPECT_FALSE(stream_->IsOpen());
  EXPECT_EQ(stream_->ReadUntil(size_t{1}).code(), SocketCloseError.code);

  Connect();
  // The bytes past the limit wait in the socket buffers; the writer ends before its socket is
  // closed, which it must not see from another thread.
  std::thread flood([&] {
    asio::error_code ignored;
    asio::write(peer_, asio::buffer(std::string(100000, 'h')), ignored);
  });
  EXPECT_EQ(stream_->ReadUntil(std::string("\r\n\r\n")).code(), SocketReadLimitError.code);
  flood.join();
  peer_.close();

  Connect();
  peer_.close();
  EXPECT_TRUE(stream_->PeerClosed());
  ErrorOr<size_t> ended = stream_->ReadUntil(size_t{1});
  EXPECT_FALSE(ended.ok());
  EXPECT_TRUE(stream_->AtEnd());
}

TEST_F(SocketStreamTest, BlockingReadsGoThroughTheMachineWithoutATimeOutAtZero) {
  std::vector<std::string> lines;
  std::mutex lines_mutex;
  const bool was_enabled = IsLogEnabled();
  const LogLevel was_level = GetLogEnabledLevel();
  SetLogEnabled(true);
  SetLogEnabledLevel(LogLevel::kDebug);
  SetLogHandler([&](const Log& record) {
    const std::lock_guard lock(lines_mutex);
    if (record.tag.starts_with("Socket[")) lines.push_back(record.message);
    return true;
  });
  // Whether a line starting with `text` was logged since the last call.
  auto seen = [&](std::string_view text) {
    const std::lock_guard lock(lines_mutex);
    const bool found = std::any_of(lines.begin(), lines.end(),
                                   [&](const std::string& line) { return line.starts_with(text); });
    return found;
  };
  auto forget = [&] {
    const std::lock_guard lock(lines_mutex);
    lines.clear();
  };
  Connect({2000, 0, 2000});  // a read time-out of 0 is none
  auto later = [&](std::string_view bytes) {
    return std::thread([this, bytes] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      asio::write(peer_, asio::buffer(bytes));
    });
  };
  std::thread writer = later("abc");
  EXPECT_EQ(stream_->ReadUntil(size_t{3}).code(), 0);
  writer.join();
  EXPECT_TRUE(seen("Status(4) -> Status(6)"));
  EXPECT_TRUE(seen("read async succeed. size:3"));
  stream_->GetReceiveBuffer()->consume(3);
  forget();

  writer = later("xyz");
  char into[8];
  const std::span<char> region(into, sizeof(into));
  ErrorOr<size_t> direct = stream_->ReadSome({&region, 1});
  writer.join();
  ASSERT_TRUE(direct.ok()) << direct.ToString();
  EXPECT_EQ(std::string_view(into, *direct), std::string_view("xyz").substr(0, *direct));
  EXPECT_EQ(stream_->state(), SocketStatus::kConnected);
  EXPECT_TRUE(seen("Status(4) -> Status(6)"));
  EXPECT_TRUE(seen("read async succeed. size:"));

  // While a read is in flight, neither blocking read touches the stream.
  std::promise<ErrorOr<size_t>> pending;
  stream_->ReadUntilAsync(std::string("\r\n"),
                          [&](const ErrorOr<size_t>& result) { pending.set_value(result); });
  while (stream_->state() != SocketStatus::kReading) std::this_thread::yield();
  EXPECT_EQ(stream_->ReadSome({&region, 1}).code(), SocketCloseError.code);
  EXPECT_EQ(stream_->ReadUntil(size_t{1}).code(), SocketCloseError.code);
  asio::write(peer_, asio::buffer(std::string_view("\r\n")));
  EXPECT_TRUE(pending.get_future().get().ok());
  SetLogHandler(nullptr);
  SetLogEnabledLevel(was_level);
  SetLogEnabled(was_enabled);
}

TEST(SocketStreamConnectTest, ResolveFailureAndTimeout) {
  asio::io_context io;
  auto work = asio::make_work_guard(io);
  std::thread runner([&] { io.run(); });
  auto stream = std::make_shared<TcpSocket>(io, "no-such-host.invalid", 80, SocketOptions{});
  std::promise<ErrorOr<void>> done;
  stream->ConnectAsync([&](const ErrorOr<void>& result) { done.set_value(result); });
  ErrorOr<void> result = done.get_future().get();
  EXPECT_GE(result.code(), 17001);
  EXPECT_LE(result.code(), 17012);
  EXPECT_FALSE(stream->IsOpen());
  stream.reset();
  work.reset();
  io.stop();
  runner.join();
}

}  // namespace
}  // namespace brevane::docs::core::network::http
