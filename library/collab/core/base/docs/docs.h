#pragma once

#include <memory>
#include <utility>

#include "collab/core/base/docs/docs_meta.h"

namespace brevane::docs::core {

// The base of every document model: word document, workbook and presentation.
class Docs {
 public:
  virtual ~Docs() = default;

  virtual DocsType type() const = 0;

  // Removes all content.
  virtual void Clear() = 0;

  // An independent copy, or null for a kind that cannot be copied.
  virtual std::shared_ptr<Docs> Clone() const = 0;

  // Called before and after the commands that open the document are applied.
  virtual void BeforeOpenSet() = 0;
  virtual void AfterOpenSet() = 0;

  DocsStatus docs_status() const { return docs_meta_.status; }
  const DocsMeta& docs_meta() const { return docs_meta_; }
  void set_docs_meta(DocsMeta meta) { docs_meta_ = std::move(meta); }

 protected:
  Docs() = default;
  Docs(const Docs&) = default;
  Docs& operator=(const Docs&) = default;

 private:
  DocsMeta docs_meta_;
};

}  // namespace brevane::docs::core
