/*
 * Runs a command between its two filter lists and keeps ownership of the handlers apart from those
 * lists. The lists hold bare pointers, which may repeat or be null, while owned_ holds each listed
 * handler once. Every removal ends in a sweep that destroys the handlers neither list names any
 * more.
 */
#include "converter/base/convert.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace brevane::docs::converter {
namespace {

ErrorRef RunFilters(const std::vector<DocHandler*>& filters,
                    const std::shared_ptr<DocContext>& ctx) {
  for (DocHandler* handler : filters) {
    if (handler == nullptr) continue;
    if (!ctx->proceed) return {};
    RETURN_IF_ERROR(handler->Process(ctx));
  }
  return {};
}

bool Lists(const std::vector<DocHandler*>& list, const DocHandler* handler) {
  return std::find(list.begin(), list.end(), handler) != list.end();
}

}  // namespace

ErrorRef DocConverter::Execute(const std::shared_ptr<DocContext>& ctx) {
  RETURN_IF_ERROR(RunFilters(pre_filters_, ctx));
  if (!ctx->proceed) return {};
  RETURN_IF_ERROR(Process(ctx));
  // RunFilters tests proceed before each handler, so when Process clears it no post-filter runs
  // and the result is success.
  return RunFilters(post_filters_, ctx);
}

void DocConverter::Add(std::vector<DocHandler*>& list, DocHandler* handler) {
  // Looked up before the push below, or the handler would find itself listed and never be owned.
  if (handler != nullptr && !Lists(pre_filters_, handler) && !Lists(post_filters_, handler)) {
    owned_.emplace_back(handler);
  }
  list.push_back(handler);
}

void DocConverter::RemovePreFilter(DocHandler* handler) {
  std::erase(pre_filters_, handler);
  ReleaseUnlisted();
}

void DocConverter::RemovePostFilter(DocHandler* handler) {
  std::erase(post_filters_, handler);
  ReleaseUnlisted();
}

void DocConverter::RemoveAllPreFilters() {
  pre_filters_.clear();
  ReleaseUnlisted();
}

void DocConverter::RemoveAllPostFilters() {
  post_filters_.clear();
  ReleaseUnlisted();
}

void DocConverter::ReleaseUnlisted() {
  std::erase_if(owned_, [this](const std::unique_ptr<DocHandler>& handler) {
    return !Lists(pre_filters_, handler.get()) && !Lists(post_filters_, handler.get());
  });
}

}  // namespace brevane::docs::converter
