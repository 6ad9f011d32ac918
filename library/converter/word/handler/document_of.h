#pragma once

#include "collab/core/doc/document/document.h"
#include "converter/base/context.h"

namespace brevane::docs::converter::word::handler {

// The job's word document, or null before one is imported or rebuilt.
inline core::doc::Document* DocumentOf(const DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr) return nullptr;
  return dynamic_cast<core::doc::Document*>(ctx.impexp_ctx->docs.get());
}

}  // namespace brevane::docs::converter::word::handler
