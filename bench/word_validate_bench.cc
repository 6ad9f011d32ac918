// The validation of a whole imported word document beside its import. Validation runs on every
// import, so it must stay linear in the text and well below the import's cost.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/command/doc_command.h"
#include "collab/core/doc/command/executor/document_command_executor.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/validate/document_validator.h"
#include "collab/ooxml/io/wordprocessing/importer/base/import_feature.h"
#include "collab/ooxml/io/wordprocessing/importer/testing/word_import.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

constexpr int64_t kRunsPerParagraph = 5;

// Paragraphs of five runs each, every tenth with a field, a comment and a cell of a table; with
// `controls`, every tenth paragraph besides inside a block-level content control; with `changes`,
// the third run of every other paragraph a tracked insertion and the fourth of every fifth a
// tracked deletion.
std::string Body(int64_t runs, bool controls = false, bool changes = false) {
  std::string body;
  const int64_t paragraphs = runs / kRunsPerParagraph;
  for (int64_t i = 0; i < paragraphs; ++i) {
    if (i % 10 == 5) {
      body += fmt::format(
          "<w:tbl><w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r>"
          "<w:t>cell {0}</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w=\"3000\" "
          "w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>other</w:t></w:r></w:p></w:tc></w:tr></w:tbl>",
          i);
      continue;
    }
    const bool control = controls && i % 10 == 3;
    if (control) body += "<w:sdt><w:sdtPr><w:tag w:val=\"c\"/></w:sdtPr><w:sdtContent>";
    body += "<w:p>";
    for (int64_t r = 0; r < kRunsPerParagraph; ++r) {
      const bool inserted = changes && r == 2 && i % 2 == 1;
      const bool deleted = changes && r == 3 && i % 5 == 2;
      if (inserted || deleted) {
        body += fmt::format(R"(<w:{} w:id="{}" w:author="a" w:date="2027-01-01T00:00:00Z">)",
                            inserted ? "ins" : "del", i * kRunsPerParagraph + r);
      }
      body += fmt::format(
          "<w:r><w:rPr>{}</w:rPr><w:{} xml:space=\"preserve\">run {} of {} </w:{}></w:r>",
          r % 2 ? "<w:b/>" : "<w:i/>", deleted ? "delText" : "t", r, i, deleted ? "delText" : "t");
      if (inserted || deleted) body += inserted ? "</w:ins>" : "</w:del>";
    }
    if (i % 10 == 0) {
      body +=
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText>"
          "</w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    }
    body += "</w:p>";
    if (control) body += "</w:sdtContent></w:sdt>";
  }
  return body + "<w:sectPr/>";
}

class Imported {
 public:
  explicit Imported(int64_t runs, bool controls = false, bool changes = false)
      : path_(
            fixture_.Write({.document_xml = testing::DocumentXml(Body(runs, controls, changes))})) {
  }
  std::shared_ptr<core::doc::Document> Import() { return fixture_.Import(path_).document; }

 private:
  testing::WordImportTest fixture_;
  std::string path_;
};

void ImportDocument(benchmark::State& state) {
  Imported document(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(document.Import());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Validates `document` as a whole in every iteration; range(0) items each time.
void Validate(benchmark::State& state, const std::shared_ptr<core::doc::Document>& document,
              core::FeatureSetType type) {
  for (auto _ : state) {
    const core::doc::ValidateResult result =
        core::doc::ValidateDocs(document, type, std::nullopt, core::doc::FixedMode::kNoFix);
    if (!result.result.ok()) state.SkipWithError(result.result->ToString().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ValidateDocument(benchmark::State& state, core::FeatureSetType type) {
  Validate(state, Imported(state.range(0)).Import(), type);
}

// Paragraphs of one comment each, whose range holds the paragraph's text.
std::string CommentedBody(int64_t comments) {
  std::string body;
  for (int64_t i = 0; i < comments; ++i) {
    body += fmt::format(
        "<w:p><w:commentRangeStart w:id=\"{0}\"/><w:r><w:t>text {0}</w:t></w:r>"
        "<w:commentRangeEnd w:id=\"{0}\"/><w:r><w:commentReference w:id=\"{0}\"/></w:r></w:p>",
        i);
  }
  return body + "<w:sectPr/>";
}
// The comments part of CommentedBody: one paragraph per comment.
std::string CommentsXml(int64_t comments) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:comments "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  for (int64_t i = 0; i < comments; ++i) {
    xml += fmt::format(
        "<w:comment w:id=\"{0}\" w:author=\"a\"><w:p><w:r><w:t>note {0}</w:t></w:r></w:p>"
        "</w:comment>",
        i);
  }
  return xml + "</w:comments>";
}
// Each comment reference asks for its comment's story: that must not walk all the stories.
void ValidateComments(benchmark::State& state) {
  testing::WordImportTest fixture;
  const std::string path = fixture.Write(
      {.document_xml = testing::DocumentXml(CommentedBody(state.range(0))),
       .parts = {{"word/comments.xml",
                  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments",
                  CommentsXml(state.range(0))}}});
  const auto document = fixture.Import(path).document;
  if (!document) {
    state.SkipWithError("import failed");
    return;
  }
  Validate(state, document, core::FeatureSetType::kFullFeatureSet);
}

// A table of `rows` rows, each of two cells that hold a small table.
std::string NestedTables(int64_t rows) {
  const std::string inner =
      "<w:tbl><w:tblPr/><w:tr><w:tc><w:p><w:r><w:t>in</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:p/>";
  std::string body = "<w:tbl><w:tblPr/>";
  for (int64_t i = 0; i < rows; ++i) {
    body += "<w:tr><w:tc>" + inner + "</w:tc><w:tc>" + inner + "</w:tc></w:tr>";
  }
  return body + "</w:tbl><w:p/><w:sectPr/>";
}
// Each nested table asks for the cell that holds it: that must not cut every row into cells.
void ValidateNestedTables(benchmark::State& state) {
  testing::WordImportTest fixture;
  const std::string path =
      fixture.Write({.document_xml = testing::DocumentXml(NestedTables(state.range(0)))});
  const auto document = fixture.Import(path).document;
  if (!document) {
    state.SkipWithError("import failed");
    return;
  }
  Validate(state, document, core::FeatureSetType::kFullFeatureSet);
}

// Small edits spread over the document, as a revision file holds them: a word typed and a word
// deleted in a paragraph of the body, and the same in a cell, each its own command; inside their
// text, or at their starts, next to a paragraph mark or a table's start mark, where the judgement
// walks the structure around. With the judgement of their structure, as apply runs them, or
// without it; the judgement must cost what the edit touches, so the two differ by little however
// long the document is, and however many content controls or tracked changes it holds.
void ApplyEdits(benchmark::State& state, bool judged, bool at_starts, bool controls = false,
                bool changes = false) {
  constexpr int64_t kEdits = 2000;
  // The program reads content controls and tracked changes; the import's tests leave them out
  // unless asked.
  if (controls) ImportFeatureManager::Instance().Insert(ImportFeature::kSdt);
  if (changes) ImportFeatureManager::Instance().Insert(ImportFeature::kRevision);
  const auto imported = Imported(state.range(0), controls, changes).Import();
  if (!imported) {
    state.SkipWithError("import failed");
    return;
  }
  const std::u16string text = imported->FullText();
  std::vector<int64_t> places;
  for (size_t i = 1; i + 1 < text.size() && std::ssize(places) < kEdits;
       i += text.size() / kEdits) {
    // "run" of a paragraph, or "cell" of a cell, by turns: at "un" and "el", or at their starts.
    const bool cell = places.size() % 2 == 1;
    const std::u16string_view word = at_starts ? (cell ? u"ce" : u"ru") : (cell ? u"el" : u"un");
    size_t p = i;
    while (p + 1 < text.size() &&
           !(text[p] == word[0] && text[p + 1] == word[1] &&
             (!at_starts || core::PlaceHolder::IsPlaceHolder(text[p - 1])))) {
      ++p;
    }
    places.push_back(static_cast<int64_t>(p));
  }
  for (auto _ : state) {
    state.PauseTiming();
    core::doc::Document document(*imported);
    core::doc::DocumentCommandExecutor executor;
    executor.set_judges_structure(judged);
    state.ResumeTiming();
    for (const int64_t place : places) {
      core::doc::DocCommand typing(core::doc::command::pb::DocInsertText);
      typing.mutations().push_back(
          std::make_shared<core::doc::InsertTextMutation>(u"word ", place));
      core::doc::DocCommand deletion(core::doc::command::pb::DocDeleteText);
      deletion.mutations().push_back(
          std::make_shared<core::doc::DeleteTextMutation>(place, place + 5));
      if (!executor.ExecuteCommand(document, typing).ok() ||
          !executor.ExecuteCommand(document, deletion).ok()) {
        state.SkipWithError("an edit failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * std::ssize(places) * 2);
}

BENCHMARK_CAPTURE(ApplyEdits, unjudged, false, false)->Arg(250000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, judged, true, false)->Arg(250000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, unjudged_at_starts, false, true)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, judged_at_starts, true, true)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, unjudged_controls, false, true, true)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, judged_controls, true, true, true)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, unjudged_changes, false, true, false, true)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ApplyEdits, judged_changes, true, true, false, true)
    ->Arg(250000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ValidateNestedTables)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ValidateComments)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportDocument)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ValidateDocument, partial, core::FeatureSetType::kFullFeatureSet)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ValidateDocument, entire, core::FeatureSetType::kRestrictedFeatureSet)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
