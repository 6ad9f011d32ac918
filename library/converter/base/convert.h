// A command and the filter handlers that run before and after it.
#pragma once

#include <memory>
#include <vector>

#include "bedrock/error/error.h"
#include "converter/base/context.h"

namespace brevane::docs::converter {

class DocHandler {
 public:
  virtual ~DocHandler() = default;
  // The handler's work on the job; reads and changes the context.
  virtual ErrorRef Process(const std::shared_ptr<DocContext>& ctx) = 0;
};

// A command. Build it, add its filters, Execute once, RemoveAllFilters, drop it.
class DocConverter {
 public:
  virtual ~DocConverter() = default;

  // Runs the pre-filters, Process, then the post-filters, and returns the first failure. Once the
  // context's `proceed` is false it returns success at the next step. Null entries are skipped.
  virtual ErrorRef Execute(const std::shared_ptr<DocContext>& ctx);
  // The command's own work; the base does nothing.
  virtual ErrorRef Process(const std::shared_ptr<DocContext>& ctx) { return {}; }
  // Whether the options hold what the command needs; the base accepts everything.
  virtual ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) { return {}; }

  // The converter takes the handler over. The same one may stand in the lists more than once; it
  // is destroyed once, when it has left both.
  void AddPreFilter(DocHandler* handler) { Add(pre_filters_, handler); }
  void AddPostFilter(DocHandler* handler) { Add(post_filters_, handler); }
  // Remove every occurrence and keep the order of the others.
  void RemovePreFilter(DocHandler* handler);
  void RemovePostFilter(DocHandler* handler);
  void RemoveAllPreFilters();
  void RemoveAllPostFilters();
  void RemoveAllFilters() {
    RemoveAllPreFilters();
    RemoveAllPostFilters();
  }

  const std::vector<DocHandler*>& pre_filters() const { return pre_filters_; }
  const std::vector<DocHandler*>& post_filters() const { return post_filters_; }

 private:
  void Add(std::vector<DocHandler*>& list, DocHandler* handler);
  // Destroys the owned handlers that stand in neither list.
  void ReleaseUnlisted();

  std::vector<DocHandler*> pre_filters_;
  std::vector<DocHandler*> post_filters_;
  std::vector<std::unique_ptr<DocHandler>> owned_;
};

}  // namespace brevane::docs::converter
