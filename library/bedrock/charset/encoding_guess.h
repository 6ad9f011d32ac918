// The guess of the encoding of a text that declares none (step 6 of encoding_detection.h): its
// readings weighed by their words and by their signs, the likeliest taken, and warned of where it
// is a guess (guess_judges.h).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/encoding_detection_internal.h"
#include "bedrock/charset/guess_judges.h"
#include "bedrock/charset/words_weighing.h"

namespace brevane::docs::charset {

// Says that the text is read as `encoding`, a guess.
void WarnOfGuess(std::string_view encoding);

// Says that the text is read as `encoding`, a guess, where its bytes read as a language's text in
// `rival` as well.
void WarnOfGuess(std::string_view encoding, std::string_view rival);

// The likeliest of `readings` (WeighedByWords) where their signs are weighed each by itself too: of
// the first (LikeliestByLetters) and those that read the same letters and other signs alone, set as
// the languages set them (or not, where the first does not set its own so either), not kSignsNear
// less likely, which the model weighs by their classes, that whose signs cost least among their
// classes (SignOfClassCost) beside its cost, the earlier in a tie. The "™" of windows-1252 is
// likelier than the "≥" of KOI8-R, the "„is“" of ISO-8859-13 than the "¥is´" of windows-1252; the
// "¿ 5" of windows-1252, a sign where no language sets one, takes the place of no "© 5", but its
// "¡250" that of ISO-8859-7's lone quotation mark "‘250". One that sets them as written, where the
// first does not, and in an encoding as common, is likelier still: the "¢250" of windows-1252 than
// the stray apostrophe of ISO-8859-7's "’250". Of those not far less likely (not kSignsNear less
// likely before a number), one that reads the signs beside numbers as texts set them where the
// other reads them worse (ReadsSignsBesideNumbersWorse) is likelier still: the price "1500 €" of
// ISO-8859-15 than the "1500 §" of Mac Cyrillic, or the "1500 ､" of Shift_JIS, which the model
// makes likelier as Chinese, and the "¥250" of windows-1252 than the "„250" of ISO-8859-16; Mac
// Roman's "¥250", a rare encoding's, is no likelier than the "´250" of windows-1252. What the
// signs of the texts of the Latin script tell is not taken for a text of another's letters.
const Reading& LikeliestBySigns(const std::vector<Reading>& readings);

// Where the likeliest of `readings` (likeliest first) reads as no language's text, puts first the
// one not far less likely that reads as a text quoting words of another script beyond ASCII
// (CostQuotingWordsBeyondAscii) at the least cost, where that is below the likeliest's: the model
// weighs a line as one language, so that the Chinese "只有在文Виробник件" of GB18030 and the
// "峪嗤壓猟Виробник周" that EUC-JP reads for its bytes, their Cyrillic alike, cost the same as
// Ukrainian, whose tables hold neither's Han.
void PutLikeliestQuotingFirst(std::vector<Reading>& readings, TextSyntax syntax);

// Step 6: the likeliest reading, with a warning where it is a guess or `in_doubt` (the bytes read
// as another text as well). `ascii`: the bytes but for stray controls are ASCII.
Encoding Likeliest(std::string_view part, bool whole, TextSyntax syntax, bool in_doubt, bool ascii);

// Step 4, of well-formed UTF-8 `part` whose reading glues two scripts in a word where `rival`, an
// encoding of one byte a character, reads words (RivalOfUtf8): `rival`, with a warning where it is
// a guess by the rules of Likeliest among the readings but UTF-8's, which reads no word there, or
// where it reads a word of one letter beyond ASCII.
Encoding TakenOverUtf8(std::string_view part, bool whole, TextSyntax syntax,
                       std::string_view rival);

// Step 1, of a mark of UTF-16: the encoding of the bytes after the mark that starts `head`
// (`marked`), where they belie it, with the mark among its bytes: where they hold no NUL and no
// control that texts do not hold, as every text of UTF-16 does but one of characters whose units
// hold neither (ideographs, syllables of Hangul, signs beyond ASCII), read in it as no language's
// text, and read as one, far likelier, in one of the other encodings: a text of ASCII or of one
// byte a character that a program wrote after the mark ("Hello" after FF FE reads "效汬"). Said
// with a warning. Nothing where the mark holds, and for a mark of UTF-32.
std::optional<Encoding> BelyingMark(std::string_view head, const Encoding& marked,
                                    TextSyntax syntax, bool whole);

// Step 2, of UTF-16 told by its NULs and controls: whether `start`, told as `utf16`, reads in it
// as no language's text, where its bytes without their stray controls read as one, far likelier,
// in an encoding of one byte a character: ASCII with a NUL after every third byte has its NULs at
// one parity, in half its units, and reads in UTF-16 as ideographs between letters ("桔e映i").
// The reading is then a guess, and warned of.
bool Utf16ReadsWorseThanItsBytes(std::string_view start, bool whole, TextSyntax syntax,
                                 std::string_view utf16);

}  // namespace brevane::docs::charset
