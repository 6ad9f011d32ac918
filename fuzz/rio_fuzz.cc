// Strangers' parts: no XML may crash or hang the mapping into the mirror messages or back.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collab/ooxml/observe/observers.h"
#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/rio.h"

namespace {

namespace ooxml = brevane::docs::ooxml;

// Parts of each kind of document, and elements that many parts hold.
constexpr std::string_view kTypes[] = {
    "CTPPr",        "CTSettings", "CTStyles",           "CTWorksheet",
    "CTChartSpace", "CTSlide",    "CTOfficeStyleSheet", "CTSst"};

}  // namespace

// The observers run as in a job, though without a package most of them leave the message alone.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ooxml::observe::RegisterTypeObservers();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the type, the rest is the part.
  const std::string_view type = kTypes[data[0] % std::size(kTypes)];
  const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
  const brevane::docs::ErrorOr<ooxml::TreeNodePtr> tree = ooxml::ReadXmlFromString(xml);
  if (!tree.ok() || !*tree) return 0;
  const google::protobuf::Descriptor* descriptor = brevane::docs::model::FindMirrorMessage(type);
  if (!descriptor) return 0;
  const google::protobuf::Message& prototype =
      *google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
  const std::unique_ptr<google::protobuf::Message> message(prototype.New());
  if (!ooxml::rio::ImportMessage(*tree, *message, std::make_shared<ooxml::ImportContext>()))
    return 0;
  ooxml::TreeNodePtr root;
  if (!ooxml::rio::ExportMessage(*message, root, std::make_shared<ooxml::ExportContext>()))
    return 0;
  const std::unique_ptr<google::protobuf::Message> again(prototype.New());
  (void)ooxml::rio::ImportMessage(root, *again, std::make_shared<ooxml::ImportContext>());
  return 0;
}
