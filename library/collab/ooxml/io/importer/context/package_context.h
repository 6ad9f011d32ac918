#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error.h"
#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/collector.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/package/meta.h"
#include "collab/ooxml/package/package.h"
#include "collab/ooxml/walker/walker.h"

namespace brevane::docs::ooxml::importer {

// What the handlers of all the parts of one package share. Without a package, additions are dropped
// and look-ups find nothing.
class PackageContext {
 public:
  // Finds what `reference` of `part` leads to and, if `process`, imports that part now.
  using PartReferenceResolver =
      std::function<ErrorRef(const PartPtr& part, std::string_view reference, bool process)>;

  explicit PackageContext(std::shared_ptr<Package> package) : package_(std::move(package)) {}

  void AddContentType(const ContentType& record);
  void AddPartRelationship(const PartPtr& source, const Relationship& relationship);
  PartPtr GetGlobalReference(std::string_view type) const;
  bool IsXMLPart(const PartPtr& part) const { return package_ && package_->IsXMLPart(part); }
  // The part names that the content types give `content_type`; none without a package.
  std::vector<std::string> PartNamesOfContentType(std::string_view content_type) const {
    return package_ ? package_->PartNamesOfContentType(content_type) : std::vector<std::string>();
  }

  void BindPartReferenceResovler(PartReferenceResolver resolver) {
    reference_resolver_ = std::move(resolver);
  }
  // Whether the package holds a part at `location`: true where no way to tell is bound.
  using PartPresence = std::function<bool(std::string_view location)>;
  void BindPartPresence(PartPresence presence) { part_presence_ = std::move(presence); }
  bool HoldsPart(std::string_view location) const {
    return !part_presence_ || part_presence_(location);
  }
  ErrorRef ResolvePartReference(const PartPtr& part, std::string_view reference,
                                bool process) const;
  // Whether the package can give the file `part`, a picture, a medium, a font or an embedded file
  // that a reference leads to: the package holds it, it is neither empty nor unreadable, and it is
  // not one of another format that the import leaves out (see DamagedAsset::left_out). An external
  // target and an XML part are given. True where no way to tell is bound. The package reader
  // judges each file once, and warns by name of one that it cannot give.
  using AssetJudge = std::function<bool(const PartPtr& part)>;
  void BindAssetJudge(AssetJudge judge) { asset_judge_ = std::move(judge); }
  bool GivesAsset(const PartPtr& part) const { return !asset_judge_ || asset_judge_(part); }

  void UseResourceScheme(std::string scheme) { resource_scheme_ = std::move(scheme); }
  // The name under which the resource at `location` will be found later: with `keep`, the location
  // itself; else, for a resource that the import copies out (a picture, a medium, an embedded
  // file), what the kResourceLocation collector answers; else "scheme:location". A part that the
  // import reads into its model, such as a chart, is no such resource: it keeps the last form.
  std::string ResourceLocation(const std::string& location, bool keep) const;
  // The resource location of the relationships part that last named the part at `location`.
  std::string GetRelsResourceLocationByPart(std::string_view location) const;

  GlobalIDResolver& global_id_resolver() { return global_ids_; }
  std::string PartGlobalID(std::string_view location) { return global_ids_.PartGlobalID(location); }
  std::string ElementGlobalID(std::string_view location, std::string_view key) {
    return global_ids_.ElementGlobalID(location, key);
  }

  // Replaces an earlier extra of the type.
  void PutExtra(ExtraType type, std::shared_ptr<Extra> extra) { extras_[type] = std::move(extra); }
  // Null when there is none.
  template <typename T = Extra>
  std::shared_ptr<T> GetExtra(ExtraType type) const {
    return FindExtra<T>(extras_, type);
  }

  // Whether `text` is told for the first time in this import: what the mapping meets twice is
  // warned of once.
  bool FirstTelling(std::string_view text) { return told_.emplace(text).second; }

  // The first collector of a type stays. Without a table this does nothing.
  void set_collector(CollectorType type, std::shared_ptr<BaseCollector> collector);

  // Those of the import. The package processor sets them; each may be null.
  std::shared_ptr<Meta> meta;
  std::shared_ptr<CollectorTable> collectors;
  CancelFlag cancel_flag;
  // The application that wrote the package and its version, as the package's extended properties
  // name them, such as "Microsoft Office PowerPoint" and "12.0000"; empty where they name none.
  // The package processor sets them before it reads any other part.
  std::string application;
  std::string application_version;

 private:
  std::shared_ptr<Package> package_;
  StringSet told_;
  GlobalIDResolver global_ids_;
  PartReferenceResolver reference_resolver_;
  PartPresence part_presence_;
  AssetJudge asset_judge_;
  std::string resource_scheme_;
  ExtraTable extras_;
};

}  // namespace brevane::docs::ooxml::importer
