// The face of the HTTP client: fetches http and https URLs synchronously (blocking until the
// response head has arrived) or with a callback on one of the client's threads.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/core/base/network/http/http_records.h"
#include "collab/core/base/network/http/http_request.h"
#include "collab/core/base/network/http/http_response.h"
#include "collab/core/base/network/http/request_manager.h"

namespace brevane::docs::core::network::http {

class HttpClient {
 public:
  // Made on first use with default options; lives until the process exits.
  static std::shared_ptr<HttpClient> GetDefault();

  explicit HttpClient(HttpClientOptions options);

  // A success holds a response with status 200, or 206 to a request with Range, whose body is
  // still to be read. Never on one of the client's own threads.
  ErrorOr<HttpResponse> SendRequest(const HttpRequest& request);
  ErrorOr<HttpResponse> Get(const Url& url);
  ErrorOr<HttpResponse> Post(const Url& url, const std::string& data,
                             const std::string& content_type);

  // Return a task id at once; the callback gets the result on one of the client's threads, which
  // also carry its network work: it must not wait on this client (for another of its requests, or
  // in a blocking call), or, once callbacks hold every thread, it waits for ever.
  int32_t SendRequestAsync(const HttpRequest& request, const ResponseCallback& callback);
  int32_t GetAsync(const Url& url, const ResponseCallback& callback);
  int32_t PostAsync(const Url& url, const std::string& data, const std::string& content_type,
                    const ResponseCallback& callback);

  bool CancelRequest(int task_id) { return manager_->Cancel(task_id); }
  // Closes every idle pooled connection; running exchanges go on.
  void ClearConnectionPool() { manager_->ClearConnectionPool(); }

  const HttpClientOptions& options() const { return options_; }
  // The creator may put a manager that wraps the one made here in its place.
  void SetManager(std::shared_ptr<RequestManager> manager) { manager_ = std::move(manager); }
  const std::shared_ptr<RequestManager>& manager() const { return manager_; }

 private:
  HttpClientOptions options_;
  std::shared_ptr<RequestManager> manager_;
};

}  // namespace brevane::docs::core::network::http
