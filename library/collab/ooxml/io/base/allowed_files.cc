#include "collab/ooxml/io/base/allowed_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace brevane::docs::ooxml {
namespace {

// Rooted, with links and dots resolved as far as the path exists. Empty on failure.
std::string RealPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return {};
  std::error_code error;
  const std::filesystem::path rooted = std::filesystem::absolute(path, error);
  return error ? std::string() : std::filesystem::weakly_canonical(rooted, error).string();
}

}  // namespace

void AllowedFiles::AllowDirectory(std::string_view directory) {
  std::string real = RealPath(directory);
  if (real.empty()) return;
  if (!real.ends_with('/')) real += '/';
  directories_.push_back(std::move(real));
}

void AllowedFiles::AllowFile(std::string_view file) {
  if (std::string real = RealPath(file); !real.empty()) files_.insert(std::move(real));
}

void AllowedFiles::AllowGivenFile(std::string_view file) {
  if (std::string real = RealPath(file); !real.empty()) {
    files_.insert(real);
    given_.insert(std::move(real));
  }
}

std::optional<std::string> AllowedFiles::Resolve(std::string_view path) const {
  // Tested first: only of a path that exists in full are all links resolved.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::string real = RealPath(path);
  const auto contains_it = [&real](const std::string& directory) {
    return real.starts_with(directory);
  };
  if (files_.contains(real) || std::ranges::any_of(directories_, contains_it)) return real;
  return std::nullopt;
}

}  // namespace brevane::docs::ooxml
