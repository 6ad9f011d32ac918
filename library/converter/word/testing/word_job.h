// Jobs over small word documents for the tests of the word commands and handlers.
#pragma once

#include <memory>
#include <string_view>

#include "collab/core/doc/document/document.h"
#include "converter/base/context.h"
#include "converter/base/opts.h"

namespace brevane::docs::converter::word::fixtures {

// A job whose document is made by one command of the JSON `mutations` (a comma-separated list
// of mutation records). Fails the test when they do not parse or cannot be executed.
std::shared_ptr<DocContext> WordJob(std::string_view mutations, Opts opts = {});

core::doc::Document& JobDocument(const std::shared_ptr<DocContext>& ctx);

}  // namespace brevane::docs::converter::word::fixtures
