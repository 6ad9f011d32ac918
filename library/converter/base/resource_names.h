// Small helpers of the resource handlers of every document kind.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "bedrock/error/error_or.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// Remembers the resources already reported in one job, so that each is reported once; while
// switched off it passes everything.
class UniqueFilter {
 public:
  explicit UniqueFilter(bool on = false) : on_(on) {}

  void set_on(bool on) { on_ = on; }
  // True for a URL seen before while on; otherwise remembers it and answers false.
  bool Seen(const std::string& url) { return on_ && !seen_.insert(url).second; }
  // Whether the key would be held back, without remembering it.
  bool Holds(const std::string& key) const { return on_ && seen_.contains(key); }
  void Remember(const std::string& key) { seen_.insert(key); }

 private:
  bool on_;
  std::unordered_set<std::string> seen_;
};

// The pattern, a "/" unless it ends in one, and the file name of `local_path`.
std::string BuildLocalUrl(std::string_view pattern, std::string_view local_path);

// Whether a file that can be read lies at `path`.
bool IsFileExist(const std::string& path);

// The resource mappings of the JSON file at `path`: 1005 when it cannot be read, 1001 when it is
// not such a message.
ErrorOr<pb::Data> GetResponseData(const std::string& path);

}  // namespace brevane::docs::converter
