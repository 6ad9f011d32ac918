// The position arithmetic that the transformers of several kinds share.
#pragma once

#include <cstdint>
#include <optional>

#include "bedrock/error/error.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core::doc::transformer {

// [begin, end), wider than a record holds, so that hostile positions cannot overflow.
struct Span {
  int64_t begin = 0;
  int64_t end = 0;
};

// 16005 "base_len not equal: {} != {}" unless the two base lengths agree.
ErrorRef CheckBaseLen(const DocMutation& a, const DocMutation& b);

// What a mutation adds to the length of the text: an insertion's length, minus a deletion's.
int64_t TextChange(const Mutation& mutation);

// `a` after the deletion of `b`: what b deleted is cut away and the rest moves left by what b
// deleted in front of it. Nothing when b deleted all of a and a does not start in front of b.
std::optional<Span> CutByDeletion(Span a, Span b);

// Whether text inserted at the start of a span joins it. The document's run and range lists keep an
// entry where text is inserted in front of it, so a run or a range takes in text inserted at its
// start; a deletion or a single element's property is pushed behind it.
enum class AtStart { kMoves, kJoins };

// `a` after `length` units are inserted at `at`: before its start it moves, strictly inside it
// grows, at or after its end it stays; at its start as `at_start` says. An empty span never grows.
Span StretchByInsertion(Span a, int64_t at, int64_t length, AtStart at_start = AtStart::kMoves);

}  // namespace brevane::docs::core::doc::transformer
