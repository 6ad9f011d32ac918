/*
 * Answers the questions of one part's handlers by finding the target of a relationship in the part
 * and then asking the package context for its location or global id. Some look-ups stop at the
 * part's own relationships, while others go on to those that the package keeps globally. Missing
 * parts, contexts and targets mostly give an empty string, null or the text passed in, so handlers
 * can go on without checks of their own.
 */
#include "collab/ooxml/io/importer/context/part_context.h"

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/importer/base/import_errors.h"

namespace brevane::docs::ooxml::importer {
namespace {

constexpr Logger kImportLog{"importer"};

}  // namespace

std::string PartContext::PartResourceLocation() const {
  return part_ && package_context_
             ? package_context_->ResourceLocation(part_->location, /*keep=*/false)
             : "";
}

void PartContext::AddContentType(const ContentType& record) {
  if (package_context_) package_context_->AddContentType(record);
}

void PartContext::AddRelationship(const Relationship& relationship) {
  if (package_context_) package_context_->AddPartRelationship(part_, relationship);
}

PartPtr PartContext::FindReferencePart(std::string_view reference) const {
  // The part's own relationship wins over a global one that answers to the same text.
  if (PartPtr target = OwnReference(reference)) return target;
  return package_context_ ? package_context_->GetGlobalReference(reference) : nullptr;
}

void PartContext::WarnIfLacking(std::string_view what, std::string_view id,
                                std::string_view outcome) const {
  // An empty id means that nothing was named, so there is nothing to lack.
  if (id.empty() || FindReferencePart(id)) return;
  const std::string told =
      Format("{} of {} names the relationship \"{}\", which the part lacks; {}", what,
             PartLocation(), id, outcome);
  // The whole sentence is the key for telling once: the same id named by another `what` or in
  // another part is warned of again. Without a package context there is no memory of what was
  // told, and every call warns.
  if (!package_context_ || package_context_->FirstTelling(told)) kImportLog.W("{}", told);
}

void PartContext::WarnBrokenOff() {
  broken_off_ = true;
  kImportLog.W("part {} breaks off: its end is missing, and what it holds is left out",
               PartLocation());
}

ErrorRef PartContext::ResolvePartReference(std::string_view id, bool process) const {
  // Without a package context this is an error, unlike the look-ups here, which then give an empty
  // result.
  if (!package_context_) return kNoPackageContextError("{}{}", kNoPackageContextError.message, id);
  return package_context_->ResolvePartReference(part_, id, process);
}

std::string PartContext::GetReferenceLocation(std::string_view id) const {
  const PartPtr target = OwnReference(id);
  // The asset is judged before its location is formed, so a file that cannot be given is not
  // looked up in the collector either.
  if (!target || !package_context_ || !package_context_->GivesAsset(target)) return "";
  // Passing `external` as `keep` leaves an external target as written; an internal one gets its
  // mapped or scheme form.
  return package_context_->ResourceLocation(target->location, target->external);
}

std::string PartContext::GetReferenceContentType(std::string_view id) const {
  const PartPtr target = OwnReference(id);
  return target ? target->content_type : "";
}

std::string PartContext::GetReferencePartType(std::string_view id) const {
  const PartPtr target = OwnReference(id);
  return target ? target->type : "";
}

std::string PartContext::PartGlobalIDByLocation(std::string_view location) const {
  return package_context_ ? package_context_->PartGlobalID(location) : "";
}

std::string PartContext::PartReferenceGlobalID(std::string_view reference) const {
  const PartPtr target = FindReferencePart(reference);
  // The id belongs to the target's location, so references from different parts, under different
  // relationship ids, get the same global id when they lead to one part.
  return target && package_context_ ? package_context_->PartGlobalID(target->location)
                                    : std::string(reference);
}

std::string PartContext::ElementDefinitionGlobalID(std::string_view element_id,
                                                   std::string_view prefix) const {
  return ElementGlobalID(part_, element_id, prefix);
}

std::string PartContext::ElementReferenceGlobalID(std::string_view reference,
                                                  std::string_view element_id,
                                                  std::string_view prefix) const {
  return ElementGlobalID(FindReferencePart(reference), element_id, prefix);
}

std::shared_ptr<Extra> PartContext::GetExtra(ExtraType type) const {
  std::shared_ptr<Extra> extra = FindExtra<Extra>(type);
  // What a caller puts into the new extra is lost unless it hands that extra to PutExtra.
  return extra ? extra : std::make_shared<Extra>();
}

std::string PartContext::ElementGlobalID(const PartPtr& part, std::string_view element_id,
                                         std::string_view prefix) const {
  if (!part || !package_context_) return std::string(element_id);
  // The prefix keeps apart kinds of elements that are numbered alike: id "1" under the prefixes
  // "a" and "b" gives the keys "a1" and "b1", and so two ids. A definition and its references must
  // therefore pass the same prefix, or they will not meet.
  return package_context_->ElementGlobalID(part->location, std::string(prefix).append(element_id));
}

}  // namespace brevane::docs::ooxml::importer
