#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/package/package.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer {

// What the handlers of one part share, and their view of the package. The part and the package
// context may each be null, as when the input is no package; what needs them then finds nothing.
//
// An `id` is a relationship id (or type) of this part. A `reference` is that or, failing it, a
// relationship type that the package keeps globally.
class PartContext {
 public:
  PartContext(PartPtr part, std::shared_ptr<PackageContext> package_context)
      : part_(std::move(part)), package_context_(std::move(package_context)) {}

  const PartPtr& part() const { return part_; }
  const std::shared_ptr<PackageContext>& GetPackageContext() const { return package_context_; }
  CancelFlag cancel_flag() const {
    return package_context_ ? package_context_->cancel_flag : nullptr;
  }

  std::string_view PartLocation() const { return part_ ? part_->location : std::string_view(); }
  std::string_view PartType() const { return part_ ? part_->type : std::string_view(); }
  std::string PartResourceLocation() const;

  void AddContentType(const ContentType& record);
  void AddRelationship(const Relationship& relationship);

  // Null when it leads nowhere.
  PartPtr FindReferencePart(std::string_view reference) const;
  // Where a non-empty `id` leads nowhere, warns, once in the import, that `what` of this part
  // names the relationship `id`, which the part lacks, and what becomes of it, `outcome`.
  void WarnIfLacking(std::string_view what, std::string_view id, std::string_view outcome) const;
  // Warns that this part breaks off before its root ends, and that what it holds is left out; so
  // told, it is not told again as read as far as it goes.
  void WarnBrokenOff();
  bool broken_off() const { return broken_off_; }
  // Fails when `id` leads nowhere. With `process`, imports that part now unless it has been
  // already.
  ErrorRef ResolvePartReference(std::string_view id, bool process) const;

  // Of the part that `id` leads to; empty when there is none, or it is a file that the package
  // cannot give (see PackageContext::GivesAsset), which is so left out. The location is a resource
  // location, or an external target as written.
  std::string GetReferenceLocation(std::string_view id) const;
  std::string GetReferenceContentType(std::string_view id) const;
  std::string GetReferencePartType(std::string_view id) const;

  std::string PartGlobalID() const { return PartGlobalIDByLocation(PartLocation()); }
  std::string PartGlobalIDByLocation(std::string_view location) const;
  // `reference` itself when it leads nowhere.
  std::string PartReferenceGlobalID(std::string_view reference) const;

  // The global id of the element keyed by `prefix` followed by `element_id`, in this part or in the
  // one that `reference` leads to. A definition and its references so meet in one id, whichever
  // comes first. `element_id` itself when there is no such part.
  std::string ElementDefinitionGlobalID(std::string_view element_id, std::string_view prefix) const;
  std::string ElementReferenceGlobalID(std::string_view reference, std::string_view element_id,
                                       std::string_view prefix) const;

  // Replaces an earlier extra of the type.
  void PutExtra(ExtraType type, std::shared_ptr<Extra> extra) { extras_[type] = std::move(extra); }
  // Never null: when none is stored, a new empty one, which is not stored either.
  std::shared_ptr<Extra> GetExtra(ExtraType type) const;
  // Null when none is stored, or it is not a `T`.
  template <typename T>
  std::shared_ptr<T> FindExtra(ExtraType type) const {
    return ooxml::FindExtra<T>(extras_, type);
  }

  // How many tree replays are running inside the walk of this part.
  size_t nested_walks = 0;

 private:
  PartPtr OwnReference(std::string_view id) const {
    return part_ ? part_->GetReference(id) : nullptr;
  }
  std::string ElementGlobalID(const PartPtr& part, std::string_view element_id,
                              std::string_view prefix) const;

  PartPtr part_;
  std::shared_ptr<PackageContext> package_context_;
  ExtraTable extras_;
  bool broken_off_ = false;
};

}  // namespace brevane::docs::ooxml::importer
