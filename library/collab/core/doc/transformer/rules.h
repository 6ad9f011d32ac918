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

// `a` after `length` units are inserted at `at`: at or before its start it moves, strictly inside
// it grows, at or after its end it stays.
Span StretchByInsertion(Span a, int64_t at, int64_t length);

}  // namespace brevane::docs::core::doc::transformer
