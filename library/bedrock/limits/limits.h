// Every limit that the program puts on its input, each with its reason. A limit answers a failure
// that somebody reproduced, and is an absolute budget: ratios are known to refuse real files.
// The README lists them for the service's operators: keep the two in step.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brevane::docs::limits {

// ---- Text and JSON ----

// ---- Files and archives ----

// The bytes of a flag file (--flagfile). A flag file names a job's few flags, some hundreds of
// bytes; /dev/zero as one was read without end, 4.4 GB in 6 seconds, and no stop ended it.
inline constexpr uint64_t kMaxFlagFileSize = uint64_t{1} << 20;

// The bytes of an option file (res_path, wm_path, comment_path, meta_path and the rest). The
// largest real ones, the comments or the links of a busy workbook, are some megabytes; a 4 GiB one
// took 8.4 GB of memory before it was refused, and ended a job under a memory limit unanswered.
inline constexpr uint64_t kMaxOptionFileSize = uint64_t{64} << 20;

// The inflated size of an archive's entry. Deflate packs a gigabyte of blanks into a megabyte, and
// most entries are read whole. No entry yields more than the size it declares.
inline constexpr uint64_t kMaxZipEntrySize = uint64_t{1} << 30;

// The inflated size of one compressed revision that z2j prints. The same deflate ratio makes a
// small text of a stream the size of memory; a revision of a slice of 200 rows is far smaller.
inline constexpr uint64_t kMaxInflatedRevisionSize = uint64_t{1} << 30;

// The hash iterations of a password-protected package's key. Each costs a hash, so a file could
// ask for hours; the format allows no more than this, and Office writes 100'000.
inline constexpr int32_t kMaxPasswordSpinCount = 10'000'000;

// ---- XML and packages ----

// Elements inside one another. The mapping recurses along them; real documents stay below 100.
inline constexpr size_t kMaxXmlDepth = 512;

// What entities may multiply a part's size by, once it has grown past 8 MiB. Office files declare
// none, and the predefined ones only shrink it. Expat offers no absolute budget.
inline constexpr float kMaxXmlEntityAmplification = 4;

// Each distinct set of namespace declarations in a part keeps a map of all that is in force there,
// so few declarations could cost much memory and time. Real parts have some 60 namespaces in force
// and a few dozen distinct sets.
inline constexpr size_t kMaxXmlNamespacesInScope = 512;
inline constexpr size_t kMaxXmlNamespaceScopes = 16'384;
inline constexpr size_t kMaxXmlNamespaceBytes = 256 << 20;

// Text boxes inside one another. Each level copies and maps all that it holds, on the stack of the
// level around it. Office nests none at all.
inline constexpr size_t kMaxNestedTreeWalks = 16;

// Parts that a handler has read in the middle of another part, such as a header at its reference.
// Each level keeps a parser and a stack of handlers; real documents have one.
inline constexpr size_t kMaxNestedParts = 16;

// ---- Documents ----

// Elements inside one another in an HTML document. Deeper ones hang from the element at this
// depth, as browsers do, so their text stays; the tree and its walk keep one frame per level.
// Generated pages nest a few hundred levels at most.
inline constexpr size_t kMaxHtmlDepth = 512;

// Tables inside one another that an export writes; the content of deeper ones is written in the
// cell around them, with a warning. Each level is three elements deep (table, row, cell), and
// common readers stop at 256 levels of elements (libxml2 and the readers on it: python-docx, and
// openpyxl's kind), which an HTML page of 127 nested tables passed. 64 leaves room for the
// paragraphs, runs and content controls around and inside the cells.
inline constexpr int32_t kMaxWrittenTableNesting = 64;

// Start tags that an HTML page holds open at once, counted from the tags as written. The HTML
// parser scans its stack of open elements for each tag, so 200,000 nested elements kept it busy
// for six minutes; tags beyond this are dropped before it, and their text stays.
inline constexpr size_t kMaxHtmlOpenTags = 4096;

// The columns that one cell of an HTML table spans, as HTML itself caps "colspan". A span is laid
// out column by column, and a colspan of 2147483647 would make that many grid columns.
inline constexpr int32_t kMaxHtmlColumnSpan = 1000;

// The cells that the vertical merges of one HTML table add below their first cells. Each covered
// position becomes a cell of its own, so 3,000 rows that each open a merge to the last row made
// 4.5 million cells, took 19 GB and ran for three minutes. A merge beyond the budget stays one
// cell high; its text is kept.
inline constexpr int64_t kMaxHtmlMergedCells = 20'000;

// A length of an HTML page in twips: 22 inches, the widest page that Word allows. Widths such as
// 1e30px are held to it, so that sums of column widths stay far inside 32 bits.
inline constexpr int64_t kMaxHtmlLengthTwips = 31'680;

// The worksheets of one workbook. The spreadsheet model keeps every sheet's grids at hand at once;
// Office allows as many as memory does, and real workbooks stay far below this.
inline constexpr size_t kMaxWorksheets = 255;

// The rows, columns and cells of one slide table. A model file sets a table's size, and each cell
// costs a text body; a stored table of 2^31 by 2^31 cells was allocated whole. PowerPoint makes
// tables of at most 75 by 75.
inline constexpr int64_t kMaxSlideTableRows = 10'000;
inline constexpr int64_t kMaxSlideTableCols = 10'000;
inline constexpr int64_t kMaxSlideTableCells = 100'000;

// Groups of shapes inside one another on a slide. A model file can nest a group per mutation, and
// freeing or writing out such a tree goes down it on the stack. Real slides nest a few levels.
inline constexpr size_t kMaxSlideGroupNesting = 128;

// The cells of a workbook that hold content: a value, a formula or a side record (hyperlink, data
// validation, conditional-format result, extended type, pivot cell). Each costs a record and its
// share of a block of ids, some 50 bytes at least, so the budget keeps a workbook's cells within
// about a gigabyte. Row and column properties are runs and are not counted: a sheet styled to
// XFD1048576 costs nothing, while counting rows times columns of the used block refused it. The
// sheet's own sizes (MaxSize) bound the block that content reaches, not its styles.
inline constexpr int64_t kMaxContentCells = 20'000'000;

// The blocks of a workbook's cell grids. A grid allocates 64 rows by 32 columns of ids, 8 KiB,
// wherever one of them is written, so cells spread one to a block cost 8 KiB each: a workbook of
// 375 KB that did so over 20 sheets of the online sizes took 650 MB, and 255 such sheets, far
// within kMaxContentCells, would take 7.5 GB. A sheet filled to those sizes takes at most 3,125
// blocks in each grid it uses (200,000 rows of up to 32 columns), so twenty such sheets fit; this
// keeps the grids within half a gigabyte, and a job refused for them within one.
inline constexpr int64_t kMaxGridBlocks = 65'536;

// The bytes of a CSV file. The import holds the file, its decoded text and every field until the
// sheet is built, some four times the file; within kMaxContentCells a field averages a dozen
// bytes, so a larger file could only be refused later, after gigabytes had been read.
inline constexpr uint64_t kMaxCsvBytes = uint64_t{256} << 20;

// The anchors of one worksheet's drawing part. Each becomes a drawing of the model with its own
// copy of its message, and a part of a few megabytes can hold a hundred thousand of them; a job
// may ask for fewer. A part that holds more fails its import rather than lose the rest.
inline constexpr int32_t kMaxDrawingAnchors = 2000;

// Operators, parentheses and calls inside one another in a formula; Office allows 64 levels of
// calls. The parser keeps them on a stack of its own, not the machine's, and this keeps that stack
// at a few thousand entries, where a formula of 16 KiB could otherwise nest eight thousand levels.
inline constexpr int32_t kMaxFormulaNesting = 1024;

// The bytes of one formula text, after its "=" and the spaces around it. Office writes at most
// 8,192 characters; a longer text is refused by the parser and kept as written, with no
// dependencies, so that a hostile cell cannot make the parse and its node list grow with it.
inline constexpr size_t kMaxFormulaBytes = 16'384;

// The code points of a string literal in a formula: Office's limit for the text of a cell. A
// longer literal makes its node invalid.
inline constexpr size_t kMaxFormulaStringLength = 32'767;

// ---- Network ----

// A response head, and any other line read up to a delimiter (a chunk-size line). Without a bound a
// server that never ends its head fills memory; real heads stay below 16 KiB.
inline constexpr size_t kMaxHttpHeadSize = size_t{64} << 10;

// The interim answers (100 Continue, 103 Early Hints) that a client reads past before the final
// one. A server that sent them without end held a request with no deadline for ever; real servers
// send one or two.
inline constexpr int kMaxHttpInterimResponses = 32;

// The most one network read of a body appends to the receive buffer, so that a body of any size
// passes through a bounded buffer.
inline constexpr size_t kMaxHttpReadBlock = size_t{512} << 10;

// The bytes of one HTTP response body, the default of the client's setting. An endless chunked
// body, or one that runs until the server closes, filled the disk of a download and the memory of
// a body read as text. The client fetches the pictures, attachments and media of documents, and
// no part of a package may be larger than kMaxZipEntrySize.
inline constexpr int64_t kMaxHttpBodySize = int64_t{1} << 30;

// The bytes of the page that answers the network detector's probe, which it reads only to find a
// captive portal's refresh tag, a few kilobytes into a sign-in page. Under the client's own limit a
// hostile answer took the process to 1 GiB on every probe.
inline constexpr int64_t kMaxProbeBodySize = int64_t{2} << 20;

// The whole time of one HTTP request, from its head to the last byte of its body, the default of
// the client's setting. The time-outs bound each step only: a server that sent a byte every 29
// seconds held a download with 30-second time-outs for ever. A picture or an attachment of
// hundreds of megabytes takes a few minutes on a slow link.
inline constexpr int64_t kMaxHttpRequestMs = 10 * 60 * 1000;

}  // namespace brevane::docs::limits
