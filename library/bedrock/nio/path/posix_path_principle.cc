/*
 * Implements the POSIX path rules on text alone. Joining goes through ComposePosixPath, which
 * trims and links components but leaves dots in place. Parsing goes through ResolvePosixPath,
 * which scans the text into parts and then resolves dots or fills pieces if asked. Canonical and
 * relative paths are made by parsing first and joining the resulting parts again. Parsed views
 * point into the text they came from or at a constant, so that text must outlive them.
 */
#include <absl/strings/ascii.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/nio/path/path.h"

namespace brevane::docs::nio::posix {
namespace {

constexpr std::string_view kPosixSeparators = "/";
constexpr std::string_view kPosixPathSeparators = ":";
constexpr size_t npos = std::string_view::npos;

std::string_view DropLeading(std::string_view text, std::string_view characters) {
  // If no other character is found the offset is npos, at which substr would throw; the cap turns
  // it into the end, and the result is empty.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view DropTrailing(std::string_view text, std::string_view characters) {
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

// Drops trailing separators, unless the text is the root. White space is part of a name: "a.json "
// is another file than "a.json".
std::string_view TrimAsPart(std::string_view text) {
  if (text == kPosixRoot) return text;
  return DropTrailing(text, kPosixSeparators);
}

std::string ComposePosixPath(std::span<const std::string_view> components) {
  std::string text;
  bool first = true;
  for (std::string_view component : components) {
    // Skipped before `first` is cleared, so that after an empty base the next component still
    // counts as the first and keeps its leading "/".
    if (component.empty()) continue;
    if (!first) {
      if (!text.empty() && !text.ends_with('/')) text += '/';
      component = DropLeading(component, kPosixSeparators);
    }
    text += TrimAsPart(component);
    first = false;
  }
  return text;
}

// The scheme of a URL (RFC 3986), or the whole text if it does not start with one.
std::string_view CutAfterScheme(std::string_view text) {
  const auto end = std::ranges::find_if_not(
      text, [](char c) { return absl::ascii_isalnum(c) || c == '+' || c == '-' || c == '.'; });
  // A scheme starts with a letter, so "12:30/a" is a plain path; in "./job:1/a" the scan stops at
  // "/" before it meets the colon. The test for the end comes first because an empty text has no
  // front.
  const bool is_url = end != text.end() && *end == ':' && absl::ascii_isalpha(text.front());
  return is_url ? std::string_view(text.begin(), end) : text;
}

void DoResolveOnePart(std::string_view part, size_t offset, PathResolveResult& result) {
  // An empty part that comes first is the leading "/" and stands for the root. Later ones come
  // from doubled slashes and are dropped without moving the offset.
  if (part.empty()) {
    if (!result.parts.empty()) return;
    result.has_root = true;
    result.is_relative = false;
    part = kPosixRoot;
  }
  if (part == kDot || part == kDotDot) result.is_relative = true;
  result.parts.push_back(part);
  result.last_part_offset = offset;
}

void ResolveDots(PathResolveResult& result) {
  std::vector<std::string_view> kept;
  for (const std::string_view part : result.parts) {
    // A ".." removes the part before it, even the root, but not another "..": "a/../../b" becomes
    // "../b".
    if (part == kDotDot && !kept.empty() && kept.back() != kDotDot) {
      kept.pop_back();
    } else if (part != kDot) {
      kept.push_back(part);
    }
  }
  // The scan called a rooted path relative if it met a dot part. Now only what is left counts, so
  // "/a/../b" is no longer relative.
  if (result.has_root) result.is_relative = kept.empty() || kept.front() == kDotDot;
  result.parts = std::move(kept);
}

void ResolvePieces(std::string_view text, PathResolveResult& result) {
  if (result.has_root) result.root = kPosixRoot;
  result.relative = DropLeading(text, kPosixSeparators);
  // In "a//.rels" the last part starts at 3, and "a//" is trimmed to "a"; in "/a" it starts at 1,
  // and the root stays "/".
  result.parent = TrimAsPart(text.substr(0, result.last_part_offset));
  if (result.parts.empty() || result.parts.back() == kPosixRoot) return;
  result.filename = result.stem = result.parts.back();
  const size_t dot = result.filename.rfind('.');
  // A dot at 0 starts a name and not an extension. "b.tar.gz" splits at its last dot, at 5, into
  // "b.tar" and "gz".
  if (dot == npos || dot == 0) return;
  result.stem = result.filename.substr(0, dot);
  result.extension = result.filename.substr(dot + 1);
}

PathResolveResult ResolvePosixPath(std::string_view text, const PathResolveOptions& options) {
  PathResolveResult result;
  const std::string_view scanned = CutAfterScheme(text);
  // "/a" gives an empty part at 0 and then "a" at 1. A trailing "/" adds no part, as the loop ends
  // there.
  for (size_t start = 0; start < scanned.size();) {
    const size_t end = std::min(scanned.find('/', start), scanned.size());
    DoResolveOnePart(scanned.substr(start, end - start), start, result);
    start = end + 1;
  }
  if (options.resolve_dots) ResolveDots(result);
  if (options.resolve_pieces) ResolvePieces(text, result);
  return result;
}

std::string RelativizePosixPath(std::string_view path_text, std::string_view base_text) {
  const PathResolveResult path = ResolvePosixPath(path_text, {.resolve_dots = true});
  const PathResolveResult base = ResolvePosixPath(base_text, {.resolve_dots = true});
  if (path.is_relative != base.is_relative) return {};
  const auto [path_rest, base_rest] = std::ranges::mismatch(path.parts, base.parts);
  // Each name left in the base is a step up, and each ".." takes one back: "b" and "c" give 2,
  // while a lone ".." gives 1 - 2 = -1, which has no answer because the text does not name the
  // folder to go back down into.
  const ptrdiff_t steps_up =
      (base.parts.end() - base_rest) - 2 * std::count(base_rest, base.parts.end(), kDotDot);
  if (steps_up < 0) return {};
  std::vector<std::string_view> way(steps_up, kDotDot);
  way.insert(way.end(), path_rest, path.parts.end());
  return way.empty() ? std::string(kDot) : ComposePosixPath(way);
}

class PosixPathPrinciple final : public PathPrinciple {
 public:
  std::string_view GetIllegalPathChars() const override { return {}; }
  std::string_view GetSeparators() const override { return kPosixSeparators; }
  std::string_view GetPathSeparators() const override { return kPosixPathSeparators; }
  char GetPreferredSeparator() const override { return ':'; }
  char GetFilenameSeparator() const override { return '.'; }

  Path GetPath(std::string_view text) const override { return GetPath({}, text); }

  Path GetPath(std::string_view base, std::string_view text) const override {
    const std::string_view components[] = {base, text};
    // Made raw because the constructors of Path that take text call GetPath, which would recurse
    // without end.
    return Path::CreateRawPath(this, ComposePosixPath(components));
  }

  Path GetPath(const std::vector<std::string_view>& components) const override {
    return Path::CreateRawPath(this, ComposePosixPath(components));
  }

  std::vector<Path> SplitPath(std::string_view list) const override {
    std::vector<Path> paths;
    while (!(list = DropLeading(list, kPosixPathSeparators)).empty()) {
      const std::string_view piece = list.substr(0, list.find(kPosixPathSeparators));
      paths.push_back(GetPath(piece));
      // Leaves the colon, which the next pass drops with those that follow it.
      list.remove_prefix(piece.size());
    }
    return paths;
  }

  bool IsRelative(const Path& path) const override { return ResolvePath(path, {}).is_relative; }
  bool IsAbsolute(const Path& path) const override { return !IsRelative(path); }

  Path GetRelativePath(const Path& path, const Path& base) const override {
    return GetPath(RelativizePosixPath(path.text(), base.text()));
  }

  Path GetCanonicalPath(const Path& path) const override {
    // A path that resolves to nothing, such as "." or "a/..", becomes the empty path.
    return GetPath(ResolvePath(path, {.resolve_dots = true}).parts);
  }

  Path GetNativePath(const Path& path) const override {
    return path.principle() == this ? path : GetPath(path.GetParts());
  }

  PathResolveResult ResolvePath(const Path& path,
                                const PathResolveOptions& options) const override {
    return ResolvePosixPath(path.text(), options);
  }
};

}  // namespace

const PathPrinciple* GetPosixPathPrinciple() {
  // There is one instance, so comparing pointers, as GetNativePath does, tells whether a path was
  // made by these rules.
  static const auto* const rules = new PosixPathPrinciple;
  return rules;
}

std::string JoinPosixPath(const std::vector<std::string_view>& components) {
  return ComposePosixPath(components);
}

}  // namespace brevane::docs::nio::posix
