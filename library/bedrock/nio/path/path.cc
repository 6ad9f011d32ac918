/*
 * Path keeps a text and a pointer to the rules that made it, and leaves parsing and joining to
 * those rules. The getters cut a piece out of the text; the setters join pieces into a new path,
 * which then replaces this one. Because the new path is complete before it is assigned, views into
 * the old text stay good for as long as they are needed. The rules under which each path comes out
 * empty are here too.
 */
#include "bedrock/nio/path/path.h"

#include <utility>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::nio {
namespace {

class BadPathPrinciple final : public PathPrinciple {
 public:
  std::string_view GetIllegalPathChars() const override { return {}; }
  std::string_view GetSeparators() const override { return {}; }
  std::string_view GetPathSeparators() const override { return {}; }
  char GetPreferredSeparator() const override { return '\0'; }
  char GetFilenameSeparator() const override { return '\0'; }
  Path GetPath(std::string_view) const override { return Empty(); }
  Path GetPath(std::string_view, std::string_view) const override { return Empty(); }
  Path GetPath(const std::vector<std::string_view>&) const override { return Empty(); }
  std::vector<Path> SplitPath(std::string_view) const override { return {}; }
  bool IsRelative(const Path&) const override { return false; }
  bool IsAbsolute(const Path&) const override { return false; }
  Path GetRelativePath(const Path&, const Path&) const override { return Empty(); }
  Path GetCanonicalPath(const Path&) const override { return Empty(); }
  Path GetNativePath(const Path&) const override { return Empty(); }
  PathResolveResult ResolvePath(const Path&, const PathResolveOptions&) const override {
    return {};
  }

 private:
  // Made raw, since the constructors that take rules call GetPath, which would lead back here
  // without end.
  Path Empty() const { return Path::CreateRawPath(this, {}); }
};

}  // namespace

const PathPrinciple* GetLocalPathPrinciple() { return posix::GetPosixPathPrinciple(); }

const PathPrinciple* GetBadPathPrinciple() {
  // Never deleted, so that a path can still use the rules while static objects are destroyed at
  // exit.
  static const auto* const rules = new BadPathPrinciple;
  return rules;
}

Path::Path() : pp_(GetLocalPathPrinciple()) {}

Path::Path(std::string_view text) : Path(GetLocalPathPrinciple(), text) {}

Path::Path(const PathPrinciple* pp, std::string_view text) : pp_(pp) {
  CHECK_NOT_NULL(pp_);
  Assign(text);
}

// Only the text of `base` counts; its rules give way to `pp`.
Path::Path(const PathPrinciple* pp, const Path& base, std::string_view text) : pp_(pp) {
  CHECK_NOT_NULL(pp_);
  *this = pp_->GetPath(base.text_, text);
}

Path Path::CreateRawPath(const PathPrinciple* pp, std::string&& text) {
  Path path;
  path.pp_ = pp;
  path.text_ = std::move(text);
  return path;
}

Path& Path::Assign(std::string_view text) { return *this = pp_->GetPath(text); }

Path& Path::Append(std::string_view text) { return *this = pp_->GetPath(text_, text); }

// Skips the normalising, so a "/" added at the end stays: "a" becomes "a/".
Path& Path::Concat(std::string_view text) {
  text_ += text;
  return *this;
}

Path Path::ToAbsoluteOf(const Path& base) const {
  // Asks for a root and not IsAbsolute(), as "/a/../b" counts as relative under the POSIX rules
  // but must not be put under `base`.
  return (Resolve({}).has_root ? *this : Path(pp_, base, text_)).ToCanonical();
}

PathResolveResult Path::Resolve(const PathResolveOptions& options) const {
  return pp_->ResolvePath(*this, options);
}

std::vector<Path> Path::GetHierarchy() const {
  std::vector<Path> hierarchy;
  Path prefix(pp_, "");
  for (const std::string_view part : Resolve({.resolve_dots = true}).parts) {
    // Append returns the growing prefix itself, and push_back copies it, so later steps leave the
    // earlier entries alone.
    hierarchy.push_back(prefix.Append(part));
  }
  return hierarchy;
}

Path Path::GetRoot() const { return Path(Pieces().root); }
Path Path::GetRootName() const { return Path(Pieces().root_name); }
Path Path::GetVolume() const { return Path(Pieces().volume); }
Path Path::GetRelative() const { return Path(Pieces().relative); }
Path Path::GetParent() const { return Path(Pieces().parent); }
Path Path::GetFilename() const { return Path(Pieces().filename); }
Path Path::GetStem() const { return Path(Pieces().stem); }
Path Path::GetExtension() const { return Path(Pieces().extension); }

Path& Path::SetRoot(const Path& root) { return *this = Path(pp_, root, Pieces().relative); }

Path& Path::SetRelative(const Path& relative) {
  return *this = Path(pp_, GetRoot(), relative.text_);
}

Path& Path::SetParent(const Path& parent) { return *this = Path(pp_, parent, Pieces().filename); }

// The whole name goes in as the stem, so its dots stay and the old extension is gone.
Path& Path::SetFilename(const Path& filename) { return SetName(filename.text_, {}); }

Path& Path::SetStem(const Path& stem) { return SetName(stem.text_, Pieces().extension); }

Path& Path::SetExtension(const Path& extension) { return SetName(Pieces().stem, extension.text_); }

Path& Path::SetName(std::string_view stem, std::string_view extension) {
  std::string name(stem);
  // An empty extension brings no separator either, so clearing that of "b.tar.gz" leaves "b.tar".
  if (!extension.empty()) (name += pp_->GetFilenameSeparator()) += extension;
  return *this = Path(pp_, GetParent(), name);
}

}  // namespace brevane::docs::nio
