// How every page is given to Gumbo.
#pragma once

#include <string>
#include <string_view>

#include "gumbo.h"

namespace brevane::docs::ooxml::importer::html {

// Gumbo's options for a page and for the destruction of its tree. Its own allocator goes on with
// the null pointer of an allocation that failed and faults; this one throws std::bad_alloc, which
// the job answers as memory that ran out. The half-built tree of a parse that threw is left as it
// lies, unfreed, since its state is not whole and the job is ending. Parse errors are not
// reported, and each one that Gumbo records copies its stack of open elements, which on deep pages
// takes memory in the square of their depth.
const GumboOptions& PageOptions();

// `page` (UTF-8) with each vertical tab made the line end that a plain text reads it as: HTML
// holds none, and Gumbo would read it as U+FFFD. Returns `page` itself where it holds none, else
// `storage`, which it fills.
std::string_view WithVerticalTabsAsLineEnds(std::string_view page, std::string& storage);

}  // namespace brevane::docs::ooxml::importer::html
