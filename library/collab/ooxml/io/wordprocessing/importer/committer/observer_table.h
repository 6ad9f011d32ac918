// The one table of the committer's element observers: for each scope name, what turns the message
// submitted under it into commands.
#pragma once

#include <string_view>

#include "collab/ooxml/io/wordprocessing/importer/committer/scope.h"

namespace brevane::docs::ooxml::importer::doc::committer {

class StoryObservers;
class PropertyObservers;

// Each answers whether it took the message, which it does only when the message is of its type;
// otherwise the message is left as it was.
using StoryObserverFn = bool (*)(StoryObservers& story, MessagePtr& message);
using PropertyObserverFn = bool (*)(PropertyObservers& part, MessagePtr& message);

// Null when no observer of a story watches the name.
StoryObserverFn FindStoryObserver(std::string_view name);
PropertyObserverFn FindPropertyObserver(std::string_view name);

}  // namespace brevane::docs::ooxml::importer::doc::committer
