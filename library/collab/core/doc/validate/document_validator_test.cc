#include "collab/core/doc/validate/document_validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/command/story/new_document.h"
#include "collab/core/doc/document/testing/document_picture.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/core/doc/validate/validator_context.h"

namespace brevane::docs::core::doc {
namespace {

using PH = PlaceHolder;

// A new document whose first paragraph holds `body`, each character of it a plain run of its own
// kind: place-holders get place-holder runs, text one run.
class Fixture {
 public:
  Fixture() { Execute(BuildCreateNewDocumentCommand()); }

  // Inserts `text` at `pos` as one ordinary run.
  void InsertText(int64_t pos, std::u16string text) {
    auto command = std::make_shared<DocCommand>(command::pb::DocModifyText);
    const auto length = static_cast<int64_t>(text.size());
    command->AddMutation<InsertTextMutation>(std::move(text), pos);
    command->AddMutation<ModifyPropertyMutation>(pos, pos + length, model::CTRPrWml(),
                                                 mutation::pb::insert);
    Execute(command);
  }
  // Inserts one place-holder with a place-holder run and, where given, its entry.
  void InsertMark(int64_t pos, char16_t mark,
                  const std::function<void(DocCommand&, int64_t key)>& entries = {}) {
    auto command = std::make_shared<DocCommand>(command::pb::DocModifyText);
    command->AddMutation<InsertTextMutation>(std::u16string(1, mark), pos);
    command->AddMutation<ModifyPropertyMutation>(
        pos, pos + 1, propertylist::DefaultPlaceholderRpr(), mutation::pb::insert);
    if (entries) entries(*command, pos + 1);
    Execute(command);
  }
  void Execute(const std::shared_ptr<DocCommand>& command) {
    const auto result = executor_.ExecuteCommand(document, *command);
    ASSERT_TRUE(result.ok()) << result.ToString();
  }

  ValidateResult Validate(ValidateMode mode, FixedMode fixed = FixedMode::kNoFix,
                          DocFeatureSet forbidden = {}) const {
    return ValidateDocument(document, FeatureSetType::kRestrictedFeatureSet, forbidden, mode, false,
                            fixed);
  }

  Document document;

 private:
  DocumentCommandExecutor executor_;
};

TEST(DocumentValidatorTest, ANewDocumentIsValidInEveryMode) {
  Fixture fixture;
  fixture.InsertText(0, u"Hello, world");
  for (const ValidateMode mode : {ValidateMode::kPartial, ValidateMode::kEntire}) {
    for (const FixedMode fixed : {FixedMode::kNoFix, FixedMode::kFix}) {
      const ValidateResult result = fixture.Validate(mode, fixed, GetDefaultUnsupportedList());
      EXPECT_EQ(result.result.code(), 0) << result.result->ToString();
      EXPECT_TRUE(result.fixed_mutations.empty());
    }
  }
  EXPECT_EQ(ValidateDocs(std::make_shared<Document>(fixture.document),
                         FeatureSetType::kFullFeatureSet, std::nullopt, FixedMode::kNoFix)
                .result.code(),
            0);
}

TEST(DocumentValidatorTest, FeatureSetNoneValidatesNothing) {
  Document empty;
  EXPECT_EQ(ValidateDocument(empty, FeatureSetType::kNoFeatureSet, std::nullopt,
                             ValidateMode::kEntire, true, FixedMode::kNoFix)
                .result.code(),
            0);
  // Any other type walks the text, which an empty document lacks.
  const ValidateResult walked =
      ValidateDocument(empty, FeatureSetType::kFullFeatureSet, std::nullopt, ValidateMode::kPartial,
                       true, FixedMode::kNoFix);
  EXPECT_EQ(walked.result.code(), 16021);
  EXPECT_NE(walked.result->message.find("Validate range overflow. [0,0) text pool size:0"),
            std::string::npos);
}

// The paragraph mark at `pos` becomes a page break, which ends no paragraph.
void BreakParagraphEnd(Fixture& f, int64_t pos) {
  ASSERT_TRUE(f.document.ReplaceText(pos, 1, u"\r", u"\x0c").ok());
}
// The paragraph whose mark is at `key` - 1 becomes a place-holder paragraph, which holds no text.
void MarkParagraphPlaceholder(Fixture& f, int64_t key) {
  model::CTPPr paragraph;
  paragraph.set_is_placeholder(true);
  f.document.paragraphs().Insert(key, paragraph);
}
// Text at the end of the document, behind its last run.
void AppendTextWithoutRun(Fixture& f) {
  const int64_t end = f.document.length();
  f.InsertText(end, u"x");
  f.document.runs().Remove(f.document.runs().FindExact(end + 1));
}

// The entry of a paragraph mark that ends a paragraph.
void EndsParagraph(DocCommand& command, int64_t key) {
  command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultPpr());
}
// The position of the break that ends the story of `type`.
int64_t StoryBreakOf(const Document& document, model::STStoryType type) {
  for (auto story = document.stories().begin(); story; ++story) {
    if (story.value().story_type() == type) return story.position() - 1;
  }
  return -1;
}
// A sub-story holding the paragraph "x", inserted before the break of the story of `type`, with
// place-holder paragraphs on its marks; `story` adds each mark's story entry.
void InsertSubStory(Fixture& f, model::STStoryType type,
                    const std::function<void(DocCommand&, int64_t key, bool begin)>& story) {
  const int64_t pos = StoryBreakOf(f.document, type);
  const auto mark = [&story](bool begin) {
    return [&story, begin](DocCommand& command, int64_t key) {
      command.AddMutation<ModifyPropertyMutation>(key, propertylist::DefaultPlaceholderPpr());
      story(command, key, begin);
    };
  };
  f.InsertMark(pos, PH::kSubStoryBegin, mark(true));
  f.InsertText(pos + 1, u"x");
  f.InsertMark(pos + 2, PH::kParagraphReturn, EndsParagraph);
  f.InsertMark(pos + 3, PH::kSubStoryEnd, mark(false));
}
// What a comment needs besides its reference.
struct CommentParts {
  bool range = true;
  bool story = true;
};
// Where AddComment puts the reference to stand behind every story.
constexpr int64_t kAtEnd = -1;
// Comment "7" on the first two characters: its story first, then its reference at `at`.
void AddComment(Fixture& f, int64_t at, CommentParts parts = {}) {
  if (parts.story) {
    InsertSubStory(f, model::STStoryType_commentContent,
                   [](DocCommand& command, int64_t key, bool begin) {
                     model::CTCommentStoryPr story;
                     story.mutable_is_begin()->set_value(begin);
                     story.mutable_id()->set_value("7");
                     story.mutable_ref_id()->set_value("7");
                     command.AddMutation<ModifyPropertyMutation>(key, story);
                   });
  }
  if (at == kAtEnd) at = f.document.length();
  f.InsertMark(at, PH::kCommentReference, [](DocCommand& command, int64_t key) {
    model::CTMarkup markup;
    markup.mutable_id()->set_value("7");
    command.AddMutation<ModifyPropertyMutation>(key, markup);
  });
  if (!parts.range) return;
  model::CTMarkupRange range;
  range.mutable_id()->set_value("7");
  f.document.SetCommentRangeProperty(0, 2, range);
}
// "ab" and a comment on it, whose reference follows it.
void CommentOnText(Fixture& f, CommentParts parts = {}) {
  f.InsertText(0, u"ab");
  AddComment(f, 2, parts);
}
// A text box at 0 whose story "tb1" is a light block; its size is given when `sized`.
void AddLightBlock(Fixture& f, bool sized) {
  InsertSubStory(f, model::STStoryType_textboxContent,
                 [](DocCommand& command, int64_t key, bool begin) {
                   model::CTTextBoxStoryPr story;
                   story.mutable_is_begin()->set_value(begin);
                   story.mutable_id()->set_value("tb1");
                   story.mutable_is_light_block()->set_value(true);
                   command.AddMutation<ModifyPropertyMutation>(key, story);
                 });
  f.InsertMark(0, PH::kDrawingAnchor, [sized](DocCommand& command, int64_t key) {
    model::CTDrawingWml drawing;
    model::CTInline& form = *drawing.mutable_inline_keyword();
    auto& wsp = *form.mutable_graphic()->mutable_graphic_data()->mutable_wsp();
    wsp.mutable_txbx()->mutable_content_id()->set_value("tb1");
    if (sized) {
      form.mutable_extent()->mutable_cx()->set_value(914400);
      form.mutable_extent()->mutable_cy()->set_value(914400);
      auto& ext = *wsp.mutable_sp_pr()->mutable_xfrm()->mutable_ext();
      ext.mutable_cx()->set_value(914400);
      ext.mutable_cy()->set_value(914400);
    }
    command.AddMutation<ModifyPropertyMutation>(key, drawing);
  });
}

TEST(DocumentValidatorTest, SoundCommentsAndLightBlocksPass) {
  // The sound forms of the comment and light-block fixtures below, which plant one fault each.
  Fixture fixture;
  CommentOnText(fixture);
  AddLightBlock(fixture, true);
  for (const ValidateMode mode : {ValidateMode::kPartial, ValidateMode::kEntire}) {
    const ValidateResult result = fixture.Validate(mode);
    EXPECT_EQ(result.result.code(), 0) << result.result->ToString();
  }
}

// One planted fault per case, and the code it must give.
struct Planted {
  std::string name;
  std::function<void(Fixture&)> plant;
  int32_t code;
  ValidateMode mode = ValidateMode::kEntire;
};

TEST(DocumentValidatorTest, EachPlantedFaultGivesItsCode) {
  const Planted cases[] = {
      {"text in a place-holder run",
       [](Fixture& f) {
         f.InsertText(0, u"ab");
         auto command = std::make_shared<DocCommand>(command::pb::DocModifyText);
         command->AddMutation<ModifyPropertyMutation>(0, 2, propertylist::DefaultPlaceholderRpr(),
                                                      mutation::pb::insert);
         f.Execute(command);
       },
       24002},
      {"paragraph mark in an ordinary run",
       [](Fixture& f) { f.document.runs().Insert(1, model::CTRPrWml()); }, 24015},
      {"paragraph mark that ends no paragraph",
       [](Fixture& f) { f.InsertMark(0, PH::kParagraphReturn); }, 24011},
      {"comment reference without a comment",
       [](Fixture& f) {
         f.InsertMark(0, PH::kCommentReference, [](DocCommand& command, int64_t key) {
           model::CTMarkup markup;
           markup.mutable_id()->set_value("7");
           command.AddMutation<ModifyPropertyMutation>(key, markup);
         });
       },
       24060},
      {"field character without its field", [](Fixture& f) { f.InsertMark(0, PH::kFieldEnd); },
       24030},
      {"table mark without a table", [](Fixture& f) { f.InsertMark(0, PH::kTableStart); }, 24040},
      {"cell break outside a table", [](Fixture& f) { f.InsertMark(0, PH::kTableCellBreak); },
       24050},
      {"drawing without properties", [](Fixture& f) { f.InsertMark(0, PH::kDrawingAnchor); },
       24024},
      {"drawing whose properties give no form",
       [](Fixture& f) {
         f.InsertMark(0, PH::kDrawingAnchor);
         f.document.drawings().Insert(1, model::CTDrawingWml());
       },
       24025},
      {"field separator without its field character",
       [](Fixture& f) {
         // The begin and end marks pair and hold the separator, which has no entry of its own.
         testing::InsertPicture(f.document, "{ab}", 0);
         f.InsertMark(2, PH::kFieldSeparate);
       },
       24033},
      {"sub-story mark in the main story", [](Fixture& f) { f.InsertMark(0, PH::kSubStoryBegin); },
       24071},
      {"stories out of order",
       [](Fixture& f) {
         // The header story, behind the main story's three marks, claims to be a footer.
         auto command = std::make_shared<DocCommand>(command::pb::DocModifyText);
         command->AddMutation<ModifyPropertyMutation>(
             4, propertylist::DefaultStoryPr(model::STStoryType_footerContent));
         f.Execute(command);
       },
       24075},
      {"paragraph between table marks that pair no more",
       [](Fixture& f) {
         // Without the end mark's properties the marks form no table, and the paragraph after
         // them lies between a start and an end mark outside any cell.
         testing::InsertPicture(f.document, "<a|,;>", 0);
         f.document.tables().Remove(f.document.tables().FindExact(6));
         f.document.ResetRangesCache();
       },
       24013},
      {"row properties of a table mark that are no place-holder",
       [](Fixture& f) {
         testing::InsertPicture(f.document, "<a|,;>", 0);
         model::CTTrPr row;
         row.set_is_placeholder(false);
         f.document.table_rows().Insert(6, row);
       },
       24042},
      {"cell properties of a table mark that are no place-holder",
       [](Fixture& f) {
         testing::InsertPicture(f.document, "<a|,;>", 0);
         model::CTTcPr cell;
         cell.set_is_placeholder(false);
         f.document.table_cols().Insert(6, cell);
       },
       24043},
      {"drawing behind the last run",
       [](Fixture& f) {
         const int64_t end = f.document.length();
         f.InsertMark(end, PH::kDrawingAnchor);
         f.document.runs().Remove(f.document.runs().FindExact(end + 1));
       },
       24020},
      {"empty cell that is no vertical merge",
       [](Fixture& f) { testing::InsertPicture(f.document, "<,;>", 0); }, 24052},
      {"sub-story mark after ordinary text",
       [](Fixture& f) {
         // Behind the main story's three marks, in the header story.
         f.InsertText(3, u"x");
         f.InsertMark(4, PH::kSubStoryBegin);
       },
       24072},
      {"sub-story mark at the end of the text",
       [](Fixture& f) { f.InsertMark(f.document.length(), PH::kSubStoryEnd); }, 24076},
      {"story whose last character is no story break",
       [](Fixture& f) {
         // The comment story's break becomes a sub-story end, which the walk accepts.
         ASSERT_TRUE(f.document.ReplaceText(7, 1, u"\x1E", u"\x1D").ok());
       },
       24074},
      {"story without its break",
       [](Fixture& f) { f.document.stories().Insert(2, model::CTStoryPr()); }, 24070},
      {"text behind the last run", AppendTextWithoutRun, 24000},
      {"text behind the last run, by its changed range", AppendTextWithoutRun, 24001,
       ValidateMode::kPartial},
      // The preloaded paragraphs stand at the last one, as no paragraph mark moved them.
      {"text whose paragraph ends in a page break",
       [](Fixture& f) {
         f.InsertText(0, u"ab");
         BreakParagraphEnd(f, 2);
       },
       24003},
      {"text whose paragraph ends in a page break, by its changed range",
       [](Fixture& f) {
         f.InsertText(0, u"ab");
         BreakParagraphEnd(f, 2);
       },
       24004, ValidateMode::kPartial},
      {"paragraph mark of a place-holder paragraph, by its changed range",
       [](Fixture& f) {
         f.InsertText(0, u"ab");
         MarkParagraphPlaceholder(f, 3);
       },
       24010, ValidateMode::kPartial},
      {"drawing in a place-holder paragraph",
       [](Fixture& f) {
         f.InsertMark(0, PH::kDrawingAnchor);
         MarkParagraphPlaceholder(f, 2);
       },
       24021},
      {"drawing whose paragraph ends in a page break",
       [](Fixture& f) {
         f.InsertMark(0, PH::kDrawingAnchor);
         BreakParagraphEnd(f, 1);
       },
       24022},
      {"field in a place-holder paragraph",
       [](Fixture& f) {
         testing::InsertPicture(f.document, "{ab}", 0);
         MarkParagraphPlaceholder(f, 5);
       },
       24031},
      {"comment reference whose comment has no story",
       [](Fixture& f) { CommentOnText(f, {.story = false}); }, 24061},
      {"comment reference behind the last run",
       [](Fixture& f) {
         f.InsertText(0, u"ab");
         AddComment(f, kAtEnd);
         f.document.runs().Remove(f.document.runs().FindExact(f.document.length()));
       },
       24062},
      {"comment reference in a place-holder paragraph",
       [](Fixture& f) {
         CommentOnText(f);
         MarkParagraphPlaceholder(f, 4);
       },
       24063},
      {"comment reference whose paragraph ends in a page break",
       [](Fixture& f) {
         CommentOnText(f);
         BreakParagraphEnd(f, 3);
       },
       24064},
      {"light-block text box without its size", [](Fixture& f) { AddLightBlock(f, false); }, 24023},
      {"paragraph in a story but in none of its sub-stories",
       [](Fixture& f) {
         // Behind the main story's three marks, in the header story.
         f.InsertText(3, u"x");
         f.InsertMark(4, PH::kParagraphReturn, EndsParagraph);
       },
       24012},
      {"table in a story but in none of its sub-stories",
       [](Fixture& f) { testing::InsertPicture(f.document, "<a|,;>", 3); }, 24044},
      {"table start mark without its properties inside a table",
       [](Fixture& f) {
         // The stray mark has no entry, so the table marks still pair, and it lies in their table.
         testing::InsertPicture(f.document, "<a|,;>", 0);
         f.InsertMark(3, PH::kTableStart);
       },
       24041},
      {"cell break without its properties inside a cell",
       [](Fixture& f) {
         testing::InsertPicture(f.document, "<a|,;>", 0);
         f.InsertMark(3, PH::kTableCellBreak);
       },
       24051},
      {"field whose paragraph ends in a page break",
       [](Fixture& f) {
         testing::InsertPicture(f.document, "{ab}", 0);
         BreakParagraphEnd(f, 4);
       },
       24032},
  };
  for (const Planted& c : cases) {
    Fixture fixture;
    c.plant(fixture);
    const ValidateResult result = fixture.Validate(c.mode);
    EXPECT_EQ(result.level, ValidateErrorLevel::kInvalidData) << c.name;
    EXPECT_EQ(result.result.code(), 16021) << c.name;
    EXPECT_NE(result.result->message.find(Format("[{}]", c.code)), std::string::npos)
        << c.name << ": " << result.result->message;
  }
}

TEST(DocumentValidatorTest, TheWalkStopsAtEveryPlaceHolderInsideARun) {
  // A run steps the walk over its text up to its last place-holder, whichever code unit of the
  // run holds it, also beside a tab, which is ordinary text. A stray table mark there is found.
  const std::u16string text = u"abc\tdefghij";
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == u'\t') continue;
    for (const ValidateMode mode : {ValidateMode::kPartial, ValidateMode::kEntire}) {
      Fixture fixture;
      fixture.InsertText(0, text);
      ASSERT_TRUE(
          fixture.document.ReplaceText(static_cast<int64_t>(k), 1, text.substr(k, 1), u"\x1A")
              .ok());
      const ValidateResult result = fixture.Validate(mode);
      EXPECT_NE(result.result->message.find("[24040]"), std::string::npos)
          << k << ": " << result.result->message;
    }
  }
}

TEST(DocumentValidatorTest, FixModeRepairsWhatItCan) {
  const std::function<void(Fixture&)> faults[] = {
      // A text run marked as a place-holder run.
      [](Fixture& f) {
        f.InsertText(0, u"ab");
        auto command = std::make_shared<DocCommand>(command::pb::DocModifyText);
        command->AddMutation<ModifyPropertyMutation>(0, 2, propertylist::DefaultPlaceholderRpr(),
                                                     mutation::pb::insert);
        f.Execute(command);
      },
      // A paragraph mark without its place-holder run, and one that ends no paragraph.
      [](Fixture& f) {
        f.document.runs().Insert(1, model::CTRPrWml());
        f.InsertMark(0, PH::kParagraphReturn);
      },
      // A comment reference whose comment is gone, and one whose comment has lost its story.
      [](Fixture& f) { f.InsertMark(0, PH::kCommentReference); },
      [](Fixture& f) { CommentOnText(f, {.story = false}); },
      // A paragraph mark inside text that ends no paragraph: its text joins the next paragraph.
      [](Fixture& f) {
        f.InsertText(0, u"ab");
        f.InsertMark(2, PH::kParagraphReturn);
        f.InsertText(3, u"cd");
      },
      // A light-block text box without its size.
      [](Fixture& f) { AddLightBlock(f, false); },
  };
  for (const auto& plant : faults) {
    Fixture fixture;
    plant(fixture);
    const ValidateResult found = fixture.Validate(ValidateMode::kEntire, FixedMode::kFix);
    ASSERT_EQ(found.level, ValidateErrorLevel::kNeedFix) << found.result->ToString();
    EXPECT_EQ(found.result.code(), 16025);
    auto fix = std::make_shared<DocCommand>(command::pb::DocModifyText);
    for (const auto& mutation : found.fixed_mutations) {
      fix->mutations().push_back(std::static_pointer_cast<DocMutation>(mutation)->Clone());
    }
    fixture.Execute(fix);
    const ValidateResult after = fixture.Validate(ValidateMode::kEntire);
    EXPECT_EQ(after.result.code(), 0) << after.result->ToString();
  }
}

TEST(DocumentValidatorTest, FixModeRefusesWhatItCannotRepair) {
  // Deleting the last paragraph mark of the main story, which ends no paragraph, would leave its
  // text in the section's mark: the walk reports the text as invalid instead of asking for a fix.
  Fixture fixture;
  fixture.InsertText(0, u"ab");
  fixture.document.paragraphs().Remove(fixture.document.paragraphs().FindExact(3));
  const ValidateResult found =
      fixture.Validate(ValidateMode::kEntire, FixedMode::kFix, GetDefaultUnsupportedList());
  EXPECT_EQ(found.level, ValidateErrorLevel::kInvalidData);
  EXPECT_EQ(found.result.code(), 16021) << found.result->ToString();
}

TEST(DocumentValidatorTest, ForbiddenFeaturesAreUnsupported) {
  Fixture fixture;
  fixture.InsertMark(0, PH::kSdtStart);
  const ValidateResult result =
      fixture.Validate(ValidateMode::kEntire, FixedMode::kNoFix, GetDefaultUnsupportedList());
  EXPECT_EQ(result.level, ValidateErrorLevel::kUnsupportedData);
  EXPECT_EQ(result.result.code(), 16018);
  EXPECT_NE(result.result->message.find("SdtValidator sdt placeholder index 0"), std::string::npos);
  // Without the restriction the same document passes that check.
  EXPECT_EQ(fixture.Validate(ValidateMode::kEntire).result.code(), 0);
}

TEST(DocumentValidatorTest, EachFieldCheckRefusesOnlyItsOwnOperation) {
  Fixture fixture;
  const auto field_mark = [](DocCommand& command, int64_t key) {
    command.AddMutation<ModifyPropertyMutation>(key, model::CTFldChar());
  };
  fixture.InsertMark(0, PH::kFieldBegin, field_mark);
  fixture.InsertText(1, u"ATTACHMENT x");
  fixture.InsertMark(13, PH::kFieldEnd, field_mark);
  using Op = UnsupportedOperation;
  const auto validate = [&](Op forbidden) {
    return fixture.Validate(ValidateMode::kEntire, FixedMode::kNoFix, {forbidden}).result;
  };
  EXPECT_EQ(validate(Op::kInsertTesselField).code(), 0);
  const ErrorRef refused = validate(Op::kInsertAttachmentField);
  EXPECT_EQ(refused.code(), 16018);
  EXPECT_NE(refused->message.find("Unsupported Attachment Field."), std::string::npos);
}

TEST(DocumentValidatorTest, ProtectionAndRevisionsAreCheckedBeforeTheWalk) {
  Fixture fixture;
  model::CTSettings settings;
  settings.mutable_document_protection()->mutable_enforcement()->set_value(true);
  settings.mutable_track_revisions()->mutable_val()->set_value(true);
  ASSERT_TRUE(fixture.document.set_settings(settings).ok());
  const ValidateResult result =
      fixture.Validate(ValidateMode::kEntire, FixedMode::kNoFix, GetDefaultUnsupportedList());
  EXPECT_EQ(result.result.code(), 16018);
  EXPECT_NE(result.result->message.find("Unsupported document protection setting"),
            std::string::npos);
}

TEST(DocumentValidatorTest, RangesOfACommandAreValidatedThroughItsDiffs) {
  Fixture fixture;
  fixture.document.EnableDiff();
  DocumentCommandExecutor executor;
  executor.options().validate_after_execute = true;
  executor.options().fail_on_invalid = true;
  executor.set_range_validator([](const Document& document, const ChangeDiffList& diffs) {
    return ValidateDocumentRanges(document, diffs, FeatureSetType::kRestrictedFeatureSet,
                                  DocFeatureSet(), false);
  });
  auto good = std::make_shared<DocCommand>(command::pb::DocModifyText);
  good->AddMutation<InsertTextMutation>(u"abc", 0);
  good->AddMutation<ModifyPropertyMutation>(0, 3, model::CTRPrWml(), mutation::pb::insert);
  EXPECT_TRUE(executor.ExecuteCommand(fixture.document, *good).ok());
  // A paragraph mark that ends no paragraph is invalid.
  auto bad = std::make_shared<DocCommand>(command::pb::DocModifyText);
  bad->AddMutation<InsertTextMutation>(u"\r", 1);
  const auto result = executor.ExecuteCommand(fixture.document, *bad);
  EXPECT_EQ(result.code(), 16021) << result.ToString();
}

TEST(DocumentValidatorTest, TheReadRunsAndParagraphsAnswerAsTheLists) {
  // Tables, controls, fields and paragraphs of one run and of several, some broken: every
  // position is asked of a context that read the lists and of one that asks them, backwards as
  // the walk does, then from the start.
  Fixture fixture;
  testing::InsertPicture(fixture.document, "ab|<c|,d[e]|;>{fg}h|(i)|", 0);
  fixture.InsertText(2, u"xyz");
  fixture.InsertText(0, u"pq");
  BreakParagraphEnd(fixture, 7);
  const auto context = [&fixture] {
    return ValidatorContext(fixture.document, FeatureSetType::kRestrictedFeatureSet,
                            DocFeatureSet(), ValidateMode::kPartial, FixedMode::kNoFix, false);
  };
  ValidatorContext read = context();
  read.IndexRunsAndParagraphs();
  ValidatorContext asking = context();
  const int64_t size = fixture.document.length();
  std::vector<int64_t> order;
  for (int64_t pos = size + 1; pos >= -1; --pos) order.push_back(pos);
  for (int64_t pos = -1; pos <= size + 1; ++pos) order.push_back(pos);
  for (const int64_t pos : order) {
    EXPECT_EQ(read.FindRunRange(pos), asking.FindRunRange(pos)) << pos;
    EXPECT_EQ(read.FindParagraphRange(pos), asking.FindParagraphRange(pos)) << pos;
    EXPECT_EQ(read.HasParagraphAt(pos), asking.HasParagraphAt(pos)) << pos;
  }
}

TEST(DocumentValidatorTest, RelatedTextMarksThePosition) {
  Fixture fixture;
  fixture.InsertText(0, u"abc");
  const std::u16string text = GetRelatedText(3, fixture.document);
  EXPECT_EQ(text.substr(0, 12), u"abc|-U00d-|-");
}

}  // namespace
}  // namespace brevane::docs::core::doc
