/*
 * Builds small word documents in memory, converts them through DocumentResolve and checks the body
 * messages that come out. The fixture's Convert runs the whole chain, so even a test of run text
 * passes through the section, block and paragraph resolvers. Tests fill a DocBuilder with text and
 * placeholder characters, and hand it callbacks that set the properties belonging to those
 * characters; text box stories follow the end of the main story. Results are compared as short
 * strings, made by RunItemsOf for runs and by ArgumentTexts for math, or by walking the nested
 * messages down to the element of interest.
 */
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>

#include "collab/ooxml/io/wordprocessing/exporter/resolve/math_resolve.h"
#include "collab/ooxml/io/wordprocessing/exporter/testing/doc_builder.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using testing::DocBuilder;
using testing::PlaceHolder;

// Convert makes a new part, package context, relationship set and resolve context on each call, so
// a test can loop over many documents without state from one case reaching the next.
class ResolversTest : public ::testing::Test {
 protected:
  // The body of the main story.
  model::CTBody Convert(const std::shared_ptr<core::doc::Document>& document) {
    const auto part = std::make_shared<Part>(reltype::kOfficeDocument, "/word/document.xml",
                                             "application/xml", MakePackageRoot());
    PartContext context(core::DocsType::kWord, part, std::make_shared<PackageContext>());
    RelationshipSet relationships;
    // The node and the resolve context must be built over the same document: the resolvers walk
    // the tree from the node and look up shared facts, such as comment relationships, in the
    // context.
    ErrorOr<model::CTDocument> converted =
        DocumentResolve(std::make_shared<DocumentNode>(document),
                        std::make_shared<ResolveContext>(document))
            .Convert(context, relationships);
    EXPECT_TRUE(converted.ok());
    // A conversion without a value yields an empty body instead of a null dereference; the
    // expectation above has recorded the failure when the status was bad.
    return converted.val ? converted.val->body() : model::CTBody();
  }

  // The runs of the first paragraph, as "kind:text" items.
  static std::string RunItems(const model::CTBody& body) {
    // Each block gets an element of its own, so index 0 at every level leads to the first block.
    // It has to be a paragraph: a table or content control there would leave the list of p empty.
    return RunItemsOf(
        body.eg_block_level_elts(0).eg_block_level_chunk_elts(0).eg_content_block_content(0).p(0));
  }

  // Lists the content of the paragraph's direct runs, joined by single spaces. An entry that is no
  // run, such as an equation, reads as a default run without items and adds nothing; so do items
  // of a kind not tested below, such as drawings. Spaces inside a text are kept, so a text ending
  // in a space shows two before the next item.
  static std::string RunItemsOf(const model::CTP& paragraph) {
    std::string items;
    for (const auto& content : paragraph.eg_p_content()) {
      for (const auto& run_content : content.eg_content_run_content()) {
        for (const auto& item : run_content.r().eg_run_inner_content()) {
          if (!items.empty()) items += " ";
          if (item.has_t()) items += "t:" + item.t().character_data().value();
          if (item.has_instr_text()) items += "instr:" + item.instr_text().character_data().value();
          if (item.has_tab()) items += "tab";
          // Breaks and field characters are told apart by the number of their enum value, so a
          // page of expected strings depends on the schema's numbering: \x0B gives br3, \x0C gives
          // br1 and \x0E gives br2.
          if (item.has_br()) items += "br" + std::to_string(item.br().type());
          if (item.has_cr()) items += "cr";
          if (item.has_fld_char()) items += "fld" + std::to_string(item.fld_char().fld_char_type());
        }
      }
    }
    return items;
  }
};

TEST_F(ResolversTest, SplitsRunTextAtBreaksAndTabs) {
  struct Case {
    // A \x escape takes in every hex digit that follows it, so the character after one must not be
    // 0-9 or a-f; "\x0Cy" works because y is no hex digit.
    std::u16string text;
    std::string items;
  } cases[] = {
      {u"a\tb", "t:a tab t:b"},
      {u"\x0B\x0B", "br3 br3"},
      {u"x\x0Cy\x0Ez", "t:x br1 t:y br2 t:z"},
      {u"c\x10", "t:c cr"},
      {u"\U0001F600\t", "t:\xF0\x9F\x98\x80 tab"},
      // A lone surrogate costs that character alone.
      {u"ok\xD800!", "t:ok\xEF\xBF\xBD!"},
  };
  // In the third case x is written as text, \x0C ends it with a break, and y and z become texts of
  // their own around the second break. The emoji is a surrogate pair in UTF-16 and has to come out
  // as one four-byte UTF-8 character.
  for (const Case& c : cases) {
    DocBuilder builder;
    builder.Paragraph(c.text);
    EXPECT_EQ(RunItems(Convert(builder.Build())), c.items);
  }
}

TEST_F(ResolversTest, WritesEveryPieceOfAFieldInstructionAsInstruction) {
  DocBuilder builder;
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  const auto field_char = [&](char16_t unit, model::STFldCharType type) {
    const int64_t at = builder.Mark(unit);
    model::CTFldChar field;
    field.set_fld_char_type(type);
    // The property goes to at + 1, one past the position that Mark returned. Capturing by value
    // matters because `field` and `at` end with this lambda, while the builder may run the
    // callback later.
    builder.Later([=](core::doc::Document& d) { (void)d.SetFieldProperty(at + 1, field); });
  };
  field_char(PlaceHolder::kFieldBegin, model::STFldCharType_begin);
  builder.Run(u" PAGE ");
  builder.Run(u"\\* ", bold);  // Formatted differently from the pieces around it.
  builder.Run(u"MERGEFORMAT ");
  field_char(PlaceHolder::kFieldSeparate, model::STFldCharType_separate);
  builder.Run(u"7");
  field_char(PlaceHolder::kFieldEnd, model::STFldCharType_end);
  builder.EndParagraph();
  // Three instruction pieces stay three items, the bold one included, and only the 7 after the
  // separator is plain text. The double spaces are the piece's own trailing space plus the joining
  // one: " PAGE " followed by "\* ".
  EXPECT_EQ(RunItems(Convert(builder.Build())),
            "fld1 instr: PAGE  instr:\\*  instr:MERGEFORMAT  fld2 t:7 fld3");
}

// One equation holding one object of `type` whose arguments hold "a0", "a1" and so on.
std::shared_ptr<core::doc::Document> Equation(model::STOMathType type, int arguments,
                                              const model::CTOMathPr& extra = {}) {
  // Lays out marks and text in nesting order. With two arguments that is: start of level 1, start
  // of level 2, a0, end of level 2, a1, end of level 2, end of level 1. Each argument is closed by
  // its own end mark, and the object gets no further one.
  DocBuilder builder;
  const auto mark = [&](char16_t unit, model::CTOMathPr properties) {
    const int64_t at = builder.Mark(unit);
    builder.Later([=](core::doc::Document& d) { (void)d.SetMathProperty(at + 1, properties); });
  };
  const auto properties = [](int32_t level, bool begin, model::STOMathType kind) {
    model::CTOMathPr math;
    math.mutable_nesting_level()->set_value(level);
    math.mutable_is_begin()->set_value(begin);
    math.set_type(kind);
    return math;
  };
  mark(PlaceHolder::kMathStart, properties(1, true, model::STOMathType_oMath));
  model::CTOMathPr object = properties(2, true, type);
  // Fields set in `extra` win over the ones set above, so it should carry only what the object
  // adds, such as matrix columns, and leave level, begin flag and type alone.
  object.MergeFrom(extra);
  mark(PlaceHolder::kMathStart, object);
  for (int i = 0; i < arguments; ++i) {
    // The digit is computed from '0', so the names hold for at most ten arguments.
    builder.Run(u"a" + std::u16string(1, u'0' + i));
    mark(PlaceHolder::kMathEnd, properties(2, false, model::STOMathType_argE));
  }
  mark(PlaceHolder::kMathEnd, properties(1, false, model::STOMathType_PBDEFAULT));
  builder.EndParagraph();
  return builder.Build();
}

// The texts of the arguments of the math object in `element`, in the order of its fields.
std::string ArgumentTexts(const google::protobuf::Message& message) {
  std::string texts;
  const auto* reflection = message.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  // ListFields returns only fields that are set, ordered by field number. A lost argument is
  // therefore missing from the result, and one put into the wrong field shows up out of order.
  reflection->ListFields(message, &fields);
  for (const auto* field : fields) {
    // Scalar fields have to be skipped, since GetMessage and GetRepeatedMessage accept message
    // fields only; FieldSize likewise is asked of repeated fields alone.
    if (field->type() != google::protobuf::FieldDescriptor::TYPE_MESSAGE) continue;
    const int count = field->is_repeated() ? reflection->FieldSize(message, field) : 1;
    for (int i = 0; i < count; ++i) {
      const auto& child = field->is_repeated() ? reflection->GetRepeatedMessage(message, field, i)
                                               : reflection->GetMessage(message, field);
      // Telling arguments by their type rather than their field name lets one function serve all
      // the objects, whatever they call their arguments. Property messages match neither branch
      // and are passed over.
      if (const auto* argument = dynamic_cast<const model::CTOMathArg*>(&child)) {
        for (const auto& element : argument->eg_o_math_elements()) {
          for (const auto& text : element.r_m().t_m()) texts += text.character_data().value() + " ";
        }
      } else if (field->name() == "mr") {
        // A matrix keeps its arguments one level down, in its rows, so each row is read
        // recursively and opened with a bar that makes the row boundaries visible.
        texts += "| " + ArgumentTexts(child);
      }
    }
  }
  return texts;
}

TEST_F(ResolversTest, EveryMathObjectKeepsItsArguments) {
  struct Case {
    model::STOMathType type;
    std::string_view field;
    int arguments;
    std::string texts;  // In the order of the schema, which is the order in the text.
  } cases[] = {
      {model::STOMathType_acc, "acc", 1, "a0 "},
      {model::STOMathType_bar, "bar", 1, "a0 "},
      {model::STOMathType_box, "box", 1, "a0 "},
      {model::STOMathType_borderBox, "border_box", 1, "a0 "},
      {model::STOMathType_d, "d", 3, "a0 a1 a2 "},
      {model::STOMathType_eqArr, "eq_arr", 2, "a0 a1 "},
      {model::STOMathType_f, "f", 2, "a0 a1 "},
      {model::STOMathType_func, "func", 2, "a0 a1 "},
      {model::STOMathType_groupChr, "group_chr", 1, "a0 "},
      {model::STOMathType_limLow, "lim_low", 2, "a0 a1 "},
      {model::STOMathType_limUpp, "lim_upp", 2, "a0 a1 "},
      {model::STOMathType_nary, "nary", 3, "a0 a1 a2 "},
      {model::STOMathType_phant, "phant", 1, "a0 "},
      {model::STOMathType_rad, "rad", 2, "a0 a1 "},
      {model::STOMathType_sPre, "s_pre", 3, "a0 a1 a2 "},
      {model::STOMathType_sSub, "s_sub", 2, "a0 a1 "},
      {model::STOMathType_sSubSup, "s_sub_sup", 3, "a0 a1 a2 "},
      {model::STOMathType_sSup, "s_sup", 2, "a0 a1 "},
  };
  for (const Case& c : cases) {
    const model::CTBody body = Convert(Equation(c.type, c.arguments));
    const model::CTP& paragraph =
        body.eg_block_level_elts(0).eg_block_level_chunk_elts(0).eg_content_block_content(0).p(0);
    // ASSERT ends the test here, before an element is read from a list that may be empty; the
    // cases after a failing one are then not run.
    ASSERT_EQ(paragraph.eg_p_content_size(), 1) << c.field;
    // The equation is all that the paragraph holds, so it is expected in a math paragraph and not
    // inline.
    const model::CTOMath& math = paragraph.eg_p_content(0)
                                     .eg_content_run_content(0)
                                     .eg_run_level_elts(0)
                                     .eg_math_content(0)
                                     .o_math_para()
                                     .o_math(0);
    ASSERT_EQ(math.eg_o_math_elements_size(), 1) << c.field;
    const model::EGOMathElements& element = math.eg_o_math_elements(0);
    const auto* field = element.GetDescriptor()->FindFieldByName(std::string(c.field));
    // The fields are reached by name through reflection, so one loop covers every object type;
    // `field` in the table must match the schema's field name exactly.
    ASSERT_TRUE(element.GetReflection()->HasField(element, field)) << c.field;
    EXPECT_EQ(ArgumentTexts(element.GetReflection()->GetMessage(element, field)), c.texts)
        << c.field;
  }
}

TEST_F(ResolversTest, AMatrixLaysOutItsCellsByTheFirstColumnCount) {
  model::CTOMathPr columns;
  columns.mutable_m_pr()
      ->mutable_mcs()
      ->add_mc()
      ->mutable_mc_pr()
      ->mutable_count()
      ->mutable_val()
      ->set_value(2);
  // Four arguments over a column count of 2 give two rows, a0 a1 and a2 a3. The arguments
  // themselves carry no row marks, so the split can only come from the count.
  const model::CTBody body = Convert(Equation(model::STOMathType_m, 4, columns));
  const model::CTOMath& math = body.eg_block_level_elts(0)
                                   .eg_block_level_chunk_elts(0)
                                   .eg_content_block_content(0)
                                   .p(0)
                                   .eg_p_content(0)
                                   .eg_content_run_content(0)
                                   .eg_run_level_elts(0)
                                   .eg_math_content(0)
                                   .o_math_para()
                                   .o_math(0);
  EXPECT_EQ(ArgumentTexts(math.eg_o_math_elements(0).m()), "| a0 a1 | a2 a3 ");
}

// The same drawing is anchored in the main story and again inside the text box it names. Following
// the reference each time would never end, so the box is filled at the outer drawing and left
// empty at the inner one.
TEST_F(ResolversTest, ATextBoxThatHoldsItselfIsWrittenOnce) {
  model::CTDrawingWml drawing;
  model::CTInline& form = *drawing.mutable_inline_keyword();
  form.mutable_extent()->mutable_cx()->set_value(100);
  form.mutable_extent()->mutable_cy()->set_value(100);
  model::CTWordprocessingShapeMsWps& shape =
      *form.mutable_graphic()->mutable_graphic_data()->mutable_wsp();
  shape.mutable_c_nv_sp_pr();
  // This id ties the shape to the story that is given the same id below; the shape itself holds no
  // text.
  shape.mutable_txbx()->mutable_content_id()->set_value("box");
  DocBuilder builder;
  const auto anchor = [&] {
    const int64_t at = builder.Mark(PlaceHolder::kDrawingAnchor);
    builder.Later([=](core::doc::Document& d) {
      (void)d.SetDrawingProperty(at + 1, drawing, core::doc::ModifyDrawingMode::kOverwrite);
    });
  };
  anchor();
  builder.EndParagraph();
  builder.EndMainStory();
  model::CTTextBoxStoryPr box;
  box.mutable_id()->set_value("box");
  builder.BeginSubStory(box);
  builder.Run(u"inside");
  anchor();
  builder.EndParagraph();
  builder.EndSubStory(box);
  builder.EndStoryBlock(model::STStoryType_textboxContent);

  const model::CTBody body = Convert(builder.Build());
  const auto& outer = body.eg_block_level_elts(0)
                          .eg_block_level_chunk_elts(0)
                          .eg_content_block_content(0)
                          .p(0)
                          .eg_p_content(0)
                          .eg_content_run_content(0)
                          .r()
                          .eg_run_inner_content(0)
                          .drawing();
  const auto& content = outer.inline_keyword().graphic().graphic_data().wsp().txbx().txbx_content();
  ASSERT_EQ(content.eg_block_level_elts_size(), 1);
  const model::CTP& inner =
      content.eg_block_level_elts(0).eg_block_level_chunk_elts(0).eg_content_block_content(0).p(0);
  // The paragraph in the box has two entries, the text "inside" and then the anchor, which is why
  // the inner drawing is read at index 1.
  ASSERT_EQ(inner.eg_p_content_size(), 2);
  // The drawing inside keeps the text box as stored: empty.
  EXPECT_EQ(inner.eg_p_content(1)
                .eg_content_run_content(0)
                .r()
                .eg_run_inner_content(0)
                .drawing()
                .inline_keyword()
                .graphic()
                .graphic_data()
                .wsp()
                .txbx()
                .txbx_content()
                .eg_block_level_elts_size(),
            0);
}

TEST_F(ResolversTest, FillsTheTextBoxesOfGroupedVmlShapes) {
  model::CTPictureWml picture;
  // The shape sits two groups deep, so its text box is found only if groups inside groups are
  // searched too.
  model::CTShapeVmlM& shape = *picture.add_group()->add_group()->add_shape();
  shape.add_textbox()->mutable_content_id()->set_value("tb");
  DocBuilder builder;
  const int64_t at = builder.Mark(PlaceHolder::kPictureAnchor);
  builder.Later([=](core::doc::Document& d) { (void)d.SetPictureProperty(at + 1, picture); });
  builder.EndParagraph();
  builder.EndMainStory();
  model::CTTextBoxStoryPr box;
  box.mutable_id()->set_value("tb");
  builder.BeginSubStory(box);
  builder.Paragraph(u"boxed");
  builder.EndSubStory(box);
  builder.EndStoryBlock(model::STStoryType_textboxContent);

  const model::CTBody body = Convert(builder.Build());
  const model::CTPictureWml& written = body.eg_block_level_elts(0)
                                           .eg_block_level_chunk_elts(0)
                                           .eg_content_block_content(0)
                                           .p(0)
                                           .eg_p_content(0)
                                           .eg_content_run_content(0)
                                           .r()
                                           .eg_run_inner_content(0)
                                           .pict();
  // The path mirrors the nesting built above: the groups must survive the conversion, with the
  // story's paragraph now inside the shape's text box.
  const auto& content = written.group(0).group(0).shape(0).textbox(0).txbx_content();
  ASSERT_EQ(content.eg_block_level_elts_size(), 1);
  EXPECT_EQ(
      RunItemsOf(
          content.eg_block_level_elts(0).eg_block_level_chunk_elts(0).eg_content_block_content(0).p(
              0)),
      "t:boxed");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
