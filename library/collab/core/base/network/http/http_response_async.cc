// Receiving a response body without blocking a thread: one piece at a time, or the whole body
// through a small state machine.
#include <algorithm>
#include <string_view>

#include "collab/core/base/network/http/http_response.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"HttpResponse"};

// The response and the machine keep each other alive while a reception runs; reaching kDone
// closes the machine and lets both go.
struct Reception {
  std::shared_ptr<RecvMachine> machine;
  std::shared_ptr<HttpResponseImpl> response;
};

}  // namespace

void HttpResponseImpl::Post(std::function<void()> job) {
  asio::post(*http_context_->GetIoContext(), std::move(job));
}

IoCallback HttpResponseImpl::OffStream(std::function<void(const ErrorOr<size_t>&)> then) {
  return [self = shared_from_this(), then = std::move(then)](const ErrorOr<size_t>& read) {
    self->Post([then, read] { then(read); });
  };
}

void HttpResponseImpl::ReceiveBodyAsync(long long size, const PieceCallback& callback) {
  if (!callback) return;
  (void)Remember(CheckBodyLimit());
  if (failure_ != nullptr) {
    return Post([callback, failure = std::make_shared<ErrorRef>(failure_.Clone())] {
      callback(failure->Clone());
    });
  }
  // The piece's outcome is taken in before the caller sees it, on the same thread.
  const PieceCallback remembered = [self = shared_from_this(), callback](ErrorOr<long long> piece) {
    callback(self->Remember(std::move(piece)));
  };
  switch (mode_) {
    case BodyMode::kNone:
      return Post([remembered] { remembered(MakeOKWith(0LL)); });
    case BodyMode::kContentLength:
      return ReceiveContentLengthBodyAsync(size, remembered);
    case BodyMode::kChunked:
      return ReceiveChunkedBodyAsync(size, remembered);
    case BodyMode::kUntilClose:
      return ReceiveUntilCloseBodyAsync(size, remembered);
  }
}

void HttpResponseImpl::ReceiveContentLengthBodyAsync(long long size,
                                                     const PieceCallback& callback) {
  const auto buffered = static_cast<long long>(Buffered());
  kLogger.I(
      "Response ReceiveContentLengthBodyAsync remaining_size_={} content_length_={} buf_size={}",
      remaining_size_, head_.content_length, buffered);
  if (remaining_size_ > 0 && buffered < remaining_size_) {
    const long long n = std::min({remaining_size_ - buffered, kBlockSize, std::max(size, 1LL)});
    return stream_->ReadUntilAsync(static_cast<size_t>(n),
                                   OffStream([callback](const ErrorOr<size_t>& read) {
                                     if (!callback) return;
                                     if (!read.ok()) return callback(read.error.Clone());
                                     callback(MakeOKWith(static_cast<long long>(*read)));
                                   }));
  }
  kLogger.I("Response body has exhausted.");
  Post([callback, remaining = remaining_size_] {
    if (callback) callback(MakeOKWith(remaining));
  });
}

void HttpResponseImpl::ReceiveUntilCloseBodyAsync(long long size, const PieceCallback& callback) {
  const auto buffered = static_cast<long long>(Buffered());
  if (ended_ || buffered > 0) {
    return Post([callback, buffered] { callback(MakeOKWith(buffered)); });
  }
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  const long long n = std::min(std::max(size, 1LL), kBlockSize);
  stream_->ReadUntilAsync(static_cast<size_t>(n),
                          OffStream([self, callback](const ErrorOr<size_t>& read) {
                            if (read.ok())
                              return callback(MakeOKWith(static_cast<long long>(*read)));
                            if (!self->stream_->AtEnd()) return callback(read.error.Clone());
                            // The end of the stream is the end of the body, after what came before
                            // it.
                            self->ended_ = true;
                            callback(MakeOKWith(static_cast<long long>(self->Buffered())));
                          }));
}

void HttpResponseImpl::ReceiveChunkedBodyAsync(long long size, const PieceCallback& callback) {
  if (chunked_exhausted_) {
    kLogger.I("Response chunked body has exhausted.");
    return Post([callback, remaining = remaining_size_] {
      if (callback) callback(MakeOKWith(remaining));
    });
  }
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  if (remaining_size_ > 0) return ReceiveChunkDataAsync(size, callback);
  // Between chunks: the lines that close one chunk and open the next.
  Post([self, size, callback] { self->ReadChunkSizeAsync(size, callback); });
}

void HttpResponseImpl::ReceiveChunkDataAsync(long long size, const PieceCallback& callback) {
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  if (Buffered() > 0) {
    return Post([self, callback] {
      if (callback) callback(MakeOKWith(self->remaining_size_));
    });
  }
  const long long n = std::min({remaining_size_, kBlockSize, std::max(size, 1LL)});
  stream_->ReadUntilAsync(static_cast<size_t>(n),
                          OffStream([self, callback](const ErrorOr<size_t>& read) {
                            self->HandleChunkedBodyReadResult(read, callback);
                          }));
}

void HttpResponseImpl::HandleChunkedBodyReadResult(const ErrorOr<unsigned long>& read_result,
                                                   const PieceCallback& callback) {
  if (!read_result.ok()) {
    kLogger.E("Response read chunked body failed, error={})", read_result.ToString());
    if (callback) callback(read_result.error.Clone());
    return;
  }
  if (remaining_size_ > 0) {
    if (callback) callback(MakeOKWith(remaining_size_));
    return;
  }
  ReadChunkSizeAsync(kBlockSize, callback);
}

void HttpResponseImpl::ReadLineAsync(std::function<void(ErrorOr<std::string>)> callback) {
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  stream_->ReadUntilAsync(
      std::string(kCRLF), OffStream([self, callback](const ErrorOr<size_t>& read) {
        if (!read.ok()) {
          kLogger.E("Response read chunked body failed, error={})", read.ToString());
          return callback(read.error.Clone());
        }
        std::shared_ptr<asio::streambuf> buffer = self->stream_->GetReceiveBuffer();
        std::string line(static_cast<const char*>(buffer->data().data()), *read - kCRLF.size());
        buffer->consume(*read);
        callback(std::move(line));
      }));
}

void HttpResponseImpl::ReadChunkSizeAsync(long long size, const PieceCallback& callback) {
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  if (chunk_end_pending_) {
    // The CR LF that closes the data of the chunk before.
    return ReadLineAsync([self, size, callback](ErrorOr<std::string> end) {
      if (!end.ok()) return callback(end.error.Clone());
      if (!end->empty()) {
        kLogger.E("the chunk size({}) formatter error!", *end);
        return callback(MakeError(kChunkSizeFormatErrorCode,
                                  Format("the chunk size({}) formatter error!", *end)));
      }
      self->chunk_end_pending_ = false;
      self->ReadChunkSizeAsync(size, callback);
    });
  }
  ReadLineAsync([self, size, callback](ErrorOr<std::string> line) {
    if (!line.ok()) return callback(line.error.Clone());
    const ErrorOr<int64_t> chunk = ParseChunkSizeLine(*line);
    if (!chunk.ok()) {
      kLogger.E("the chunk size({}) formatter error!", *line);
      return callback(chunk.error.Clone());
    }
    self->remaining_size_ = *chunk;
    kLogger.I("chunked start, size={}", self->remaining_size_);
    if (self->remaining_size_ == 0) return self->ReadTrailersAsync(callback);
    self->ReceiveChunkDataAsync(size, callback);
  });
}

void HttpResponseImpl::ReadTrailersAsync(const PieceCallback& callback) {
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  ReadLineAsync([self, callback](ErrorOr<std::string> trailer) {
    if (!trailer.ok()) return callback(trailer.error.Clone());
    ErrorOr<bool> last = self->TakeTrailerLine(*trailer);
    if (!last.ok()) return callback(last.error.Clone());
    if (!*last) return self->ReadTrailersAsync(callback);
    self->chunked_exhausted_ = true;
    self->UpdateReuse();
    callback(MakeOKWith(0LL));
  });
}

void HttpResponseImpl::ReceiveBodyAsync(const std::function<void(ErrorOr<std::string>)>& callback) {
  std::shared_ptr<HttpResponseImpl> self = shared_from_this();
  if (!body_.empty()) {
    return Post([self, callback] {
      if (callback) callback(self->body_);
    });
  }
  auto machine = std::make_shared<RecvMachine>(RecvStatus::kReady);
  machine->InitContext(*http_context_->GetIoContext());
  machine->SetName("HttpResponseReceiver");
  const Reception reception{machine, self};

  fsm::TransBuilder(*machine, RecvStatus::kReady)
      .AddPayloadAction<RecvRequestEvent>([reception](const RecvRequestEvent& event) {
        reception.machine->ChangeAndTrigger(RecvStatus::kFetching, event);
      })
      .Build();
  fsm::TransBuilder(*machine, RecvStatus::kFetching)
      .AddPayloadAction<RecvRequestEvent>([reception](const RecvRequestEvent& event) {
        reception.response->ReceiveBodyAsync(
            kBlockSize, [reception, event](ErrorOr<long long> piece) {
              if (!piece.ok() || *piece < 1) {
                return reception.machine->ChangeAndTrigger(
                    RecvStatus::kDelivering,
                    RecvResultEvent{event.callback, event.buffer, std::move(piece)});
              }
              reception.response->FlushToBuffer(*event.buffer, kBlockSize);
              reception.machine->ChangeAndTrigger(RecvStatus::kReady, event);
            });
      })
      .Build();
  fsm::TransBuilder(*machine, RecvStatus::kDelivering)
      .AddPayloadAction<RecvResultEvent>([reception](const RecvResultEvent& event) {
        if (!event.result.ok()) {
          kLogger.I("ReceiveBodyAsync failed. {}", event.result.ToString());
          if (event.callback) event.callback(event.result.error.Clone());
        } else {
          reception.response->body_ = event.buffer->ReadUtf8();
          kLogger.D("ReceiveBodyAsync succeed. length:{}", reception.response->body_.size());
          if (event.callback) event.callback(reception.response->body_);
        }
        reception.machine->ChangeState(RecvStatus::kDone);
      })
      .Build();
  fsm::TransBuilder(*machine, RecvStatus::kDone).SetEndState().Build();

  machine->Trigger(RecvRequestEvent{callback, std::make_shared<nio::Buffer>()});
}

}  // namespace brevane::docs::core::network::http
