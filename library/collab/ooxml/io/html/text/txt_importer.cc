#include "collab/ooxml/io/html/text/txt_importer.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/base/placeholder/plain_text.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/committer_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/defaults/document_defaults.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::txt {
namespace {

using core::PlaceHolder;
using doc::committer::DocumentCommitter;

// The main story as the committer's scopes: a section around paragraphs of one run each. A line
// arrives in pieces, so that a long one is never held whole.
class ParagraphWriter {
 public:
  explicit ParagraphWriter(DocumentCommitter& committer) : committer_(committer) {
    committer_.Submit("skeletonSectScope",
                      std::make_unique<model::CTSectPr>(core::doc::propertylist::DefaultSectPr()));
    committer_.EnterScope("sectScope");
  }

  // Appends to the current line a piece of its text, before the dropping of structural characters.
  // A form feed ends a page and a vertical tab a line within the paragraph, as word processors
  // write them into text; every other character that is no plain text is left out.
  void Write(std::u16string_view piece) {
    if (piece.empty()) return;
    OpenParagraph();
    filtered_.clear();
    for (char16_t unit : piece) {
      if (unit == u'\f' || unit == u'\v') {
        Flush();
        CloseRun();
        WriteBreak(unit == u'\f' ? PlaceHolder::kPageBreak : PlaceHolder::kLineBreak);
      } else if (core::IsPlainText(unit)) {
        filtered_ += unit;
      }
    }
    Flush();
  }

  void EndLine() {
    OpenParagraph();
    CloseRun();
    committer_.SubmitMark(PlaceHolder::kParagraphReturn);
    committer_.LeaveScope();
    committer_.Submit("p", std::make_unique<model::CTP>());
    committer_.AfterSubmitScope();
    in_paragraph_ = false;
    ++lines_;
  }

  // Ends the last line, unless a line end ended the text, and the section.
  void Finish() {
    if (in_paragraph_ || lines_ == 0) EndLine();
    committer_.SubmitMark(PlaceHolder::kSectionBreak);
    committer_.LeaveScope();
    committer_.Submit("sectScope",
                      std::make_unique<model::CTSectPr>(core::doc::propertylist::DefaultSectPr()));
    committer_.AfterSubmitScope();
  }

 private:
  void OpenParagraph() {
    if (!in_paragraph_) committer_.EnterScope("p");
    in_paragraph_ = true;
  }

  // Submits the text gathered so far into the current run, which it opens where none is.
  void Flush() {
    if (filtered_.empty()) return;
    if (!in_run_) committer_.EnterScope("r");
    in_run_ = true;
    committer_.SubmitText(filtered_);
    filtered_.clear();
  }

  void CloseRun() {
    if (!in_run_) return;
    committer_.LeaveScope();
    committer_.Submit("r", std::make_unique<model::CTRWml>());
    in_run_ = false;
  }

  // A break in a run of its own.
  void WriteBreak(char16_t place_holder) {
    committer_.EnterScope("r");
    committer_.SubmitMark(place_holder);
    committer_.LeaveScope();
    auto run = std::make_unique<model::CTRWml>();
    run->mutable_r_pr()->set_is_placeholder(true);
    committer_.Submit("r", std::move(run));
  }

  DocumentCommitter& committer_;
  bool in_paragraph_ = false;
  bool in_run_ = false;
  int64_t lines_ = 0;
  std::u16string filtered_;
};

// Cuts decoded text into lines at CR, LF and CR LF, whichever pieces it comes in.
class LineSplitter {
 public:
  explicit LineSplitter(ParagraphWriter& writer) : writer_(writer) {}

  void Feed(std::u16string_view text) {
    size_t start = 0;
    if (after_cr_ && !text.empty() && text.front() == u'\n') start = 1;
    after_cr_ = false;
    while (start < text.size()) {
      const size_t end = text.find_first_of(u"\r\n", start);
      if (end == std::u16string_view::npos) {
        writer_.Write(text.substr(start));
        return;
      }
      writer_.Write(text.substr(start, end - start));
      writer_.EndLine();
      start = end + 1;
      if (text[end] == u'\r') {
        if (start == text.size()) after_cr_ = true;
        if (start < text.size() && text[start] == u'\n') ++start;
      }
    }
  }

 private:
  ParagraphWriter& writer_;
  bool after_cr_ = false;
};

// Reads `source` to its end through `splitter`; kTxtReadError when a read fails, kTxtNotTextError
// before any line when its first bytes are no text.
ErrorRef ReadLines(const nio::BufferedSource& source, LineSplitter& splitter) {
  charset::DetectingDecoder decoder(charset::TextSyntax::kPlain);
  std::string bytes;
  std::u16string text;
  for (bool first = true, last = false; !last; first = false) {
    bytes.resize(charset::kSniffSize);
    const ErrorOr<int64_t> read = source.ReadFully(bytes.data(), charset::kSniffSize);
    if (!read.ok() && !nio::IsEndOfFile(read)) return kTxtReadError();
    last = !read.ok();
    bytes.resize(static_cast<size_t>(read.GetOr(0)));
    text.clear();
    decoder.Decode(bytes, last, text);
    if (first && IsNoText(bytes, decoder.encoding())) return kTxtNotTextError();
    splitter.Feed(text);
  }
  return {};
}

}  // namespace

ErrorRef TxtProcessor::Process(std::shared_ptr<CommandListener> command_listener,
                               std::shared_ptr<ImportEventListener> event_listener,
                               const std::string& path, const SliceOption& slice) {
  ErrorOr<nio::BufferedSource> source = nio::GetLocalFileSystem().OpenBufferedRead(nio::Path(path));
  if (!source.ok()) return kTxtReadError();
  ErrorRef processed =
      Process(std::move(command_listener), std::move(event_listener), *source, slice);
  if (processed.code() == kTxtNotTextError.code) return NotTextError(path);
  return processed;
}

ErrorRef TxtProcessor::Process(std::shared_ptr<CommandListener> command_listener,
                               std::shared_ptr<ImportEventListener> event_listener,
                               nio::BufferedSource source, const SliceOption& slice) {
  const doc::committer::CommitterFactory committers(std::move(command_listener),
                                                    std::move(event_listener));
  {
    const std::shared_ptr<DocumentCommitter> story =
        committers.CreateCommitter(reltype::kOfficeDocument, slice);
    story->Start();
    ParagraphWriter writer(*story);
    LineSplitter splitter(writer);
    ErrorRef read = ReadLines(source, splitter);
    static_cast<void>(source.Close());
    if (read) {
      story->Abandon();
      return read;
    }
    writer.Finish();
    story->Stop();
  }
  const std::shared_ptr<DocumentCommitter> parts = committers.CreateCommitter(reltype::kStyles);
  parts->Start();
  parts->Submit("styles", std::make_unique<model::CTStyles>(*doc::DefaultStyle()));
  parts->Submit("fonts", std::make_unique<model::CTFontsList>(*doc::DefaultFontsList()));
  parts->Submit("settings", std::make_unique<model::CTSettings>(*doc::DefaultSettings()));
  parts->Stop();
  return {};
}

ErrorRef TxtImporter::Import(const std::string& path, const ImportConfig& config) {
  const nio::Path file(path);
  if (!nio::GetLocalFileSystem().FileExists(file).GetOr(false)) {
    return kTxtFileNotExistError("{} {}", kTxtFileNotExistError.message, path);
  }
  return ImportBetweenEvents([&] {
    return TxtProcessor().Process(command_listener(), event_listener(), path, config.slice_option);
  });
}

}  // namespace brevane::docs::ooxml::importer::txt
