// The data bindings of content controls, whose namespaces a text names.

#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/xmlns/prefix_mappings.h"

namespace brevane::docs::ooxml::observe {
namespace {

// The model holds every namespace by its main name, and the export writes those, so that a Strict
// file's binding would name a namespace that the exported parts no longer use.
bool ImportBinding(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr&,
                   model::CTDataBindingWml& binding) {
  if (binding.has_prefix_mappings()) {
    binding.mutable_prefix_mappings()->set_value(
        WithMainNamespaceNames(binding.prefix_mappings().value()));
  }
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTDataBindingWml", .import_after = rio::MakeObserveImportFunc<ImportBinding>()},
};

}  // namespace

HookTable WordBindingObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
