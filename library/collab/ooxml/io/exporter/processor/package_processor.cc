/*
 * Walks the parts of a package depth first from its entries, building each XML part as a tree
 * through its visitor and copying the others as files. Parts that make it into the package are
 * recorded in content_types_, and that map then decides which references, relationships and
 * content types are written. An XML tree waits on an explicit stack until its targets are settled,
 * because only then is it known which references lead nowhere. Relationships and the content type
 * list follow when the walk is over, and a summary of what was left out is logged last.
 */
#include "collab/ooxml/io/exporter/processor/package_processor.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/processor/export_errors.h"
#include "collab/ooxml/io/exporter/xmlwriter/package_writers.h"
#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter {
namespace {

constexpr std::string_view kRelationshipsContentType =
    "application/vnd.openxmlformats-package.relationships+xml";

// An address, or a place in the document such as "#Sheet1!A1".
bool IsMereReference(const Part& target) { return target.external || target.content_type.empty(); }

// Decides in ProcessOnePart between a visitor and a plain copy. VML drawings are recognised by
// content type because they are XML usually named with the extension vml.
bool HasVisitor(const Part& part) {
  return part.type == reltype::kPackageRoot || IsXMLByExtension(part.location) ||
         part.content_type == kVmlDrawingContentType;
}

// Orders relationship ids by their number, so that "rId5" comes before "rId10": importers read a
// part's relationships in the order listed, and headers and footers are numbered in this order.
auto RelationshipIdOrder(std::string_view id) {
  // For an id that is empty or all digits the search yields npos, and adding one wraps to 0: the
  // prefix is empty and the whole id is the number.
  const size_t digits = id.find_last_not_of("0123456789") + 1;
  std::string_view number = id.substr(digits);
  // Drops leading zeros, so "rId007" counts as 7. If there are only zeros, std::min turns npos
  // into the full length and the number becomes empty, which sorts first.
  number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
  // Comparing the length before the digits orders numbers of any size without converting them:
  // "rId5" gives ("rId", 1, "5") and "rId10" gives ("rId", 2, "10"). The views point into the id,
  // which must outlive the key.
  return std::tuple(id.substr(0, digits), number.size(), number);
}

// A DrawingML link that is an action alone, such as playing a medium or opening an object, names
// no relationship by an empty id, which validators ask for.
bool TakesEmptyReference(std::string_view element) {
  // Without a colon, npos + 1 is 0, so an unprefixed name is compared whole.
  const std::string_view local = element.substr(element.find(':') + 1);
  return local == "hlinkClick" || local == "hlinkHover";
}

// An element that is nothing but the reference that it requires: a chart's link to the workbook
// that its data comes from (c:externalData, cx:externalData), which the schema does not allow
// without its r:id.
bool IsMereLink(const TreeNode& element) { return element.local_name() == "externalData"; }

// Removes the reference attributes that are empty or name one of the relationships `ids`, whose
// targets were not written, and the elements that are a mere link with such a reference: a
// reference to nothing breaks the part. Returns how many it removed. Walks with a stack of its
// own, since a part may nest deeper than the call stack reaches.
size_t DropDanglingReferences(TreeNode& root, const StringSet& ids) {
  const auto dangles = [&ids](const TreeNode& node, std::string_view name, std::string_view value) {
    return IsReferenceAttribute(name) &&
           (value.empty() ? !TakesEmptyReference(node.name) : ids.contains(value));
  };
  size_t dropped = 0;
  std::vector<std::string> names;
  std::vector<TreeNode*> pending = {&root};
  while (!pending.empty()) {
    TreeNode& node = *pending.back();
    pending.pop_back();
    names.clear();
    for (const auto [name, value] : node.attributes) {
      if (dangles(node, name, value)) names.emplace_back(name);
    }
    // Erases from collected copies of the names, since erasing inside the loop above would change
    // the attributes while they are iterated over.
    for (const std::string& name : names) node.attributes.Erase(name);
    dropped += names.size();
    // Judges the children while their attributes are still whole: after a child's own turn its bad
    // reference would be gone, and nothing would show that the link is broken. A removed element
    // counts once, however many such attributes it had.
    dropped += std::erase_if(node.children, [&](const TreeNodePtr& child) {
      return child && IsMereLink(*child) &&
             std::ranges::any_of(child->attributes, [&](const auto& attribute) {
               const auto [name, value] = attribute;
               return dangles(*child, name, value);
             });
    });
    // Comes after the removal, so that no pointer to a destroyed child reaches the stack.
    for (const TreeNodePtr& child : node.children) pending.push_back(child.get());
  }
  return dropped;
}

}  // namespace

ErrorRef PackageProcessor::Process(const PackageStrategy& strategy,
                                   const std::shared_ptr<core::Docs>& docs) {
  visitor_factory_ = strategy.visitor_factory;
  docs_ = docs;
  context_ = std::make_shared<PackageContext>();
  context_->asset_manager = strategy.asset_manager;
  context_->meta = strategy.meta;
  context_->collectors = strategy.collectors;
  context_->allowed_files = strategy.allowed_files;

  // The result is held back so that the report is logged even when the export fails partway.
  ErrorRef result = ProcessParts();
  ReportLeftOut();
  return result;
}

ErrorRef PackageProcessor::ProcessParts() {
  for (const PartPtr& entry : entries_) RETURN_IF_ERROR(ProcessEntry(entry));
  // Waits until all entries are walked, because Exists reads content_types_, which the walk fills.
  for (const auto& [location, relationships] : context_->part_relationships()) {
    RETURN_IF_ERROR(ProcessPartRelationship(location, relationships));
  }
  return ProcessContentTypes();
}

void PackageProcessor::ReportLeftOut() const {
  if (const LeftOut& pictures = context_->pictures_without_image; pictures.count == 1) {
    kLogger.W("picture {} has no image file and is left out", pictures.first);
  } else if (pictures.count > 1) {
    kLogger.W("{} pictures have no image file and are left out, the first being {}", pictures.count,
              pictures.first);
  }
  if (const LeftOut& files = context_->files_without_source; files.count == 1) {
    kLogger.W("ExportAsset: file({}) not exists.", files.first);
  } else if (files.count > 1) {
    kLogger.W("ExportAsset: {} files do not exist and are left out, the first being file({})",
              files.count, files.first);
  }
  if (const LeftOut& files = context_->empty_files; files.count == 1) {
    kLogger.W("file {} is empty and is left out", files.first);
  } else if (files.count > 1) {
    kLogger.W("{} files are empty and are left out, the first being {}", files.count, files.first);
  }
  if (const LeftOut& files = context_->files_of_another_format; files.count == 1) {
    kLogger.W("file {} holds another format than its name says and is left out", files.first);
  } else if (files.count > 1) {
    kLogger.W(
        "{} files hold another format than their names say and are left out, the first being {}",
        files.count, files.first);
  }
  // Parts and references are counted apart, as one part can lose several: three lost in a single
  // part are told as 3 with that part's location.
  if (dangling_parts_.count == 1) {
    kLogger.W("{}: references to files that are not in the package left out: {}",
              dangling_parts_.first, dangling_references_);
  } else if (dangling_parts_.count > 1) {
    kLogger.W(
        "references to files that are not in the package left out: {}, in {} parts, the "
        "first {}",
        dangling_references_, dangling_parts_.count, dangling_parts_.first);
  }
}

// Does not recurse: slides that link to one another make a chain of any length.
ErrorRef PackageProcessor::ProcessEntry(const PartPtr& entry) {
  if (!entry) return kBadAssetStrategyError();
  std::vector<OpenPart> path(1);
  ASSIGN_OR_RETURN(path.back(), ProcessOnePart(entry, ""));
  // If a refers to b and c, and b refers to c, the visits run a, b, c and the writes c, b, a. When
  // a comes to c, it is already resolved and is passed over.
  while (!path.empty()) {
    OpenPart& open = path.back();
    if (open.next_target == open.visited.referred_parts.size()) {
      RETURN_IF_ERROR(WriteXmlPart(open));
      path.pop_back();
      continue;
    }
    // Advances before descending, so that the walk goes on with the next target when this part is
    // on top again.
    const PartVisitorProcessInfo& target = open.visited.referred_parts[open.next_target++];
    if (!target.part) continue;
    if (IsMereReference(*target.part) || context_->IsPartResolved(*target.part)) {
      kLogger.D("Resolved or External Resources. Type:{}, Location:{}", target.part->type,
                target.part->location);
      continue;
    }
    ASSIGN_OR_RETURN(OpenPart next, ProcessOnePart(target.part, target.src_id));
    // The push may move the elements of the stack, so `open` and `target` must not be used after
    // it.
    path.push_back(std::move(next));
  }
  return {};
}

ErrorOr<PackageProcessor::OpenPart> PackageProcessor::ProcessOnePart(const PartPtr& part,
                                                                     const std::string& src_id) {
  kLogger.D("PackageProcessor|Process one part: {}", part->type);
  OpenPart open{.part = part, .visited = {}};
  if (HasVisitor(*part)) {
    ASSIGN_OR_RETURN(open.visited, VisitXmlPart(part, src_id));
    // Recorded at the visit, not at the write: if h1 and h2 refer to each other, h2 is written
    // while h1 is still open, and its reference to h1 must count as existing.
    if (open.visited.tree) content_types_.emplace(part->location, part->content_type);
    ReorderDependedParts(open.visited.referred_parts);
  } else {
    RETURN_IF_ERROR(ExportAssetData(*part, src_id));
  }
  // Marked before its targets are walked, which is what ends a cycle. A file that was not found is
  // marked too, so a later reference does not search for it again.
  context_->MarkPartResolved(part);
  return open;
}

ErrorOr<VisitedPart> PackageProcessor::VisitXmlPart(const PartPtr& part,
                                                    const std::string& src_id) {
  if (part->location.empty()) return kBadPartStrategyError();
  const std::shared_ptr<Visitor> visitor =
      visitor_factory_ ? visitor_factory_->CreatePartVisitor(part->type, docs_) : nullptr;
  if (!visitor) {
    kLogger.E("Visitor|No Visitor({}) Found in VisitorFactory", part->type);
    return kNoVisitorError();
  }
  return visitor->Process(std::make_shared<PartContext>(docs_type_, part, context_), src_id);
}

// A file that is not found is no error: its location stays out of content_types_, which makes
// Exists deny it later. A failed copy does fail the export.
ErrorRef PackageProcessor::ExportAssetData(const Part& part, const std::string& src_id) {
  if (part.location.empty()) return kBadAssetStrategyError();
  const std::optional<std::string> file = context_->FindAssetFile(src_id);
  if (!file) {
    if (!context_->IsUnfit(src_id)) {
      context_->files_without_source.Add(context_->AddressOf(src_id));
    }
    told_files_.insert(part.location);
    NoteMissingResource(context_->collectors, src_id);
    return {};
  }
  RETURN_IF_ERROR(file_system_.Copy(nio::Path(*file), EntryPath(part.location)));
  content_types_.emplace(part.location, part.content_type);
  return {};
}

ErrorRef PackageProcessor::WriteXmlPart(const OpenPart& open) {
  if (!open.visited.tree) return {};
  // References in both sets are removed, but only those in `dangling` are counted for the report.
  StringSet dangling;
  StringSet told;
  for (const PartVisitorProcessInfo& target : open.visited.referred_parts) {
    if (Exists(target.part)) continue;
    (told_files_.contains(target.part->location) ? told : dangling).insert(target.relationship_id);
  }
  // Called even when the set is empty, because it also removes references whose value is empty.
  if (const size_t dropped = DropDanglingReferences(*open.visited.tree, dangling)) {
    dangling_parts_.Add(open.part->location);
    dangling_references_ += dropped;
  }
  if (!told.empty()) DropDanglingReferences(*open.visited.tree, told);
  return GeneratorPartContent(file_system_, open.part->location, *open.visited.tree);
}

bool PackageProcessor::Exists(const PartPtr& target) const {
  return target && (IsMereReference(*target) || content_types_.contains(target->location));
}

ErrorRef PackageProcessor::ProcessPartRelationship(const std::string& location,
                                                   const PartRelationships& relationships) const {
  // The package root is let through by name, since it may have relationships without being a
  // written part with a content type.
  if (location != kPackageRootLocation && !content_types_.contains(location)) return {};
  const nio::Path folder(GetParentPath(location));
  std::vector<Relationship> list;
  for (const auto& [id, target] : relationships) {
    if (!Exists(target)) continue;
    // A mere reference is not a path in the package and keeps its text. Other targets are given
    // relative to the folder of the referring part: from a part in word, word/media/p.png becomes
    // media/p.png.
    std::string way = IsMereReference(*target)
                          ? target->location
                          : nio::Path(target->location).ToRelativeOf(folder).text();
    list.push_back({id, target->type, std::move(way), target->external});
  }
  std::ranges::stable_sort(list, {}, [](const Relationship& relationship) {
    return RelationshipIdOrder(relationship.id);
  });
  return RelationshipWriter(file_system_).Write(DefaultRelsLocation(location), list);
}

// The first content type met for an extension becomes its default.
ErrorRef PackageProcessor::ProcessContentTypes() const {
  std::vector<ContentType> defaults = {{"rels", "", std::string(kRelationshipsContentType)},
                                       {"xml", "", std::string(kXmlContentType)}};
  std::vector<ContentType> overrides;
  for (const auto& [location, content_type] : content_types_) {
    if (content_type.empty()) continue;
    const std::string extension = GetPartLocationExtension(location);
    const auto known = std::ranges::find(defaults, extension, &ContentType::extension);
    // A first png becomes the default for its extension, and a second of the same type adds
    // nothing. An XML part with a type of its own differs from the default for xml and gets an
    // override, as does a part without an extension.
    if (known == defaults.end() && !extension.empty()) {
      defaults.push_back({extension, "", content_type});
    } else if (known == defaults.end() || known->content_type != content_type) {
      overrides.push_back({"", location, content_type});
    }
  }
  return ContentTypeWriter(file_system_).Write(kContentTypesLocation, defaults, overrides);
}

void SpreadsheetProcessor::ReorderDependedParts(std::vector<PartVisitorProcessInfo>& parts) {
  std::ranges::stable_sort(parts, {}, [](const PartVisitorProcessInfo& info) {
    const std::string_view type = info.part ? info.part->type : std::string_view();
    // False sorts before true, which puts worksheets last. The other targets are grouped by type,
    // and those of equal type keep their order.
    return std::pair(type == reltype::kWorksheet, type);
  });
}

}  // namespace brevane::docs::ooxml::exporter
