/*
 * Builds the one set of options under which pages are parsed and their trees destroyed, and turns
 * vertical tabs into line feeds before the parse.
 */
#include "collab/ooxml/io/html/tree/gumbo_options.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace brevane::docs::ooxml::importer::html {
namespace {

void* AllocateOrThrow(void* /*userdata*/, size_t size) {
  void* memory = std::malloc(size);
  // malloc may answer a size of zero with null, which is no failure.
  if (memory == nullptr && size != 0) throw std::bad_alloc();
  return memory;
}

void Deallocate(void* /*userdata*/, void* memory) { std::free(memory); }

GumboOptions MakePageOptions() {
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = AllocateOrThrow;
  options.deallocator = Deallocate;
  options.max_errors = 0;
  return options;
}

}  // namespace

const GumboOptions& PageOptions() {
  static const GumboOptions options = MakePageOptions();
  return options;
}

std::string_view WithVerticalTabsAsLineEnds(std::string_view page, std::string& storage) {
  // The result views either the bytes of `page` or `storage`, so both must outlive it.
  if (page.find('\v') == std::string_view::npos) return page;
  storage.assign(page);
  std::replace(storage.begin(), storage.end(), '\v', '\n');
  return storage;
}

}  // namespace brevane::docs::ooxml::importer::html
