/*
 * Checks which commands come out of the committer, in what order and over which spans. The tests
 * put a recorder or listener at the end of the chain, then drive a single observer or sender
 * directly, or a whole DocumentCommitter with the calls that handlers make. Expected indices
 * follow from the text written, since each UTF-16 unit moves the position on by one. The last two
 * tests let the listener keep, change or release commands, to see which objects are handed out
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/senders.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/story_observers.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/text_observers.h"

namespace brevane::docs::ooxml::importer::doc::committer {
namespace {

using core::doc::DocCommand;

// What reaches the end of a chain, in order: the mutations of each command as text.
class Recorder final : public Sender {
 public:
  using Sender::Send;
  void Send(std::shared_ptr<core::Command> command) override {
    // The cast is unchecked, so a chain that ends here may send nothing but DocCommands.
    std::string text = static_cast<DocCommand&>(*command).TypeString() + ":";
    for (const auto& mutation : command->mutations()) {
      const core::doc::DocMutation& word = core::doc::AsDocMutation(*mutation);
      if (const auto* insert = core::doc::MutationCast<core::doc::InsertTextMutation>(word)) {
        // Each UTF-16 unit is narrowed to one char, so test text must stay in ASCII to be readable
        // in the log; the mark U+000F becomes \x0f.
        text += " insert " + std::string(insert->Text().begin(), insert->Text().end()) + "@" +
                std::to_string(insert->Index());
      } else {
        // Any other mutation is logged as its type number and half-open span: type 3 over the
        // third character reads 3[2,3).
        text += " " + std::to_string(word.Type()) + "[" + std::to_string(word.start_idx()) + "," +
                std::to_string(word.end_idx()) + ")";
      }
    }
    log.push_back(text);
  }
  void Send(core::ImportEvent event) override {
    log.push_back("event " + std::to_string(static_cast<int>(event.type)));
  }

  std::vector<std::string> log;
};

TEST(TextObserverTest, KeepsASectionMarkAcrossSlices) {
  Recorder sender;
  MainStoryTextObserver text;
  text.Append(u"abcde");
  text.Submit(u"\u000F");  // The mark that ends the slice.
  text.SetAppendMode(MainStoryTextObserver::TextAppendMode::kInsertBeforeLast);
  // The repeated call must change nothing: the expected log holds abcde and the mark once each.
  text.SetAppendMode(MainStoryTextObserver::TextAppendMode::kInsertBeforeLast);
  text.Flush(sender);
  text.Append(u"fg");
  text.Append(u"\u000F");  // The section's own mark, which the one sent stands for.
  // Takes the buffered mark off again, so that the flush sends fg alone and not a second mark.
  text.RemoveAdditionalSectionPlaceHolder();
  text.SetAppendMode(MainStoryTextObserver::TextAppendMode::kAppendAtEnd);
  text.Flush(sender);
  // The mark went out at 5, after abcde. The later fg is inserted at 5 too, in front of the mark,
  // which then stands at 7.
  EXPECT_EQ(sender.log, (std::vector<std::string>{"DocInsertText: insert abcde@0",
                                                  "DocInsertText: insert \x0f@5",
                                                  "DocInsertText: insert fg@5"}));
  // Five letters, the mark and two more letters make 8; the mark that was taken off does not
  // count.
  EXPECT_EQ(text.sent(), 8);
  EXPECT_EQ(text.BufferedTextSize(), 0);

  TextObserver plain;
  // A flush with nothing buffered must send nothing: the log grows from 3 entries to 5 through ab
  // and cd alone.
  plain.Flush(sender);
  plain.Append(u"ab");
  plain.Flush(sender);
  plain.Append(u"cd");
  plain.Flush(sender);
  EXPECT_EQ(sender.log.back(), "DocInsertText: insert cd@2");
  EXPECT_EQ(sender.log.size(), 5);
}

TEST(SliceableSenderTest, SendsOneCommandAndAnEventAtEachFlush) {
  auto recorder = std::make_shared<Recorder>();
  SliceableSender sender(recorder);
  // Even with nothing held, a flush sends an empty command and then its event, the first two
  // entries of the log.
  sender.Flush();
  sender.text_sender()->Send(BuildInsertTextCommand(u"ab", 0));
  sender.Send(UpdatePropertyCommand(2, model::CTPPr()));
  sender.Send(core::ImportEvent{.type = core::ImportEventType::kStart});
  sender.Flush();
  // The start event is passed on at once, so it comes before the text and property that were sent
  // earlier but held until the flush. Those two leave as one command, text first. The property
  // given position 2 covers the character before it, [1,2).
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"Empty:", "event 3", "event 1",
                                                     "Empty: insert ab@0 3[1,2)", "event 3"}));
}

// A committer of one story, driven as the handlers drive it.
class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto root = std::make_shared<RootScopeObservers>();
    // Every story writes to the same recorder, so the log shows the order across stories. A name
    // that is no sub-story's, such as the empty one pushed below, gives the main document.
    root->set_observer_provider([this](std::string_view name) -> std::shared_ptr<ScopeObserver> {
      const model::STStoryType story = SubStoryType(name);
      return std::make_shared<StoryObservers>(
          story == model::STStoryType_PBDEFAULT ? model::STStoryType_mainDocument : story,
          recorder_, revision_ids_);
    });
    root->PushRootScopeObserver("");
    committer_ = std::make_unique<DocumentCommitter>(root);
  }

  // An element that writes `text` and submits `message` under `name`.
  void Element(std::string_view name, std::u16string_view text, MessagePtr message) {
    committer_->EnterScope(name);
    if (!text.empty()) committer_->SubmitText(text);
    committer_->LeaveScope();
    // Submitted after LeaveScope, so that the message is offered in the enclosing scope and
    // describes the span just closed.
    committer_->Submit(name, std::move(message));
    committer_->AfterSubmitScope();
  }

  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  std::shared_ptr<RevisionIds> revision_ids_ = std::make_shared<RevisionIds>();
  std::unique_ptr<DocumentCommitter> committer_;
};

TEST_F(StoryTest, PairsRangeMarkersWhereverTheyStand) {
  auto bookmark = [](const char* id) {
    auto start = std::make_unique<model::CTBookmark>();
    start->mutable_id()->set_value(id);
    return start;
  };
  auto end = [](const char* id) {
    auto marker = std::make_unique<model::CTMarkupRange>();
    marker->mutable_id()->set_value(id);
    return marker;
  };
  // Opened by hand rather than through Element, so that the markers and runs nest inside the
  // paragraph.
  committer_->EnterScope("p");
  Element("bookmarkStart", u"", bookmark("1"));
  Element("r", u"ab", std::make_unique<model::CTRWml>());
  Element("bookmarkStart", u"", bookmark("2"));
  Element("r", u"cd", std::make_unique<model::CTRWml>());
  Element("bookmarkEnd", u"", end("1"));
  Element("bookmarkEnd", u"", end("9"));  // Without a start: nothing.
  committer_->LeaveScope();
  committer_->EnterScope("p");
  Element("r", u"e", std::make_unique<model::CTRWml>());
  // This range closes in a later paragraph than it opened in, so an open range must outlive the
  // paragraph's scope.
  Element("bookmarkEnd", u"", end("2"));
  committer_->LeaveScope();
  committer_->Stop();

  std::vector<std::string> ranges;
  for (const std::string& line : recorder_->log) {
    // The leading space makes this match type 5 alone, and not a type such as 15.
    if (line.find(" 5[") != std::string::npos) ranges.push_back(line);
  }
  // Bookmark 1 opens at 0 and closes after ab and cd, at 4. Bookmark 2 opens after ab, at 2, and
  // closes after e, at 5. The order is that of the ends.
  EXPECT_EQ(ranges, (std::vector<std::string>{"Empty: 5[0,4)", "Empty: 5[2,5)"}));
}

TEST_F(StoryTest, GivesAMessageOfAnotherTypeToTheParent) {
  struct Parent final : Observable {
    void Receive(std::string_view name, MessagePtr message) override { names.emplace_back(name); }
    std::vector<std::string> names;
  } parent;
  committer_->EnterScope("p");
  // Comes after EnterScope, so the parent hears what is submitted directly inside this paragraph.
  committer_->Subscribe(parent);
  // A "p" whose message is not a paragraph is no paragraph, and no observer's.
  Element("p", u"x", std::make_unique<model::CTRWml>());
  // Name and type agree here, so the story takes the message and the parent must not hear of it.
  Element("r", u"y", std::make_unique<model::CTRWml>());
  committer_->LeaveScope();
  EXPECT_EQ(parent.names, (std::vector<std::string>{"p"}));
}

TEST_F(StoryTest, SendsTextBeforePropertiesAndEachSubStoryApart) {
  Element("p", u"ab\r", std::make_unique<model::CTP>());
  committer_->SwitchOwnRootScope("footnote");
  Element("footnote", u"\u001C", std::make_unique<model::CTFtnStoryPr>());
  // Written straight into the footnote's root scope, with no element after it to flush it; it goes
  // out when the footnote is stopped by the resume below.
  committer_->SubmitText(u"n");
  committer_->ResumeLastRootScope();
  Element("p", u"c\r", std::make_unique<model::CTP>());
  committer_->Stop();
  // The two equal entries after each paragraph are its own property and that of its mark's run,
  // both over the \r. The main story is announced again after the footnote, and its text goes on
  // at 3, the length of ab\r: the footnote counts from 0 on its own and does not move it.
  EXPECT_EQ(recorder_->log,
            (std::vector<std::string>{"DocInsertMainStory:", "DocInsertText: insert ab\r@0",
                                      "Empty: 3[2,3)", "Empty: 3[2,3)", "DocInsertFootnote:",
                                      // The footnote's direct child flushes it.
                                      "DocInsertText: insert \x1c@0", "DocInsertText: insert n@1",
                                      "DocInsertMainStory:", "DocInsertText: insert c\r@3",
                                      "Empty: 3[4,5)", "Empty: 3[4,5)"}));
}

TEST_F(StoryTest, SendsALongBodyAfterTheBlockThatPassesWhatIsHeld) {
  const auto field = [](model::STFldCharType type) {
    auto character = std::make_unique<model::CTFldChar>();
    character->set_fld_char_type(type);
    return character;
  };
  // Makes the paragraphs below children of a section instead of direct children of the story,
  // which would be flushed at once whatever their length.
  committer_->EnterScope("sectScope");
  // Only a block of the section, once more than the most text held has come, sends: not the one
  // that comes to that much, nor one inside a field, nor a run inside a block.
  Element("p", std::u16string(StoryObservers::kHeldText - 1, u'a') + u"\r",
          std::make_unique<model::CTP>());
  committer_->EnterScope("p");
  // The field begun here stays open past the end of this paragraph, which is why that end sends
  // nothing although more than the limit is held.
  Element("fldChar", u"\x13", field(model::STFldCharType_begin));
  Element("r", u"b", std::make_unique<model::CTRWml>());
  committer_->LeaveScope();
  committer_->Submit("p", std::make_unique<model::CTP>());
  committer_->AfterSubmitScope();
  const size_t held = recorder_->log.size();
  committer_->EnterScope("p");
  Element("fldChar", u"\x15", field(model::STFldCharType_end));
  committer_->LeaveScope();
  committer_->Submit("p", std::make_unique<model::CTP>());
  // The field is closed and this block ends directly in the section, so all the held text and then
  // its properties go out here.
  committer_->AfterSubmitScope();
  const size_t sent = recorder_->log.size();
  Element("p", u"c\r", std::make_unique<model::CTP>());
  committer_->LeaveScope();
  committer_->Stop();

  const std::vector<std::string>& log = recorder_->log;
  ASSERT_EQ(held, 1);  // The story's start alone.
  ASSERT_GT(sent, held + 1);
  EXPECT_EQ(log[held].rfind("DocInsertText: insert aaa", 0), 0);
  // The literal is split because a hex escape takes in every hex digit that follows: \x13b would
  // be read as one character.
  EXPECT_TRUE(
      log[held].ends_with("a\r\x13"
                          "b\x15@0"))
      << log[held].substr(65530);
  // The held text leaves as a single insert, so everything else sent with it must be property
  // commands, behind the text they refer to.
  for (size_t i = held + 1; i < sent; ++i) EXPECT_EQ(log[i].rfind("Empty: ", 0), 0) << log[i];
  // The last block waits for the end of the story, behind what was sent.
  EXPECT_EQ(std::vector<std::string>(log.begin() + sent, log.end()),
            (std::vector<std::string>{"DocInsertText: insert c\r@65539", "Empty: 3[65540,65541)",
                                      "Empty: 3[65540,65541)"}));
}

// A listener that may keep, change or extend the property commands it is given: what it keeps or
// changes is never handed out again, and what it lets go comes back, for a property of the same
// type, with the next span and property alone.
TEST(PropertyCommandPoolTest, ReusesOnlyTheRunCommandsThatNothingKeptOrChanged) {
  using core::doc::ModifyPropertyMutation;
  struct Listener final : Sender {
    using Sender::Send;
    void Send(std::shared_ptr<core::Command> command) override {
      // The mutation list may be empty, as in a command that only starts a story, and front() must
      // not be called on it then.
      if (command->mutations().empty()) return;
      const auto* property = core::doc::MutationCast<ModifyPropertyMutation>(
          core::doc::AsDocMutation(*command->mutations().front()));
      if (!property) return;
      // Described before act runs, so the entry shows the command as it was handed out and not as
      // the listener leaves it.
      runs.push_back(Describe(*command));
      // Held weakly: a strong pointer here would itself keep each command from being reused.
      seen.push_back(command);
      if (act) act(seen.size() - 1, command);
    }
    void Send(core::ImportEvent event) override {}
    static std::string Describe(const core::Command& command) {
      const auto& property = static_cast<const ModifyPropertyMutation&>(
          core::doc::AsDocMutation(*command.mutations().front()));
      const model::CTRPrWml* run = property.run_property();
      return "[" + std::to_string(property.start_idx()) + "," + std::to_string(property.end_idx()) +
             ")" + (property.paragraph_property() ? " p" : "") + (run && run->has_b() ? " b" : "") +
             (run && run->is_placeholder() ? " mark" : "") + " " +
             std::to_string(command.mutations().size());
    }
    std::vector<std::string> runs;
    std::vector<std::weak_ptr<core::Command>> seen;
    std::function<void(size_t, const std::shared_ptr<core::Command>&)> act;
  };
  auto listener = std::make_shared<Listener>();
  std::shared_ptr<core::Command> kept;
  // Command 0 is kept, command 1 has its mutation changed in place, and command 2 gains a second
  // mutation but is let go.
  listener->act = [&kept](size_t index, const std::shared_ptr<core::Command>& command) {
    auto& mutations = command->mutations();
    if (index == 0) kept = command;
    if (index == 1) core::doc::AsDocMutation(*mutations.front()).set_base_len(9);
    if (index == 2)
      mutations.push_back(std::make_shared<ModifyPropertyMutation>(0, 1, model::CTRPrWml()));
  };
  auto story = std::make_shared<StoryObservers>(model::STStoryType_mainDocument, listener,
                                                std::make_shared<RevisionIds>());
  DocumentCommitter committer(std::make_shared<SingleRootScopeObservers>(story));
  const auto run = [&committer](std::u16string_view text, bool bold) {
    auto message = std::make_unique<model::CTRWml>();
    // Merely touching the field makes it present, and presence is what Describe reports.
    if (bold) message->mutable_r_pr()->mutable_b();
    committer.EnterScope("r");
    committer.SubmitText(text);
    committer.LeaveScope();
    committer.Submit("r", std::move(message));
    committer.AfterSubmitScope();
  };
  for (int paragraph = 0; paragraph < 3; ++paragraph) {
    committer.EnterScope("p");
    run(u"ab", true);
    run(u"c", false);
    committer.SubmitText(u"\r");
    committer.LeaveScope();
    committer.Submit("p", std::make_unique<model::CTP>());
    committer.AfterSubmitScope();  // A direct child of the story: the commands go.
  }
  committer.Stop();

  // Each paragraph writes four units, ab, c and \r, so the spans start at 0, 4 and 8 and the
  // commands number four to a paragraph. Entry 6 reuses command 2 but ends in 1, so the added
  // mutation is gone.
  EXPECT_EQ(listener->runs,
            (std::vector<std::string>{"[0,2) b 1", "[2,3) 1", "[3,4) p 1", "[3,4) mark 1",  //
                                      "[4,6) b 1", "[6,7) 1", "[7,8) p 1", "[7,8) mark 1",  //
                                      "[8,10) b 1", "[10,11) 1", "[11,12) p 1", "[11,12) mark 1"}));
  EXPECT_EQ(Listener::Describe(*kept), "[0,2) b 1");
  EXPECT_TRUE(listener->seen[1].expired());
  // The paragraph's, which only gained a mutation, came back for the next paragraph, and the
  // mark's run for the next run.
  EXPECT_NE(listener->seen[2].lock(), nullptr);
  EXPECT_EQ(listener->seen[6].lock(), listener->seen[2].lock());
  EXPECT_NE(listener->seen[3].lock(), nullptr);
  // Entry 4 above shows a bold run without the mark flag, so nothing of the mark's run is left in
  // the reused command.
  EXPECT_EQ(listener->seen[4].lock(), listener->seen[3].lock());
}

// A listener that changes what else a run command it lets go carries: the command never comes back,
// so that no later run is given what it wrote.
TEST(PropertyCommandPoolTest, NeverHandsOutACommandWhoseRecordGainedAnything) {
  using core::doc::ModifyPropertyMutation;
  using Change = std::function<void(core::Command&, core::doc::mutation::pb::MutationData&)>;
  // Each entry changes one thing outside the span and run property, so a failure names the very
  // field that was carried over.
  const std::vector<std::pair<std::string, Change>> changes = {
      {"another property",
       [](core::Command&, auto& data) { data.mutable_property()->mutable_paragraph(); }},
      {"temporary id",
       [](core::Command&, auto& data) { data.mutable_property()->set_temp_id("t"); }},
      {"range id", [](core::Command&, auto& data) { data.mutable_id()->set_value("i"); }},
      {"text", [](core::Command&, auto& data) { data.mutable_text()->set_value("s"); }},
      {"range type",
       [](core::Command&, auto& data) {
         data.set_range_type(core::doc::mutation::pb::commentRange);
       }},
      {"version", [](core::Command& command, auto&) { command.set_version("1"); }},
  };
  for (const auto& [name, change] : changes) {
    struct Listener final : Sender {
      using Sender::Send;
      void Send(std::shared_ptr<core::Command> command) override {
        if (command->mutations().empty()) return;
        auto* property = core::doc::MutationCast<ModifyPropertyMutation>(
            core::doc::AsDocMutation(*command->mutations().front()));
        // Paragraph properties are passed over; a paragraph's run and its mark's run are what is
        // counted.
        if (!property || !property->run_property()) return;
        core::doc::mutation::pb::MutationData& data = property->data();
        const core::doc::mutation::pb::PropertySet& set = data.property();
        // Checked before the change below, so the first command's own change is not counted as
        // stale. Any such value seen here must have come from a reused command.
        if (set.has_paragraph() || !set.temp_id().empty() || data.has_id() || data.has_text() ||
            data.range_type() != core::doc::mutation::pb::RangeType{} ||
            !command->version().empty()) {
          ++stale;
        }
        // Only the first run command is changed. The five after it give the pool the chance to
        // hand it out again.
        if (runs++ == 0) change(*command, data);
      }
      void Send(core::ImportEvent event) override {}
      Change change;
      int runs = 0;
      int stale = 0;
    };
    auto listener = std::make_shared<Listener>();
    listener->change = change;
    auto story = std::make_shared<StoryObservers>(model::STStoryType_mainDocument, listener,
                                                  std::make_shared<RevisionIds>());
    DocumentCommitter committer(std::make_shared<SingleRootScopeObservers>(story));
    for (int paragraph = 0; paragraph < 3; ++paragraph) {
      committer.EnterScope("p");
      committer.EnterScope("r");
      committer.SubmitText(u"a");
      committer.LeaveScope();
      committer.Submit("r", std::make_unique<model::CTRWml>());
      committer.AfterSubmitScope();
      committer.SubmitText(u"\r");
      committer.LeaveScope();
      committer.Submit("p", std::make_unique<model::CTP>());
      committer.AfterSubmitScope();
    }
    committer.Stop();
    EXPECT_EQ(listener->runs, 6) << name;  // A run's and a paragraph mark's for each paragraph.
    EXPECT_EQ(listener->stale, 0) << name;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc::committer
