#include <gtest/gtest.h>

#include <vector>

#include "collab/core/common/storage/storage.h"
#include "collab/core/common/style/doc_default_style.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/mutation/apply/importer_appliers.h"
#include "collab/core/doc/state/state.h"
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"
#include "collab/ooxml/io/html/tags/html_handler_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

// Runs a stream of events through the handlers as the pipeline's processor does: each element
// inherits what its parent's CSS holds, a text all of it, and its attributes take its CSS.
class Pipeline {
 public:
  Pipeline() {
    state_->SetDefaultStyle(core::style::CreateDocDefaultStyle());
    wrapper_->InitDocument();
    const doc::committer::CommitterFactory committers(wrapper_, wrapper_);
    factory_.committer_ = committers.CreateCommitter(reltype::kOfficeDocument);
    context_->page_width = 11906;
  }

  Pipeline& Open(std::string tag, core::css::CssAttr css = {}, core::css::CssAttr attributes = {}) {
    auto event = std::make_shared<HtmlEvent>();
    event->name = std::move(tag);
    event->css = std::move(css);
    event->attributes = std::move(attributes);
    Start(event);
    return *this;
  }
  Pipeline& Text(std::string text) {
    auto event = std::make_shared<HtmlEvent>();
    event->name = std::string(kHtmlText);
    event->text = std::move(text);
    Start(event);
    return Close();
  }
  Pipeline& Close() {
    auto event = std::make_shared<HtmlEvent>();
    event->type = kEnd;
    (void)handlers_.back()->ProcessEndTag(context_, event);
    handlers_.pop_back();
    styles_.pop_back();
    return *this;
  }
  // Ends the story; the document then holds what was sent.
  const core::doc::Document& Finish() {
    factory_.committer_->Stop();
    return *document_;
  }

  std::u16string Text() const { return doc::testing::MainText(*document_); }
  // The run properties of the character at `position`, through its character style.
  model::CTRPrWml Style(int64_t position) const {
    const std::vector<model::CTRPrWml> runs =
        doc::testing::RunProperties(*document_, position, position + 1);
    const std::string id = runs.at(0).r_style().val().value();
    const auto styles = context_->style_manager->ToPBData();
    for (const auto& [key, style] : styles->style()) {
      if (style.style_id().value() == id) return style.r_pr();
    }
    return {};
  }
  HtmlContext& context() { return *context_; }

 private:
  void Start(const std::shared_ptr<HtmlEvent>& event) {
    if (!styles_.empty()) {
      for (const auto& [name, value] : styles_.back().attrs) {
        if (event->name == kHtmlText || !core::css::IsNotInheritableAttr(name)) {
          event->css.Emplace(name, value);
        }
      }
    }
    event->attributes.CopyFrom(event->css);
    std::shared_ptr<HtmlHandler> handler = factory_.CreateHandler(event->name);
    if (handler == nullptr) handler = factory_.CreateNullHandler();
    (void)handler->ProcessStartTag(context_, event);
    handlers_.push_back(handler);
    styles_.push_back(event->css);
  }

  std::shared_ptr<core::doc::Document> document_ = std::make_shared<core::doc::Document>();
  std::shared_ptr<core::DocState> state_ = std::make_shared<core::DocState>(
      document_, std::make_shared<core::doc::DocumentCommandExecutor>(),
      std::make_shared<core::storage::DummyStorage>());
  std::shared_ptr<core::IoDocumentWrapper> wrapper_ = std::make_shared<core::IoDocumentWrapper>(
      state_, std::make_shared<core::doc::importerapplier::DocumentApplierFactory>());
  std::shared_ptr<HtmlContext> context_ = std::make_shared<HtmlContext>();
  HtmlHandlerFactory factory_;
  std::vector<std::shared_ptr<HtmlHandler>> handlers_;
  std::vector<core::css::CssAttr> styles_;
};

TEST(TagHandlersTest, AParagraphOfFormattedText) {
  Pipeline page;
  page.Open("body").Open("p").Text("foo\nbar ").Open("strong").Text("b").Close();
  page.Open("em").Text("i").Close().Open("code").Text("c").Close();
  page.Open("del").Open("span").Text("d").Close().Close().Text("\u00a0\u200b").Close().Close();
  page.Finish();
  EXPECT_EQ(page.Text(), u"foo bar bicd\u00a0\r\u000f");
  EXPECT_TRUE(page.Style(8).b().val().value());
  EXPECT_TRUE(page.Style(9).i().val().value());
  EXPECT_EQ(page.Style(10).r_fonts().ascii().value(), "Courier New");
  EXPECT_TRUE(page.Style(11).strike().val().value());
}

TEST(TagHandlersTest, PreformattedLinesBreakAndDivisionsEndParagraphs) {
  Pipeline page;
  page.Open("body").Open("pre").Open("code").Text("a\nb\n").Close().Close();
  page.Open("div").Text("x").Open("p").Text("y").Close().Close().Close();
  page.Finish();
  EXPECT_EQ(page.Text(), u"a\u000bb\rxy\r\r\u000f");
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::html
