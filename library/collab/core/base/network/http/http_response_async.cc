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
  // Holding `self` keeps the response alive until the stream answers.
  return [self = shared_from_this(), then = std::move(then)](const ErrorOr<size_t>& read) {
    // `read` is copied into the job, since the reference is good only during the stream's
    // callback.
    self->Post([then, read] { then(read); });
  };
}

void HttpResponseImpl::ReceiveBodyAsync(long long size, const PieceCallback& callback) {
  if (!callback) return;
  (void)Remember(CheckBodyLimit());
  if (failure_ != nullptr) {
    // The clone sits behind a shared pointer so that the job stays copyable, as std::function
    // requires. It is posted like a normal outcome, so the callback does not run inside this call.
    return Post([callback, failure = std::make_shared<ErrorRef>(failure_.Clone())] {
      callback(failure->Clone());
    });
  }
  // The piece's outcome is taken in before the caller sees it, on the same thread.
  const PieceCallback remembered = [self = shared_from_this(), callback](ErrorOr<long long> piece) {
    // Goes through the same `failure_` as the blocking reads, so a fault found here also fails a
    // later Read.
    callback(self->Remember(std::move(piece)));
  };
  // Every step runs on the io_context, so the callback never runs inside this call.
  Post([self = shared_from_this(), size, remembered] { self->ContinueAsync(size, remembered); });
}

void HttpResponseImpl::ContinueAsync(long long size, const PieceCallback& callback) {
  ErrorOr<Step> step = NextStep(size);
  if (!step.ok()) return callback(step.error.Clone());
  // The asynchronous counterpart of the loop in DoReceiveBody: take in the read, then ask the
  // decoder again. `step` is copied because the local one is gone when the read completes, and
  // each round starts from a posted job, so many rounds do not deepen the stack.
  auto then = [self = shared_from_this(), size, callback,
               step = *step](const ErrorOr<size_t>& read) {
    ErrorOr<void> received = self->Received(read, step);
    if (!received.ok()) return callback(received.error.Clone());
    self->ContinueAsync(size, callback);
  };
  switch (step->need) {
    case HttpBodyDecoder::Need::kData:
      // The bytes are still in the receive buffer. The caller moves them with FlushToBuffer before
      // asking for the next piece, and only that move counts them towards the limit.
      return callback(MakeOKWith(static_cast<long long>(step->count)));
    case HttpBodyDecoder::Need::kEnd:
      return callback(MakeOKWith(0LL));
    case HttpBodyDecoder::Need::kLine:
      return stream_->ReadUntilAsync(std::string(kCRLF), OffStream(std::move(then)));
    case HttpBodyDecoder::Need::kBytes:
    case HttpBodyDecoder::Need::kMore:
      return stream_->ReadUntilAsync(static_cast<size_t>(step->count), OffStream(std::move(then)));
  }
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

  // The event carries the callback and the collecting buffer from state to state, so the response
  // keeps nothing of a reception until it is complete.
  fsm::TransBuilder(*machine, RecvStatus::kReady)
      .AddPayloadAction<RecvRequestEvent>([reception](const RecvRequestEvent& event) {
        reception.machine->ChangeAndTrigger(RecvStatus::kFetching, event);
      })
      .Build();
  fsm::TransBuilder(*machine, RecvStatus::kFetching)
      .AddPayloadAction<RecvRequestEvent>([reception](const RecvRequestEvent& event) {
        reception.response->ReceiveBodyAsync(
            kBlockSize, [reception, event](ErrorOr<long long> piece) {
              // A count of 0 is the normal end and takes the same way out as a failure;
              // kDelivering tells them apart.
              if (!piece.ok() || *piece < 1) {
                return reception.machine->ChangeAndTrigger(
                    RecvStatus::kDelivering,
                    RecvResultEvent{event.callback, event.buffer, std::move(piece)});
              }
              // Has to come before the next round, which would otherwise find the same bytes
              // waiting again. Moving the last bytes of a Content-Length body also releases the
              // connection, so that happens before the caller hears of the result.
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
          // Stored before the callback runs, so a caller that asks again from inside it is
          // answered from the cache if the body is not empty.
          reception.response->body_ = event.buffer->ReadUtf8();
          kLogger.D("ReceiveBodyAsync succeed. length:{}", reception.response->body_.size());
          if (event.callback) event.callback(reception.response->body_);
        }
        // Left until after the callback, because this closes the machine that holds the reception
        // together.
        reception.machine->ChangeState(RecvStatus::kDone);
      })
      .Build();
  fsm::TransBuilder(*machine, RecvStatus::kDone).SetEndState().Build();

  // Comes last, when all transitions are in place. The buffer is shared because the event is
  // handed on from state to state and every piece must reach the same one.
  machine->Trigger(RecvRequestEvent{callback, std::make_shared<nio::Buffer>()});
}

}  // namespace brevane::docs::core::network::http
