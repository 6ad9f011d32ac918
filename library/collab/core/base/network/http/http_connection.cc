#include "collab/core/base/network/http/http_connection.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "bedrock/limits/limits.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/network/fsm/fsm_impl.h"

namespace brevane::docs::core::network::http {
namespace {

// What one step of an exchange hands the next: the request, its stream and the caller's callback.
// A type of its own for each step, so that each state takes its own step's event alone.
enum class Step { kConnect, kSendBody, kReceive };
template <Step>
struct StepEvent {
  HttpRequest request;
  std::shared_ptr<ProtocolLayer> layer;
  ResponseCallback callback;
  // The write failure that cut the request body short, the server having answered first.
  std::shared_ptr<const ErrorRef> unsent;
};
using ConnectRequestEvent = StepEvent<Step::kConnect>;
using SendBodyEvent = StepEvent<Step::kSendBody>;
using RequestReceiveEvent = StepEvent<Step::kReceive>;
struct RedirectRequestEvent {
  HttpRequest request;
  std::shared_ptr<HttpResponse> response;
  ResponseCallback callback;
};
struct RequestResultEvent {
  ResponseCallback callback;
  ErrorOr<HttpResponse> result;
};

using RequestMachine =
    fsm::StateMachine<RequestStatus, void, ConnectRequestEvent, SendBodyEvent, RequestResultEvent,
                      RequestReceiveEvent, RedirectRequestEvent>;
using MachinePtr = std::shared_ptr<RequestMachine>;
using ConnectionPtr = std::shared_ptr<HttpConnectionImpl>;

int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The most of a request body that a debug line shows.
constexpr size_t kLoggedBodyBytes = 256;

// A head as logged: the values of credentials, sent or set, masked, their names kept. `sent`: the
// headers of a request, whose own credentials are masked too.
std::string MaskedHead(std::string_view head, const HttpHeaderGroup* sent = nullptr) {
  std::string out;
  out.reserve(head.size());
  while (!head.empty()) {
    const size_t end = std::min(head.find('\n'), head.size() - 1) + 1;
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end);
    const size_t colon = line.find(':');
    const std::string name(line.substr(0, colon == std::string_view::npos ? 0 : colon));
    const bool secret =
        EqualsIgnoreCase(name, kHeaderSetCookie) ||
        (sent != nullptr ? sent->IsCredential(name) : HttpHeader{.name = name}.IsCredential());
    if (!secret) {
      out.append(line);
      continue;
    }
    out.append(line.substr(0, colon + 1)).append(" ***");
    if (line.ends_with("\r\n"))
      out.append("\r\n");
    else if (line.ends_with('\n'))
      out.append("\n");
  }
  return out;
}

// A request body as logged: its start, and its size when it is cut.
std::string ShortBody(std::string_view body) {
  if (body.size() <= kLoggedBodyBytes) return std::string(body);
  return Format("{}... ({} bytes)", body.substr(0, kLoggedBodyBytes), body.size());
}

// 17523, holding the response when there is one.
ErrorRef StatusError(int32_t status) {
  return MakeError(kHttpStatusErrorCode, Format("http code is {}", status));
}

void Fail(const MachinePtr& machine, const ResponseCallback& callback, const ErrorRef& error) {
  machine->ChangeAndTrigger(RequestStatus::kCompleting,
                            RequestResultEvent{callback, ErrorOr<HttpResponse>(error.Clone())});
}

void HandleConnect(const MachinePtr& machine, const ConnectRequestEvent& event) {
  event.layer->ConnectAsync([machine, event](const ErrorOr<void>& result) {
    if (!result.ok()) return Fail(machine, event.callback, result.error);
    machine->ChangeAndTrigger(RequestStatus::kSending, event);
  });
}

void Sent(const MachinePtr& machine, const HttpRequest& request,
          const std::shared_ptr<ProtocolLayer>& layer, const ResponseCallback& callback) {
  request.OnRequestSent();
  machine->ChangeAndTrigger(RequestStatus::kReceiving,
                            RequestReceiveEvent{request, layer, callback});
}

// Writes `data`, a part of `request` (its head or a body block), then goes on to the next block,
// or to the answer once the body is out.
void WriteThenGoOn(const MachinePtr& machine, const HttpConnectionImpl& connection,
                   std::shared_ptr<std::string> data, HttpRequest request,
                   const std::shared_ptr<ProtocolLayer>& layer, const ResponseCallback& callback) {
  // Completions hold the connection's name only, so that the exchange's end alone lets it go.
  auto written = [machine, name = connection.name(), request = std::move(request), layer,
                  callback](const ErrorOr<size_t>& result) {
    Logger{name}.I("WriteAsync completed: {}", result.ToString());
    if (!result.ok() && layer->AnsweredEarly()) {
      // A server may answer before it has the whole body, and go (RFC 9112, 9.6): what it said
      // tells the caller more than the broken write.
      return machine->ChangeAndTrigger(
          RequestStatus::kReceiving,
          RequestReceiveEvent{request, layer, callback,
                              std::make_shared<const ErrorRef>(result.error.Clone())});
    }
    if (!result.ok()) return Fail(machine, callback, result.error);
    if (request.GetBodyAvailable() <= 0) return Sent(machine, request, layer, callback);
    machine->Trigger(SendBodyEvent{request, layer, callback});
  };
  layer->WriteAsync(std::move(data), written);
}

void HandleSendingRequest(const MachinePtr& machine, ConnectionPtr connection,
                          const ConnectRequestEvent& event) {
  HttpRequest request = event.request;
  auto head = std::make_shared<std::string>(request.GetHeaderRawData());
  connection->logger().I("request header: {}", MaskedHead(*head, &request.headers));
  WriteThenGoOn(machine, *connection, std::move(head), std::move(request), event.layer,
                event.callback);
}

void HandleSendBodyRequest(const MachinePtr& machine, ConnectionPtr connection,
                           const SendBodyEvent& event) {
  HttpRequest request = event.request;
  auto block = std::make_shared<std::string>(HttpConnectionImpl::kBodyBlockSize, '\0');
  ErrorOr<long long> read = request.ReadBody(block->data(), HttpConnectionImpl::kBodyBlockSize);
  if (!read.ok()) {
    connection->logger().E("read request body error: {}", read.ToString());
    return Fail(machine, event.callback, read.error);
  }
  if (*read < 1) {
    connection->logger().I("read request body completed");
    return Sent(machine, request, event.layer, event.callback);
  }
  block->resize(static_cast<size_t>(*read));
  if (request.log_body && ShouldLog(LogLevel::kDebug)) {
    connection->logger().D("request body: {}", ShortBody(*block));
  }
  WriteThenGoOn(machine, *connection, std::move(block), std::move(request), event.layer,
                event.callback);
}

bool IsRedirect(int32_t status) {
  return status == 301 || status == 302 || status == 307 || status == 308;
}

// An interim answer (1xx): the server's word that the final answer is still to come, which a
// client reads past (RFC 9110, 15.2). A 101 is final, and a switch of protocols that this client
// never asks for: it fails as any status the client does not expect.
bool IsInterim(int32_t status) { return status >= 100 && status < 200 && status != 101; }

// Reads heads until the final one, after `interim` interim answers already dropped, and goes on
// with it.
void ReceiveFinalHead(const MachinePtr& machine, const std::string& name,
                      const RequestReceiveEvent& event,
                      const std::shared_ptr<HttpResponse>& response, int64_t max_body_size,
                      int interim) {
  (*response)->ReceiveHeaderAsync(
      [machine, name, event, response, max_body_size, interim](ErrorOr<void> result) {
        Logger logger{name};
        if (!result.ok()) {
          logger.E("Http error has occured when receive header, ec={}", result.ToString());
          return Fail(machine, event.callback, result.error);
        }
        (*response)->ParseHeader(event.request.method == HttpMethod::kHead);
        logger.I("Http response:{} {}", event.request.url.Redacted(),
                 MaskedHead((*response)->DumpHeader()));
        const int32_t status = (*response)->status_code();
        if (IsInterim(status)) {
          if (interim >= limits::kMaxHttpInterimResponses) {
            logger.E("Http interim responses exceed {}", limits::kMaxHttpInterimResponses);
            return Fail(machine, event.callback, StatusError(status));
          }
          // Its head is consumed and it has no body: the next head follows at once.
          return ReceiveFinalHead(machine, name, event, response, max_body_size, interim + 1);
        }
        if (event.unsent != nullptr && status < 300) {
          // A success for a request whose body did not go out whole is none: the request failed,
          // as its write did.
          logger.E("Http response {} to a request cut short", status);
          return Fail(machine, event.callback, *event.unsent);
        }
        if (ErrorOr<void> framed = (*response)->CheckFraming(); !framed.ok()) {
          return Fail(machine, event.callback, framed.error);
        }
        (*response)->SetBodyLimit(max_body_size);
        if (IsRedirect(status)) {
          return machine->ChangeAndTrigger(
              RequestStatus::kConnecting,
              RedirectRequestEvent{event.request, response, event.callback});
        }
        if (status == 206 && event.request.GetHeader(std::string(kHeaderRange)).empty()) {
          // Part of a resource that nobody asked a part of would be taken for the whole.
          logger.E("Http partial response to a request without Range");
          return machine->ChangeAndTrigger(
              RequestStatus::kCompleting,
              RequestResultEvent{event.callback, StatusError(status)->WithShared(response)});
        }
        machine->ChangeAndTrigger(RequestStatus::kCompleting,
                                  RequestResultEvent{event.callback, MakeOKWithShared(response)});
      });
}

void HandleReceivingRequest(const MachinePtr& machine, ConnectionPtr connection,
                            const RequestReceiveEvent& event) {
  connection->logger().I("HandleReceivingRequest");
  ReceiveFinalHead(machine, connection->name(), event, std::make_shared<HttpResponse>(event.layer),
                   connection->options().max_body_size, 0);
}

void HandleRedirect(const MachinePtr& machine, ConnectionPtr connection,
                    const RedirectRequestEvent& event) {
  const int32_t max = event.request.max_redirects;
  if (max <= 0) {
    connection->logger().E("Response return without redirect");
    return machine->ChangeAndTrigger(
        RequestStatus::kCompleting,
        RequestResultEvent{event.callback, MakeOKWithShared(event.response)});
  }
  if (++connection->redirect_times_ > max) {
    connection->logger().E("Response redirect times has exceeded {}, ", max);
    return Fail(machine, event.callback, HttpRedirectExceedTimes());
  }
  const Url& from = event.request.url;
  // A Location is a reference read against the request's URL; an answer without one leads nowhere.
  const std::string location = (*event.response)->GetHeader("Location");
  const Url to = location.empty() ? Url() : from.Resolve(location);
  // A server's Location is held to what a caller's URL is: one that would end a line of the next
  // request, or that names userinfo, is not followed.
  if (!to.IsHttpUrl()) {
    connection->logger().E("redirect to {} refused", to.Redacted());
    return Fail(machine, event.callback,
                UrlInvalidError("http url({}) is invalid!", to.Redacted()));
  }
  if (from.scheme() == Url::kHttpsScheme && to.scheme() != Url::kHttpsScheme) {
    connection->logger().E("redirect to {} refused", to.Redacted());
    return Fail(machine, event.callback, HttpRedirectDowngradeError());
  }
  HttpRequest next = RequestRedirect(event.request, to);
  if (from.scheme() != to.scheme() || from.host() != to.host() || from.port() != to.port()) {
    // Credentials belong to the origin they were given for.
    next.headers.RemoveCredentials();
  }
  next.ResetBodyPosition();
  ConnectParam param{to.host(), to.port(), to.scheme() == Url::kHttpsScheme};
  std::shared_ptr<ProtocolLayer> stream =
      MakeStream(connection->io_context(), param, connection->options().socket_options);
  stream->SetDeadline(connection->deadline());
  machine->Trigger(ConnectRequestEvent{std::move(next), std::move(stream), event.callback});
}

}  // namespace

HttpConnectionImpl::HttpConnectionImpl(asio::io_context& io, const ConnectParam& param,
                                       HttpClientOptions options)
    : io_context_(io),
      param_(param),
      stream_(MakeStream(io, param, options.socket_options)),
      options_(options),
      name_(Format("HttpConnection[{}]", static_cast<const void*>(this))) {}

bool HttpConnectionImpl::IsAlive() const {
  if (NowMicros() >= expire_time_us_) return false;
  // Unread bytes in the receive buffer would be taken for the next response.
  return stream_->IsOpen() && stream_->GetReceiveBuffer()->size() == 0 && !stream_->PeerClosed();
}

void HttpConnectionImpl::SendRequest(std::shared_ptr<HttpConnectionImpl> connection,
                                     const HttpRequest& request, const ResponseCallback& callback) {
  HttpConnectionImpl& self = *connection;
  self.redirect_times_ = 0;
  // Reuse is earned by this exchange alone: an earlier one's verdict says nothing of its body.
  self.keep_alive_.exchange(false);
  ++self.exchanges_;
  // The request task sets the deadline of all its attempts; a request sent on the connection
  // alone takes the client's.
  const int64_t timeout_ms = self.options_.request_timeout_ms;
  self.deadline_ = request.deadline != std::chrono::steady_clock::time_point{} || timeout_ms <= 0
                       ? request.deadline
                       : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  self.stream_->SetDeadline(self.deadline_);
  self.DoSendRequest(std::move(connection), request, self.stream_, callback);
}

void HttpConnectionImpl::DoSendRequest(std::shared_ptr<HttpConnectionImpl> self,
                                       HttpRequest request, std::shared_ptr<ProtocolLayer> stream,
                                       const ResponseCallback& callback) {
  auto machine = std::make_shared<RequestMachine>(RequestStatus::kInit);
  machine->InitContext(io_context_);
  machine->SetName(name_);
  // The actions reach the connection through one slot, which the completion step empties before
  // the callback runs: the connection is then held by the caller's response alone. The slot holds
  // the only reference the sender had, so no frame of the sending thread, which may still be
  // unwinding when the exchange ends on another one, holds it beyond that.
  auto holder = std::make_shared<ConnectionPtr>(std::move(self));
  using S = RequestStatus;
  using Builder = fsm::TransBuilder<RequestMachine>;
  // The actions hold the machine and the connection until the machine closes in kFinished.
  Builder(*machine, S::kConnecting)
      .AddPayloadAction<ConnectRequestEvent>(
          [machine](const ConnectRequestEvent& event) { HandleConnect(machine, event); })
      .AddPayloadAction<RedirectRequestEvent>([machine, holder](const RedirectRequestEvent& event) {
        HandleRedirect(machine, *holder, event);
      })
      .Build();
  Builder(*machine, S::kSending)
      .AddPayloadAction<ConnectRequestEvent>([machine, holder](const ConnectRequestEvent& event) {
        HandleSendingRequest(machine, *holder, event);
      })
      .AddPayloadAction<SendBodyEvent>([machine, holder](const SendBodyEvent& event) {
        HandleSendBodyRequest(machine, *holder, event);
      })
      .Build();
  Builder(*machine, S::kReceiving)
      .AddPayloadAction<RequestReceiveEvent>([machine, holder](const RequestReceiveEvent& event) {
        HandleReceivingRequest(machine, *holder, event);
      })
      .Build();
  Builder(*machine, S::kCompleting)
      .AddPayloadAction<RequestResultEvent>([machine, holder](const RequestResultEvent& event) {
        ConnectionPtr connection = std::exchange(*holder, nullptr);
        if (connection == nullptr) return;
        ErrorOr<HttpResponse> result =
            connection->HandleRequestCompleted(event.callback != nullptr, event.result);
        connection.reset();
        if (event.callback) event.callback(result);
        machine->ChangeState(S::kFinished);
      })
      .Build();
  Builder(*machine, S::kFinished).SetEndState().Build();
  machine->ChangeAndTrigger(S::kConnecting,
                            ConnectRequestEvent{std::move(request), std::move(stream), callback});
}

ErrorOr<HttpResponse> HttpConnectionImpl::HandleRequestCompleted(bool delivered,
                                                                 ErrorOr<HttpResponse> result) {
  if (!result.ok()) {
    keep_alive_.exchange(false);
    return result;
  }
  auto response = std::make_shared<HttpResponse>(*result);
  const int32_t status = (*response)->status_code();
  if (status == 200 || status == 206) {
    OnResponseSucceed(response);
    // A response whose body is still to come tells its connection when it is over. One whose
    // head was all of it has had its say, and lets the connection go back to the pool before the
    // caller hears of it, as the next request may follow at once.
    if (delivered && !(*response)->HttpContentCompleted()) {
      (*response)->SetConnection(shared_from_this());
    }
    return result;
  }
  logger().I("Http error with http code {}", status);
  keep_alive_.exchange(false);
  return StatusError(status)->WithShared(response);
}

void HttpConnectionImpl::OnResponseSucceed(const std::shared_ptr<HttpResponse>& response) {
  if ((*response)->HttpContentCompleted()) {
    keep_alive_.exchange(redirect_times_ == 0 && (*response)->Reusable());
  }
  if (!(*response)->KeepAlive()) return;
  ErrorOr<std::chrono::seconds> seconds = (*response)->GetKeepAliveTime();
  std::chrono::seconds duration = seconds.ok() ? *seconds : kDefaultKeepAliveDuration;
  expire_time_us_ =
      NowMicros() + std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

}  // namespace brevane::docs::core::network::http
