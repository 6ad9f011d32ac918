/*
 * Sends HTTP requests through a request manager, either blocking or with a callback. Get and Post
 * build a request and go through SendRequest; their asynchronous forms go through
 * SendRequestAsync. The client itself keeps only its options and the manager.
 */
#include "collab/core/base/network/http/http_client.h"

#include "bedrock/logging/log.h"

namespace brevane::docs::core::network::http {
namespace {

constexpr Logger kLogger{"HttpClient"};

// Shared by Post and PostAsync, so both send the same request for the same arguments.
HttpRequest PostRequest(const Url& url, const std::string& data, const std::string& type) {
  HttpRequest request(url, HttpMethod::kPost);
  request.SetBody(data, type);
  return request;
}

}  // namespace

std::shared_ptr<HttpClient> HttpClient::GetDefault() {
  // Built on the first call, once even if several threads arrive together; all callers share this
  // client and its manager.
  static const std::shared_ptr<HttpClient> kDefaultHttpClient =
      std::make_shared<HttpClient>(HttpClientOptions{});
  return kDefaultHttpClient;
}

HttpClient::HttpClient(HttpClientOptions options)
    : options_(options), manager_(std::make_shared<RequestManagerImpl>(options)) {}

ErrorOr<HttpResponse> HttpClient::SendRequest(const HttpRequest& request) {
  const Url& url = request.url;
  // Rejected before the manager sees it. Both the log and the error carry the redacted form of the
  // URL.
  if (!url.IsHttpUrl()) {
    kLogger.I("http url({}) is invalid!", url.Redacted());
    return UrlInvalidError("http url({}) is invalid!", url.Redacted());
  }
  return manager_->ExecuteImmediately(request);
}

ErrorOr<HttpResponse> HttpClient::Get(const Url& url) {
  return SendRequest(HttpRequest(url, HttpMethod::kGet));
}

ErrorOr<HttpResponse> HttpClient::Post(const Url& url, const std::string& data,
                                       const std::string& content_type) {
  return SendRequest(PostRequest(url, data, content_type));
}

int32_t HttpClient::SendRequestAsync(const HttpRequest& request, const ResponseCallback& callback) {
  // Returns the manager's own result; the outcome of the exchange is left to the callback.
  return manager_->Commit(request, callback);
}

int32_t HttpClient::GetAsync(const Url& url, const ResponseCallback& callback) {
  return SendRequestAsync(HttpRequest(url, HttpMethod::kGet), callback);
}

int32_t HttpClient::PostAsync(const Url& url, const std::string& data,
                              const std::string& content_type, const ResponseCallback& callback) {
  return SendRequestAsync(PostRequest(url, data, content_type), callback);
}

}  // namespace brevane::docs::core::network::http
