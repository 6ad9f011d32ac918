// The judgement of a declared encoding (or of the mark of UTF-8): followed unless the bytes belie
// it, with the warnings that it tells (step 5 of encoding_detection.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// A declared encoding (or the mark of UTF-8) of `part`, the part weighed of the text after the
// mark: followed unless the bytes belie it (step 5 of encoding_detection.h), with the warnings
// that it tells.
class Declaration {
 public:
  Declaration(std::string declared, size_t mark, std::string_view how)
      : declared_(std::move(declared)), mark_(mark), how_(how) {}

  // The declaration given up for `taken`, which the bytes tell (steps 2 to 5). Said with a warning
  // unless the reading is `sure`, or where the declaration is the mark of UTF-8, which no other
  // encoding's text starts with, so that its bytes are left out of a text that they belie.
  Encoding GivenUp(std::string taken, bool sure) const;

  // The declaration given up for `taken`, the encoding that the form of the bytes of `text` tells
  // (UTF-8 or HZ, whose "~{" is ASCII), whose reading of the part weighed is no guess where the
  // declared reading reads as no language's text that it is not far less likely than (the bytes of
  // UTF-8 read in one byte a character: "cafÃ©"), and, of UTF-8, where the same bytes undeclared
  // read so with no warning (RivalOfUtf8): the windows-1252 "È— aperto" of an Italian page is
  // well-formed UTF-8 by chance. HZ's must read as a language's text besides, as a text of ASCII
  // may write "~{" for itself.
  Encoding GivenUpForForm(std::string taken, std::string_view text, bool whole,
                          TextSyntax syntax) const;

  // The declaration weighed against the other readings of `part` (step 5); `in_doubt` where the
  // bytes read as another text as well, as Likeliest takes it.
  Encoding Weighed(std::string_view part, bool whole, TextSyntax syntax, bool in_doubt) const;

  Encoding Followed() const { return Encoding{declared_, mark_}; }

  // The declaration followed, with the warning that the bytes read as well in `rival`.
  Encoding FollowedInDoubt(std::string_view rival) const;

 private:
  // The declaration of `own`, a reading that leaves bytes unread (each read as U+FFFD, and counted,
  // as the text is decoded), among the weighed `readings`: belied by the likeliest reading that
  // reads them all, where it is likelier. Where that reading reads a letter for such a byte, it
  // must read the bytes as letters of its text, likelier, the priors of the encodings aside (the
  // declaration stands for them), than the declared reading with a sign for each byte unread: a
  // text of another encoding reads so (a Mac Roman "è", 0x8F, amid Italian; the "ü", 0x81, of a DOS
  // code page within a German word), and a byte whose letter fits there no better than a sign ("Das
  // ist Å gut." for a stray 0x81) is one damaged byte of the declared encoding. A reading of a sign
  // for it (the "™" of windows-1252 under a declared ISO-8859-15) weighs against what no text
  // holds; where that reading reads the declared reading's text but for a sign at each byte unread,
  // the priors aside as well, as it loses nothing that the declared one reads (the apostrophe 0x92
  // of windows-1257 under a declared ISO-8859-13, its code page's twin, which leaves 0x80-0x9F to
  // controls). A byte unread between two letters, where that reading reads a letter, is a letter of
  // a word that the declared reading may have lost ("geüpload" of CP852 under windows-1250) where
  // it is not belied: it is followed with the warning, and so is a code point for private use where
  // that reading reads a letter.
  Encoding WithUnreadBytes(const Reading& own, const std::vector<Reading>& readings,
                           TextSyntax syntax, bool in_doubt) const;

  // The declaration given up for `taken`, a reading among the weighed `readings` that belies it.
  // The declared reading was weighed and found wanting, so `taken` is as sure as the likeliest
  // reading of a text that declares nothing: sure where that is read without a warning (a page of
  // windows-1250 that declares windows-1252 is plainly windows-1250), and in doubt where it is a
  // guess, or where the words weigh another reading likelier.
  Encoding GivenUpFor(const Reading& taken, const std::vector<Reading>& readings, TextSyntax syntax,
                      bool in_doubt) const;

  std::string declared_;
  size_t mark_;
  std::string_view how_;
};

}  // namespace brevane::docs::charset
