// Part processors carry out one strategy on one part. A part that the archive lacks is passed over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/processor/part_strategy.h"

namespace brevane::docs::ooxml::importer::processor {

// A test that fails counts as no.
bool PartExists(const nio::FileSystem& file_system, std::string_view location);

// Whether `error` is the walk's failure for a part that ends between two tokens, before its root
// element does.
bool EndsEarly(const Error& error);

// Whether `error` says that a part's ZIP entry is damaged: its checksum fails, or its deflated
// bytes do not inflate. What was read of it before the failure was delivered.
bool IsDamagedEntry(const Error& error);

// Warns, once in the import of `package` where one is given, that the part at `location` is read
// as far as it goes, and why: of a part that ends early, that its end is missing.
void WarnReadAsFarAsItGoes(PackageContext* package, std::string_view location, const Error& error);

// Warns, once in the import of `package` where one is given, that the part at `location` is not
// read, for `foreign`, the reason that ForeignRoot gives, and that what it holds is left out.
void WarnForeignRoot(PackageContext* package, std::string_view location, std::string_view foreign);

// Whether the import does without the part, so that one that is no well-formed XML is read as far
// as it goes and fails nothing (a limit that it reaches still fails the import): the extended
// properties, a calculation chain, a theme, a chart and its style, colours and theme, a drawing,
// the rich values of cells, a signature, a thumbnail, an SVG picture, and the relationships of a
// worksheet or of such a part.
bool DoneWithout(const Part& part);

// Of a part whose root element `root` its kind does not allow (another part's bytes, or XML of no
// office kind), the reason, as a warning or a refusal tells it; empty for a part of its kind, or
// of a kind that allows any root.
std::string ForeignRoot(const Part& part, std::string_view root);

// Whether what was read of the part stands when it merely ends early: for every part but the main
// one, the content types, a worksheet, a slide master, and the relationships of the package and of
// the main part.
bool AcceptsEarlyEnd(const Part& part);

class PartProcessor {
 public:
  explicit PartProcessor(std::shared_ptr<PackageContext> package_context)
      : package_context_(std::move(package_context)) {}
  virtual ~PartProcessor() = default;

  virtual ErrorRef Process(const PartStrategyPtr& strategy, const nio::FileSystem& file_system) = 0;

  PartContextPtr CreatePartContext(PartPtr part) const {
    return std::make_shared<PartContext>(std::move(part), package_context_);
  }

 protected:
  const std::shared_ptr<PackageContext> package_context_;
};

// Streams the part to handlers. An element's handler comes from its parent's handler, else from the
// strategy's factory, else from its fallback factory.
//
// Fails with kPartOpenError when the part is there but cannot be opened, and with kPartWalkError
// when it is malformed, a handler fails or the import is cancelled. A part that is empty or breaks
// off between two tokens is read as far as it goes, the elements still open there ending there,
// with a warning that its end is missing, unless AcceptsEarlyEnd says otherwise. An ink part
// (reached through the customXml relationship type) fails nothing: one that cannot be read is left
// out with a warning, and what its handlers completed before the failure stands. Nor does a part
// that the import does without (DoneWithout): one that is no well-formed XML is read as far as it
// goes, with a warning.
class XMLProcessor : public PartProcessor {
 public:
  using PartProcessor::PartProcessor;

  ErrorRef Process(const PartStrategyPtr& strategy, const nio::FileSystem& file_system) override;

 protected:
  // May read the part ahead from `source`. A buffer in the result is walked in place of the part.
  virtual ErrorOr<nio::Buffer> PreProcess(const PartContextPtr& context,
                                          const PartStrategyPtr& strategy,
                                          const nio::Source& source) {
    return {};
  }
  // True accepts a walk that failed with `error`.
  virtual bool InterceptWalkerError(const PartContextPtr& context, const Error& error) {
    return false;
  }
  // For PreProcess: the walk takes only the first `count` events of the part, and the elements
  // still open there end there.
  void WalkOnly(uint64_t count) { events_to_walk_ = count; }

 private:
  uint64_t events_to_walk_ = UINT64_MAX;

  ErrorOr<nio::Source> OpenForWalk(const PartContextPtr& context, const PartStrategyPtr& strategy,
                                   const nio::FileSystem& file_system);
};

// Does not read the part, but records it with the strategy's asset collector.
class AssetProcessor : public PartProcessor {
 public:
  using PartProcessor::PartProcessor;

  ErrorRef Process(const PartStrategyPtr& strategy, const nio::FileSystem& file_system) override;
};

}  // namespace brevane::docs::ooxml::importer::processor
