#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/format.h"

namespace brevane::docs::nio {

class Path;

struct PathResolveOptions {
  bool resolve_pieces = false;  // Fill the named pieces, `root` to `extension`.
  bool resolve_dots = false;    // Resolve "." and ".." in `parts`.
};

// The pieces of a path, as views that are valid while that path is unchanged.
struct PathResolveResult {
  bool has_root = false;
  bool is_relative = true;
  size_t last_part_offset = 0;
  std::string_view root_name;
  std::string_view volume;
  std::string_view root;
  std::string_view relative;  // What follows the root.
  std::string_view parent;
  std::string_view filename;
  std::string_view stem;
  std::string_view extension;           // Without its dot.
  std::vector<std::string_view> parts;  // A root comes first, as "/".
};

// The rules by which text is a path. They are immutable and live as long as the process.
class PathPrinciple {
 public:
  virtual ~PathPrinciple() = default;

  virtual std::string_view GetIllegalPathChars() const = 0;
  virtual std::string_view GetSeparators() const = 0;      // Between the components of a path.
  virtual std::string_view GetPathSeparators() const = 0;  // Between the paths of a list.
  virtual char GetPreferredSeparator() const = 0;          // Between the paths of a list.
  virtual char GetFilenameSeparator() const = 0;           // Between stem and extension.

  // Joins and normalises components.
  virtual Path GetPath(std::string_view text) const = 0;
  virtual Path GetPath(std::string_view base, std::string_view text) const = 0;
  virtual Path GetPath(const std::vector<std::string_view>& components) const = 0;

  // Cuts a list of paths into its paths.
  virtual std::vector<Path> SplitPath(std::string_view list) const = 0;

  virtual bool IsRelative(const Path& path) const = 0;
  virtual bool IsAbsolute(const Path& path) const = 0;
  virtual Path GetRelativePath(const Path& path, const Path& base) const = 0;
  virtual Path GetCanonicalPath(const Path& path) const = 0;
  virtual Path GetNativePath(const Path& path) const = 0;
  virtual PathResolveResult ResolvePath(const Path& path,
                                        const PathResolveOptions& options) const = 0;
};

// The rules of the local file system, which are the POSIX rules.
const PathPrinciple* GetLocalPathPrinciple();

// The rules of the failing file system, under which every path is empty.
const PathPrinciple* GetBadPathPrinciple();

namespace posix {

inline constexpr std::string_view kPosixRoot = "/";
inline constexpr std::string_view kDot = ".";
inline constexpr std::string_view kDotDot = "..";

// The POSIX rules, which also name the parts of a package:
//  - A new path loses its trailing white space and "/"; an appended component its leading "/".
//  - A path with a "." or ".." component counts as relative, even if it starts at the root.
//  - A text that starts with a URL scheme has no pieces beyond it: "http://host/a.png" has no
//    extension. Any other colon is an ordinary character, as in "/jobs/12:30/a" or "./job:1/a".
const PathPrinciple* GetPosixPathPrinciple();

// The text of the path made of `components`.
std::string JoinPosixPath(const std::vector<std::string_view>& components);

}  // namespace posix

// A file's name as text, with the rules that made it. Nothing here touches a file system or fails.
// Paths compare by their text alone.
class Path {
 public:
  // Under the local rules.
  Path();
  explicit Path(std::string_view text);

  Path(const PathPrinciple* pp, std::string_view text);
  Path(const PathPrinciple* pp, const Path& base, std::string_view text);

  // A path of exactly this text, not normalised.
  static Path CreateRawPath(const PathPrinciple* pp, std::string&& text);

  const PathPrinciple* principle() const { return pp_; }
  const std::string& text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }

  Path& Assign(std::string_view text);
  // Adds components. A leading "/" is dropped, but ".." is not: `text` may lead out of this path.
  Path& Append(std::string_view text);
  // Adds bytes as they are, without a separator.
  Path& Concat(std::string_view text);
  // A copy with `text` appended.
  Path operator/(std::string_view text) const { return Path(pp_, *this, text); }

  bool IsAbsolute() const { return pp_->IsAbsolute(*this); }
  bool IsRelative() const { return pp_->IsRelative(*this); }

  // The way from the directory `base` to this path: "." if they are equal, empty if there is none.
  Path ToRelativeOf(const Path& base) const { return pp_->GetRelativePath(*this, base); }
  // This path if it has a root, otherwise `base` with this path appended; canonical either way.
  Path ToAbsoluteOf(const Path& base) const;
  // Resolves "." and "..". A ".." above the root removes the root.
  Path ToCanonical() const { return pp_->GetCanonicalPath(*this); }
  Path ToNative() const { return pp_->GetNativePath(*this); }

  PathResolveResult Resolve(const PathResolveOptions& options) const;
  std::vector<std::string_view> GetParts() const { return Resolve({}).parts; }
  // Every prefix of the canonical path, shortest first: "/", "/a", "/a/b".
  std::vector<Path> GetHierarchy() const;

  // One piece, as a path under the local rules; empty if there is none. A bare name has no parent.
  Path GetRoot() const;
  Path GetRootName() const;
  Path GetVolume() const;
  Path GetRelative() const;
  Path GetParent() const;
  Path GetFilename() const;
  Path GetStem() const;
  Path GetExtension() const;  // Without its dot; ".rels" has none.

  Path& SetRoot(const Path& root);
  Path& SetRelative(const Path& relative);
  Path& SetParent(const Path& parent);
  Path& SetFilename(const Path& filename);
  Path& SetStem(const Path& stem);
  Path& SetExtension(const Path& extension);

  bool operator==(const Path& other) const { return text_ == other.text_; }
  std::strong_ordering operator<=>(const Path& other) const { return text_ <=> other.text_; }

 private:
  PathResolveResult Pieces() const { return Resolve({.resolve_pieces = true}); }
  Path& SetName(std::string_view stem, std::string_view extension);

  const PathPrinciple* pp_;
  std::string text_;
};

}  // namespace brevane::docs::nio

template <>
struct brevane::docs::Formatter<brevane::docs::nio::Path> {
  std::string operator()(const nio::Path& path) const { return path.text(); }
};
