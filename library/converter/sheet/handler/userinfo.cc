/*
 * Adds the user id of a job to its collectors.
 */
#include "converter/sheet/handler/userinfo.h"

#include <memory>

namespace brevane::docs::converter::sheet::handler {

ErrorRef UserInfoHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->opts->uid.empty()) return {};
  auto user = std::make_shared<ooxml::UserInfoCollector>();
  user->user_id = ctx->opts->uid;
  // An existing entry of this type is left untouched, and the new collector is then freed on
  // return.
  CollectorsOf(*ctx).try_emplace(ooxml::CollectorType::kUserInfo, std::move(user));
  return {};
}

}  // namespace brevane::docs::converter::sheet::handler
