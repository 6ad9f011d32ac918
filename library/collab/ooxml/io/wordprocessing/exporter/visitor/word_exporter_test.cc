/*
 * Builds small documents with DocBuilder, exports them to a .docx in a temporary directory, and
 * has Python read the package back and print what it finds, which the tests compare with expected
 * text. The builder's calls return positions, and ranges of changes, bookmarks and comments are
 * given in those positions. Properties that need the finished document are queued with Later, or
 * set on the document after Build. Where a test adds headers, notes or comments, it ends the main
 * story first, then writes the sub-stories of one kind and closes them with EndStoryBlock. The
 * tests need /usr/bin/python3 with python-docx.
 */
#include "collab/ooxml/io/wordprocessing/exporter/visitor/word_exporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "bedrock/lexconv/utf.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/wordprocessing/exporter/testing/doc_builder.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using testing::DocBuilder;
using testing::PlaceHolder;

// GoogleTest makes a new fixture object for each test, so each has a directory of its own and the
// fixed name out.docx does not clash between tests. Within one test a second Export writes to the
// same path again.
class WordExporterTest : public ::testing::Test {
 protected:
  // Failures are reported with EXPECT, so the path comes back even when the export failed and the
  // test runs on to its own comparisons.
  std::string Export(const std::shared_ptr<core::doc::Document>& document,
                     const ExportConfig& config = {}, bool validate = true) {
    const std::string path = directory_.path().text() + "/out.docx";
    WordProcessingExporter exporter;
    const ErrorRef error = exporter.Export(document, path, config);
    EXPECT_TRUE(error.ok()) << error;
    if (validate) ExpectValid(path);
    return path;
  }

  std::string WriteFile(std::string_view name, std::string_view bytes) {
    const std::string path = directory_.path().text() + "/" + std::string(name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps line-end bytes as they are, which the
    // workbook test relies on.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Where BREVANE_OOXML_VALIDATOR names the schema validator's program, it must accept the file.
  static void ExpectValid(const std::string& path) {
    const char* validator = std::getenv("BREVANE_OOXML_VALIDATOR");
    // Without the variable, or with an empty one, nothing is checked and the test goes on, so a
    // pass does not by itself show that the schema was checked.
    if (validator == nullptr || *validator == '\0') return;
    std::string report = Run(Format("'{}' '{}'", validator, path));
    // With the spaces gone, a report that puts a space after the colon matches the same search
    // text as one that does not.
    std::erase(report, ' ');
    EXPECT_NE(report.find("\"ok\":true"), std::string::npos) << report;
  }

  static std::string Run(const std::string& command) {
    std::string out;
    // Only standard output is read and the exit status is not looked at. A command that fails, or
    // a pipe that does not open, therefore shows as missing output in the caller's comparison.
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  // What python-docx prints for `script`, which finds the document as `d`.
  static std::string Read(const std::string& path, std::string_view script) {
    // The script stands between single quotes of the shell, so it must hold no single quote
    // itself; the scripts here use double quotes. It starts on a line of its own because Python
    // does not accept a compound statement such as a for loop after a semicolon. Braces in a
    // script do no harm, since it is an argument and not part of the format text.
    return Run(
        Format("/usr/bin/python3 -c 'import docx,sys; d=docx.Document(sys.argv[1])\n{}' '{}'",
               script, path));
  }

  nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
};

TEST_F(WordExporterTest, ParagraphsAndRunsBecomeAPackage) {
  DocBuilder builder;
  model::CTRPrWml bold;
  bold.mutable_b()->mutable_val()->set_value(true);
  builder.Run(u"Hello ");
  builder.Run(u"bold", bold);
  builder.Run(u" world");
  builder.EndParagraph();
  builder.Paragraph(u"Second paragraph");
  const std::string path = Export(builder.Build());
  // python-docx gives None for a run that says nothing about bold, and False for one that turns it
  // off. The expected None thus also shows that the plain runs got no bold property at all.
  EXPECT_EQ(Read(path, "for p in d.paragraphs: print(p.text, [r.bold for r in p.runs])"),
            "Hello bold world [None, True, None]\nSecond paragraph [None]\n");
}

// Reads `root` (the body unless set before) in document order: the accepted text (no deletion),
// the rejected text (no insertion), and the text between the start and end markers of each
// bookmark and comment.
constexpr std::string_view kReadMarkup =
    R"(W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
root = globals().get("root", d.element.body)
accepted, rejected, open, covered = "", "", {}, {}
def inside(e, tag):
  p = e.getparent()
  while p is not None:
    if p.tag == W + tag: return True
    p = p.getparent()
  return False
for e in root.iter():
  if e.tag in (W + "bookmarkStart", W + "commentRangeStart"):
    open[e.tag[len(W):-5] + e.get(W + "id")] = ""
  elif e.tag in (W + "bookmarkEnd", W + "commentRangeEnd"):
    key = e.tag[len(W):-3] + e.get(W + "id")
    covered[key] = open.pop(key)
  elif e.tag in (W + "t", W + "delText"):
    if e.tag == W + "t" and not inside(e, "del"): accepted += e.text
    if not inside(e, "ins"): rejected += e.text
    for key in open: open[key] += e.text
print(accepted); print(rejected)
for key in sorted(covered): print(key, covered[key]))";

// Five runs in one paragraph carry overlapping markup, and the same package is read as if every
// change were accepted and as if every change were rejected. The keys in the expected text are the
// marker's tag without its Start or End, followed by the id in the package: the exporter numbers
// the markers itself, and the comment that the model calls r1 comes out as 0.
TEST_F(WordExporterTest, ChangesBookmarksAndCommentsKeepTheirText) {
  DocBuilder builder;
  const int64_t keep = builder.Run(u"Keep ");
  const int64_t added = builder.Run(u"added ");
  const int64_t gone = builder.Run(u"gone ");
  const int64_t both = builder.Run(u"both ");
  const int64_t end = builder.Run(u"end");
  builder.EndParagraph();
  const int64_t second = builder.Run(u"next");
  builder.CommentReference("r1");
  builder.EndParagraph();
  // A range runs from its first position up to, but not including, its second. Each change here
  // ends where the next run begins, so this one covers exactly the text "added ".
  builder.Revision(added, gone, model::STRevisionType_runIns, "1");
  builder.Revision(gone, both, model::STRevisionType_runDel, "2");
  // Inserted by one author and deleted by another: neither text shows it.
  builder.Revision(both, end, model::STRevisionType_runIns, "3");
  builder.Revision(both, end, model::STRevisionType_runDel, "4");
  builder.Bookmark(keep, both, "b1", "first");
  // This range ends in the middle of a run: three characters from its start give "add", so the
  // exporter has to split "added " to place the end marker.
  builder.Bookmark(added, added + 3, "b2", "inside");
  // The comment starts in the first paragraph and ends in the second, after the four letters of
  // "next" and before the mark of its reference. Its covered text includes the deleted runs,
  // because the reading script collects deleted text for open markers too.
  builder.CommentRange(gone, second + 4, "r1");
  builder.EndMainStory();
  model::CTCommentStoryPr comment;
  comment.mutable_id()->set_value("c1");
  // The ref_id ties this story to the reference and the range named r1 above; the id c1 names the
  // story itself.
  comment.mutable_ref_id()->set_value("r1");
  comment.mutable_author()->set_value("Bea");
  builder.BeginSubStory(comment);
  builder.Paragraph(u"A remark");
  builder.EndSubStory(comment);
  builder.EndStoryBlock(model::STStoryType_commentContent);

  const std::string path = Export(builder.Build());
  EXPECT_EQ(Read(path, kReadMarkup),
            "Keep added endnext\n"
            "Keep gone endnext\n"
            "bookmark1 Keep added gone \n"
            "bookmark2 add\n"
            "commentRange0 gone both endnext\n");
  // The comment has no date, and so no date attribute.
  EXPECT_EQ(Read(path, R"(import zipfile
comments = zipfile.ZipFile(sys.argv[1]).read("word/comments.xml").decode()
print("Bea" in comments, "w:date" in comments))"),
            "True False\n");
}

// A sub-story of one paragraph.
template <typename Properties>
void Story(DocBuilder& builder, std::string_view id, std::u16string_view text,
           Properties properties = {}) {
  // The properties are taken by value, so the id set here does not reach the caller's message. The
  // same filled message opens and closes the sub-story. The caller still has to call EndStoryBlock
  // after its last story of the kind.
  properties.mutable_id()->set_value(std::string(id));
  builder.BeginSubStory(properties);
  builder.Paragraph(text);
  builder.EndSubStory(properties);
}

// A footnote with an insertion, a deletion, a bookmark and a comment of its own.
TEST_F(WordExporterTest, MarkupInsideANoteKeepsItsText) {
  DocBuilder builder;
  builder.Run(u"Body");
  const int64_t reference = builder.Mark(PlaceHolder::kFootnoteEndnoteReference);
  // The document does not exist until Build, so the property is queued. The lambda captures by
  // value because it runs after this point. The property goes one position past the start of the
  // mark, as for the content controls and the drawing in other tests.
  builder.Later([=](core::doc::Document& d) {
    model::CTFtnEdnRef note;
    note.mutable_id()->set_value("f1");
    (void)d.SetFootnoteRefProperty(reference + 1, note);
  });
  builder.EndParagraph();
  builder.EndMainStory();
  model::CTFtnStoryPr note;
  note.set_type(model::STFtnEdnType_normal);
  // The same id as in the reference property above; it links the mark in the body to this note.
  note.mutable_id()->set_value("f1");
  builder.BeginSubStory(note);
  const int64_t first = builder.Run(u"Note ");
  const int64_t added = builder.Run(u"added ");
  const int64_t gone = builder.Run(u"gone ");
  const int64_t last = builder.Run(u"last");
  builder.CommentReference("r1");
  builder.EndParagraph();
  builder.EndSubStory(note);
  builder.EndStoryBlock(model::STStoryType_footnoteContent);
  // The note is already closed here. The positions alone place the changes, the bookmark and the
  // comment inside it, without naming the story.
  builder.Revision(added, gone, model::STRevisionType_runIns, "1");
  builder.Revision(gone, last, model::STRevisionType_runDel, "2");
  builder.Bookmark(first, gone, "b1", "in note");
  // Both ends fall inside runs. Two characters into "added " leaves "ded ", and two into "last"
  // gives "la", so with the deleted run between them the comment covers "ded gone la". The start
  // also splits the inserted run, and both halves must stay insertions for the rejected text to
  // come out right.
  builder.CommentRange(added + 2, last + 2, "r1");
  model::CTCommentStoryPr comment;
  comment.mutable_ref_id()->set_value("r1");
  comment.mutable_author()->set_value("Bea");
  Story(builder, "c1", u"A remark", comment);
  builder.EndStoryBlock(model::STStoryType_commentContent);

  // The validator looks for the comments part among the relationships of the notes part, but a
  // package relates it from the main document alone.
  const std::string path = Export(builder.Build(), {}, /*validate=*/false);
  // The reading script keeps a root that is already set, so setting it to the footnotes part first
  // makes the same script read the note instead of the body.
  EXPECT_EQ(Read(path, std::string(R"(import zipfile, lxml.etree
root = lxml.etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("word/footnotes.xml"))
)") + std::string(kReadMarkup)),
            "Note added last\n"
            "Note gone last\n"
            "bookmark1 Note added \n"
            "commentRange0 ded gone la\n");
}

TEST_F(WordExporterTest, NestedTablesKeepTheirShape) {
  DocBuilder builder;
  builder.Paragraph(u"Before");
  builder.TableStart();
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      // The inner table goes into the last cell ahead of that cell's own text, since a
      // WordprocessingML cell has to end with a paragraph. It has three rows of one cell each.
      if (row == 1 && column == 1) {
        builder.TableStart();
        for (int inner = 0; inner < 3; ++inner) {
          builder.Paragraph(u"x");
          builder.EndCell();
          builder.EndRow();
        }
        builder.TableEnd();
      }
      // The letters run row by row: row 1, column 0 gives the third letter, "c".
      const int64_t text = builder.Paragraph(std::u16string(1, u'a' + row * 2 + column));
      // The bookmark starts and ends within one cell, so both of its markers must land around "b"
      // and not outside the table.
      if (row == 0 && column == 1) builder.Bookmark(text, text + 1, "in cell", "cell");
      builder.EndCell();
    }
    builder.EndRow();
  }
  builder.TableEnd();
  builder.Paragraph(u"After");
  const std::string path = Export(builder.Build());
  // Without changes the accepted and the rejected text are the same. The inner "xxx" comes before
  // "d", in document order.
  EXPECT_EQ(Read(path, kReadMarkup), "BeforeabcxxxdAfter\nBeforeabcxxxdAfter\nbookmark1 b\n");
  // A cell's text in python-docx joins the cell's own paragraphs and leaves out nested tables, so
  // the last cell reads "d" alone. In the same way the document's paragraph list holds just the
  // two outside the table.
  EXPECT_EQ(Read(path, R"(t = d.tables[0]
print(len(t.rows), len(t.columns), [c.text for c in t._cells])
inner = t.cell(1, 1).tables[0]
print(len(inner.rows), len(inner.columns), [c.text for c in inner._cells])
print([p.text for p in d.paragraphs]))"),
            "2 2 ['a', 'b', 'c', 'd']\n3 1 ['x', 'x', 'x']\n['Before', 'After']\n");
}

// The body of a long document is written in pieces as it is converted, also across the ends of
// its sections; it reads as one, with a comment over many pieces.
TEST_F(WordExporterTest, ALongBodyKeepsItsOrderAndItsMarkers) {
  // The expected strings are built up in the same loop as the document, so any change to what the
  // loop writes has to be made to them as well.
  DocBuilder builder;
  std::string texts;
  std::string commented;
  int64_t spanned = 0;
  int64_t comment_start = 0;
  for (int i = 0; i < 300; ++i) {
    const std::u16string text = u"p" + lexconv::ToU16String(std::to_string(i));
    int64_t at = 0;
    // This paragraph is built by hand because the comment's reference mark has to follow the text
    // and come before the end of the paragraph.
    if (i == 180) {
      at = builder.Run(text);
      builder.CommentReference("r1");
      builder.EndParagraph();
      // The range ends after the text, four characters for "p180", and so leaves the reference
      // mark outside. Its start was stored at paragraph 20, earlier in the loop.
      builder.CommentRange(comment_start, at + std::ssize(text), "r1");
    } else {
      at = builder.Paragraph(text);
    }
    texts += "p" + std::to_string(i);
    if (i == 20) comment_start = at;
    if (i >= 20 && i <= 180) commented += "p" + std::to_string(i);
    if (i == 10) spanned = at;
    // The long bookmark runs from the start of paragraph 10 to two characters into paragraph 200,
    // so its text ends with "p199p2".
    if (i == 200) builder.Bookmark(spanned, at + 2, "long", "long");
    // Short bookmarks at paragraphs 5, 75, 145, 215 and 285 open and close within one paragraph,
    // three of them while the long bookmark is open or the comment runs.
    if (i % 70 == 5) builder.Bookmark(at, at + 2, "b" + std::to_string(i), "short");
    // The table lies between paragraphs 150 and 151, inside both the comment and the long
    // bookmark. Its text is therefore added to the commented text as well.
    if (i == 150) {
      builder.TableStart();
      builder.Paragraph(u"cell");
      builder.EndCell();
      builder.EndRow();
      builder.TableEnd();
      texts += "cell";
      commented += "cell";
    }
    // The first section ends while the long bookmark and the comment are both open, the second
    // after both have closed. With the section that ends the document this makes three.
    if (i == 99 || i == 219) builder.EndSection();
  }
  builder.EndMainStory();
  model::CTCommentStoryPr comment;
  comment.mutable_ref_id()->set_value("r1");
  Story(builder, "c1", u"A remark", comment);
  builder.EndStoryBlock(model::STStoryType_commentContent);
  const std::string path = Export(builder.Build());
  const std::string read = Read(path, kReadMarkup);
  // The start is compared and not the whole output, because the lines of the markers follow the
  // two texts.
  EXPECT_TRUE(read.starts_with(texts + "\n" + texts + "\n")) << read;
  EXPECT_NE(read.find("commentRange0 " + commented + "\n"), std::string::npos) << read;
  // The space in front is the one printed between a marker's key and its text, so this finds a
  // marker whose text begins at paragraph 10, without relying on the bookmark's number.
  EXPECT_NE(read.find(" p10p11p12"), std::string::npos) << read;
  EXPECT_NE(read.find("p199p2\n"), std::string::npos) << read;
  // The paragraphs that end the first two sections carry their properties: none is added.
  EXPECT_EQ(Read(path, "print(len(d.paragraphs), len(d.tables), len(d.sections))"), "300 1 3\n");
}

TEST_F(WordExporterTest, ADocumentWithOneOfEverythingIsWritten) {
  DocBuilder builder;
  builder.Paragraph(u"Title");
  // A footnote and an endnote reference.
  builder.Run(u"Noted");
  const int64_t footnote = builder.Mark(PlaceHolder::kFootnoteEndnoteReference);
  const int64_t endnote = builder.Mark(PlaceHolder::kFootnoteEndnoteReference);
  builder.Later([=](core::doc::Document& d) {
    model::CTFtnEdnRef reference;
    reference.mutable_id()->set_value("f1");
    (void)d.SetFootnoteRefProperty(footnote + 1, reference);
    reference.mutable_id()->set_value("e1");
    (void)d.SetEndnoteRefProperty(endnote + 1, reference);
  });
  builder.EndParagraph();
  // A comment.
  const int64_t remark = builder.Run(u"Remarked");
  builder.CommentReference("r1");
  // Eight is the length of "Remarked"; the reference mark after it stays outside the range.
  builder.CommentRange(remark, remark + 8, "r1");
  builder.EndParagraph();
  // A block content control around a paragraph.
  const int64_t control = builder.Mark(PlaceHolder::kSdtStart);
  builder.Paragraph(u"Controlled");
  const int64_t control_end = builder.Mark(PlaceHolder::kSdtEnd);
  builder.Later([=](core::doc::Document& d) {
    model::EGSdtPr sdt;
    sdt.mutable_type()->set_val(model::STSdtType_block);
    sdt.mutable_sdt_pr()->mutable_alias()->mutable_val()->set_value("box");
    (void)d.SetSdtProperty(control_end + 1, sdt);
    // The end mark was set first, while this flag was still unset. In the other order the message
    // would carry the flag over to the end mark.
    sdt.mutable_is_begin()->set_value(true);
    (void)d.SetSdtProperty(control + 1, sdt);
  });
  builder.Paragraph(u"Last");
  model::CTSectPr section;
  model::CTHdrFtrRef header;
  header.mutable_id()->set_value("h1");
  header.set_type(model::STHdrFtr_default);
  (*section.mutable_header_reference())["default"] = header;
  // The message is used again for the footer: its type stays the default one and just the id
  // changes. The ids h1 and g1 have to match those of the header and footer stories below.
  header.mutable_id()->set_value("g1");
  (*section.mutable_footer_reference())["default"] = header;
  builder.EndMainStory(section);
  // No properties are passed, so the compiler cannot deduce their type and it has to be named.
  Story<model::CTHdrStoryPr>(builder, "h1", u"Header text");
  builder.EndStoryBlock(model::STStoryType_headerContent);
  Story<model::CTFtrStoryPr>(builder, "g1", u"Footer text");
  builder.EndStoryBlock(model::STStoryType_footerContent);
  model::CTFtnStoryPr note;
  note.set_type(model::STFtnEdnType_normal);
  Story(builder, "f1", u"Footnote text", note);
  builder.EndStoryBlock(model::STStoryType_footnoteContent);
  model::CTEdnStoryPr end_note;
  end_note.set_type(model::STFtnEdnType_normal);
  Story(builder, "e1", u"Endnote text", end_note);
  builder.EndStoryBlock(model::STStoryType_endnoteContent);
  model::CTCommentStoryPr comment;
  comment.mutable_ref_id()->set_value("r1");
  comment.mutable_author()->set_value("Bea");
  comment.mutable_date()->set_value("1609459200000");
  Story(builder, "c1", u"Comment text", comment);
  builder.EndStoryBlock(model::STStoryType_commentContent);

  const std::string path = Export(builder.Build());
  // The paragraphs are collected by path because python-docx's own list holds direct children of
  // the body, and would leave out the one inside the content control.
  EXPECT_EQ(Read(path, R"(s = d.sections[0]
from docx.text.paragraph import Paragraph
print([Paragraph(p, None).text for p in d.element.body.xpath(".//w:p")])
print(s.header.paragraphs[0].text, "/", s.footer.paragraphs[0].text)
parts = {p.partname: p.blob.decode() for p in d.part.package.parts}
print("Footnote text" in parts["/word/footnotes.xml"], "Endnote text" in parts["/word/endnotes.xml"])
print("Comment text" in parts["/word/comments.xml"], "w:alias" in parts["/word/document.xml"]))"),
            "['Title', 'Noted', 'Remarked', 'Controlled', 'Last']\n"
            "Header text / Footer text\nTrue True\nTrue True\n");
}

TEST_F(WordExporterTest, AHeaderShowsItsRecordedWatermark) {
  model::CTPictureWml watermark;
  watermark.add_shape()->mutable_id_same()->set_value("PowerPlusWaterMarkObject1");
  DocBuilder builder;
  builder.Paragraph(u"Body");
  model::CTSectPr section;
  model::CTHdrFtrRef reference;
  reference.mutable_id()->set_value("h1");
  reference.set_type(model::STHdrFtr_default);
  (*section.mutable_header_reference())["default"] = reference;
  builder.EndMainStory(section);
  model::CTHdrStoryPr header;
  header.mutable_id()->set_value("h1");
  builder.BeginSubStory(header);
  // A header that starts with a table and holds no watermark in its text.
  builder.TableStart();
  builder.Paragraph(u"cell");
  builder.EndCell();
  builder.EndRow();
  builder.TableEnd();
  builder.Paragraph(u"Header");
  builder.EndSubStory(header);
  // The position is taken after the header's text has ended and before its block is closed. The
  // picture is recorded there as a property, not placed in the text.
  const int64_t end = builder.position();
  builder.Later([=](core::doc::Document& d) { (void)d.SetPictureProperty(end, watermark); });
  builder.EndStoryBlock(model::STStoryType_headerContent);
  const std::string path = Export(builder.Build(), {}, false);
  // The picture must end up in the existing paragraph "Header", not in the table's cell, and no
  // paragraph may be added for it: the header still has one table and one paragraph. The raw
  // string has a delimiter of its own because the script contains a closing parenthesis followed
  // by a quote.
  EXPECT_EQ(Read(path, R"py(h = d.sections[0].header._element
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
print([c.tag[len(W):] for c in h], [p.xpath("string(.)") for p in h.iter(W + "p") if p.find(".//" + W + "pict") is not None]))py"),
            "['tbl', 'p'] ['Header']\n");
}

TEST_F(WordExporterTest, EmbedsTheFontsThatTheMetaNames) {
  std::string font(100, 'F');
  const std::string file = WriteFile("Face.ttf", font);
  DocBuilder builder;
  builder.Paragraph(u"Text");
  const auto document = builder.Build();
  model::CTFontsList fonts;
  model::CTFontWml& face_font = (*fonts.mutable_font())["Face"];
  face_font.mutable_name()->set_value("Face");
  // From an imported package, whose relationships are not written again.
  face_font.mutable_embed_bold()->mutable_id()->set_value("rId9");
  ASSERT_TRUE(document->set_fonts(fonts).ok());
  // The entry tells the exporter which file holds the font; its key and its embedFontName are both
  // the name used in the font table.
  MetaValue face;
  face.entries = {
      {"embedFontName", "Face"}, {"embedFontType", "regular"}, {"embedFontFilePath", file}};
  ExportConfig config;
  config.meta = std::make_shared<Meta>(
      std::initializer_list<std::pair<std::string_view, MetaValue>>{{"Face", face}});
  const std::string path = Export(document, config);
  // The first 32 bytes of an embedded font are combined by XOR with the font key, and the script
  // undoes this. The key's bytes are used from the last to the first: byte 0 takes hex digits 30
  // and 31, byte 15 takes digits 0 and 1, and byte 16 starts over. The font has 100 bytes, so the
  // part that must stay unchanged is compared too.
  EXPECT_EQ(Read(path, R"(import re, zipfile
z = zipfile.ZipFile(sys.argv[1])
table = z.read("word/fontTable.xml").decode()
key = re.search(r"w:fontKey=.\{([0-9A-F-]+)\}", table).group(1).replace("-", "")
name = [n for n in z.namelist() if n.endswith(".ttf")][0]
data = bytearray(z.read(name))
for i in range(32): data[i] ^= int(key[(15 - i % 16) * 2:][:2], 16)
print("embedBold" in table, "embedRegular" in table, data.decode()))"),
            "False True " + font + "\n");
}

TEST_F(WordExporterTest, ChartsKeepTheBytesOfTheirWorkbooks) {
  std::string workbook;
  // The workbook holds each byte value once, including zero and the line ends, so handling it as
  // text or stopping at a zero byte would change it.
  for (int i = 0; i < 256; ++i) workbook += static_cast<char>(i);
  const std::string file = WriteFile("book.xlsx", workbook);
  DocBuilder builder;
  const int64_t at = builder.Mark(PlaceHolder::kDrawingAnchor);
  builder.EndParagraph();
  model::CTDrawingWml drawing;
  model::CTInline& form = *drawing.mutable_inline_keyword();
  form.mutable_extent()->mutable_cx()->set_value(3000000);
  form.mutable_extent()->mutable_cy()->set_value(2000000);
  form.mutable_doc_pr()->mutable_id()->set_value("1");
  form.mutable_doc_pr()->mutable_name()->set_value("Chart 1");
  model::CTGraphicalObjectData& data = *form.mutable_graphic()->mutable_graphic_data();
  data.mutable_uri()->set_value("http://schemas.openxmlformats.org/drawingml/2006/chart");
  data.mutable_chart()->mutable_id()->set_value("/word/charts/chart1.xml");
  // The external data's id holds the path of the workbook on disk here, not the id of a
  // relationship.
  data.mutable_chart_ex()->mutable_chart_space()->mutable_external_data()->mutable_id()->set_value(
      file);
  builder.Later([=](core::doc::Document& d) {
    (void)d.SetDrawingProperty(at + 1, drawing, core::doc::ModifyDrawingMode::kOverwrite);
  });
  ExportConfig config;
  // The workbook lies in the test's own directory, which is put among the allowed files of this
  // export.
  config.allowed_files.AllowDirectory(directory_.path().text());
  const std::string path = Export(builder.Build(), config, false);
  // The workbook is looked for by its extension, so its name in the package is left open; there
  // must be exactly one.
  EXPECT_EQ(Read(path, R"(import zipfile
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
book = [n for n in names if n.endswith(".xlsx")]
print("word/charts/chart1.xml" in names, len(book), list(z.read(book[0])) == list(range(256))))"),
            "True 1 True\n");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// The id in the settings holds the target itself. The exporter has to replace it with a
// relationship id and write the target as an external relationship, with its backslashes and its
// %20 unchanged.
TEST_F(WordExporterTest, AnAttachedTemplateStaysALinkOutsideThePackage) {
  DocBuilder builder;
  builder.Paragraph(u"Text");
  const auto document = builder.Build();
  model::CTSettings settings;
  settings.mutable_attached_template()->mutable_id()->set_value(
      "file:///C:\\Templates\\Letter%20Head.dotx");
  ASSERT_TRUE(document->set_settings(settings).ok());
  const std::string path = Export(document);
  // The script follows the link as a reader would, from the id in the settings to the relationship
  // with that id. Its pattern expects Id to be the first attribute of the relationship.
  EXPECT_EQ(Read(path, R"(import re, zipfile
z = zipfile.ZipFile(sys.argv[1])
rid = re.search(r"<w:attachedTemplate r:id=\"([^\"]+)\"", z.read("word/settings.xml").decode())
rels = z.read("word/_rels/settings.xml.rels").decode()
rel = re.search(r"<Relationship Id=\"%s\"[^>]*>" % rid.group(1), rels).group(0)
print(re.search(r"Target=\"([^\"]+)\"", rel).group(1), "TargetMode=\"External\"" in rel))"),
            "file:///C:\\Templates\\Letter%20Head.dotx True\n");
}

TEST_F(WordExporterTest, TheDefaultRunPropertiesLoseOnlyAHighlight) {
  DocBuilder builder;
  builder.Paragraph(u"Text");
  const auto document = builder.Build();
  model::CTRPrWml& defaults =
      *document->mutable_styles().mutable_doc_defaults()->mutable_r_pr_default()->mutable_r_pr();
  defaults.mutable_highlight()->set_val(model::STHighlightColor_yellow);
  // The size is the counterpart to the highlight: finding it shows that the default run properties
  // were still written and not dropped as a whole.
  defaults.mutable_sz()->mutable_val()->set_value(22);
  const std::string path = Export(document);
  // The search is limited to the default run properties, so a highlight elsewhere in the styles
  // would not matter. The space after w:sz keeps w:szCs from matching.
  EXPECT_EQ(Read(path, R"(import re, zipfile
styles = zipfile.ZipFile(sys.argv[1]).read("word/styles.xml").decode()
defaults = re.search(r"<w:rPrDefault>.*?</w:rPrDefault>", styles).group(0)
print("highlight" in defaults, "<w:sz " in defaults))"),
            "False True\n");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::doc
