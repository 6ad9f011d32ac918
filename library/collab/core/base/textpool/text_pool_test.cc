/*
 * Tests TextPool against a std::u16string that receives the same edits. Random edits check the
 * mapping and the stretch remembered by CharAt, while copies taken on the way must keep their
 * text, also when edited on several threads. The remaining cases check clipping at the ends of the
 * text and the pieces handed to ForEachChunk.
 */
#include "collab/core/base/textpool/text_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace brevane::docs::core {
namespace {

TEST(TextPoolTest, RandomEditsMatchAStringAndLeaveCopiesAlone) {
  // A fixed seed makes a failing step repeatable.
  std::mt19937 random(5);
  TextPool pool;
  std::u16string model;
  std::vector<std::pair<TextPool, std::u16string>> copies;
  for (int step = 0; step < 4000; ++step) {
    // Every fourth step edits at the end of the text; the others pick any position, the end
    // included.
    const size_t at = step % 4 == 0 ? model.size() : random() % (model.size() + 1);
    const size_t count = random() % (step % 200 < 2 ? 9000 : 12);  // Some span several segments.
    const auto position = static_cast<int64_t>(at);
    if (step % 3 == 0) {
      pool.DeleteText(position, static_cast<int64_t>(count));
      // Like DeleteText, erase stops at the end of the text, so `count` may reach past it.
      model.erase(at, count);
    } else {
      std::u16string text(count, u' ');
      std::ranges::generate(text, [&random] { return static_cast<char16_t>(random()); });
      ASSERT_TRUE(pool.InsertText(position, text));
      model.insert(at, text);
    }
    ASSERT_EQ(pool.length(), std::ssize(model));
    ASSERT_EQ(pool.FullText(), model) << "step " << step;
    // `at` is still within the model after either edit, so substr does not throw; like SubText, it
    // returns fewer than 40 units near the end.
    ASSERT_EQ(pool.SubText(position / 2, 40), model.substr(at / 2, 40));
    // About the edit, where the stretch that the last lookup found may have changed, and beyond.
    for (const int64_t near : {position - 1, position, position + 1, position / 2, position + 9}) {
      const char16_t expected =
          near >= 0 && near < std::ssize(model) ? model[static_cast<size_t>(near)] : u'\0';
      ASSERT_EQ(pool.CharAt(near), expected) << "step " << step << ", at " << near;
    }

    if (step % 100 == 0) copies.emplace_back(pool, model);
    if (step % 500 == 499) {
      // Goes on from an older state, as at step 499 from the copy of step 400. The newer pool
      // takes its place among the copies and is compared at the end.
      std::swap(pool, copies.back().first);
      std::swap(model, copies.back().second);
    }
  }
  for (const auto& [copy, text] : copies) {
    EXPECT_EQ(copy.FullText(), text);
    if (!text.empty()) EXPECT_EQ(copy.CharAt(std::ssize(text) - 1), text.back());
  }
}

TEST(TextPoolTest, CopiesAreEditedOnSeveralThreads) {
  TextPool source;
  ASSERT_TRUE(source.InsertText(0, std::u16string(20'000, u'a')));
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // The capture copies the pool on the main thread, before the new thread starts, so no thread
    // touches `source` itself.
    threads.emplace_back([pool = source, i]() mutable {
      std::u16string model = pool.FullText();
      for (int step = 0; step < 200; ++step) {
        // Keeps the storage shared during the edits below, which must not show in this copy.
        const TextPool before = pool;
        const std::u16string expected = model;
        // Each step adds two units and deletes one, so the length is never zero here.
        const int64_t at = (step * 97 + i * 1'000) % pool.length();
        ASSERT_TRUE(pool.InsertText(at, u"xy"));
        model.insert(static_cast<size_t>(at), u"xy");
        pool.DeleteText(at / 2, 1);
        model.erase(static_cast<size_t>(at / 2), 1);
        ASSERT_EQ(before.FullText(), expected);
      }
      EXPECT_EQ(pool.FullText(), model);
    });
  }
  // The source lets go of its storage while the threads may still be running; their copies have to
  // keep it alive.
  source = TextPool();
  for (std::thread& thread : threads) thread.join();
}

TEST(TextPoolTest, StaysInsideTheText) {
  constexpr int64_t kHuge = std::numeric_limits<int64_t>::max();
  TextPool pool;
  pool.ResetText(u"old");
  pool.ResetText(u"abcdef");
  // Position 6, the end of the text, would be accepted; -1 and 7 are the nearest ones that are
  // not.
  EXPECT_FALSE(pool.InsertText(-1, u"x"));
  EXPECT_FALSE(pool.InsertText(7, u"x"));
  EXPECT_EQ(pool.CharAt(-1), u'\0');
  // Covers positions -2 to 1, of which only 0 and 1 lie in the text.
  EXPECT_EQ(pool.SubText(-2, 4), u"ab");
  EXPECT_EQ(pool.SubText(4, kHuge), u"ef");
  EXPECT_EQ(pool.SubText(2, -1), u"");
  // Adding start and length would overflow here, so clipping has to manage without the sum.
  EXPECT_EQ(pool.DeleteText(kHuge, kHuge), 0);
  EXPECT_EQ(pool.DeleteText(4, kHuge), 2);
  EXPECT_EQ(pool.FullText(), u"abcd");
}

TEST(TextPoolTest, WalksTheTextInPiecesThatLieSideBySide) {
  // 10,000 units appended at once and a word put into their middle: three mappings, and segment
  // boundaries of the buffer inside the first and the last.
  TextPool pool;
  ASSERT_TRUE(pool.InsertText(0, std::u16string(10'000, u'a')));
  ASSERT_TRUE(pool.InsertText(5'000, u"word"));
  std::vector<std::u16string_view> pieces;
  pool.ForEachChunk(-3, 20'000, [&pieces](std::u16string_view piece) { pieces.push_back(piece); });
  std::u16string walked;
  for (const std::u16string_view piece : pieces) walked += piece;
  EXPECT_EQ(walked, pool.FullText());
  // Three mappings, with room for three more breaks at segment boundaries.
  EXPECT_LE(pieces.size(), 6u);
  pieces.clear();
  // The word fills positions 5,000 to 5,003, so this range takes its last two units and two from
  // the mapping after it.
  pool.ForEachChunk(5'002, 4, [&pieces](std::u16string_view piece) { pieces.push_back(piece); });
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(std::u16string(pieces[0]) + std::u16string(pieces[1]), u"rdaa");
}

}  // namespace
}  // namespace brevane::docs::core
