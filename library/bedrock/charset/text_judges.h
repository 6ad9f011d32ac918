// The judges of whether a reading of a text's bytes reads as a language's text at all: whether it
// sets its signs, quotation marks and capitals as languages set them, whether a word mixes the
// letters of two scripts, and what it costs where it reads so only as a text that quotes words of
// other scripts. How its words read in a language, at a place, is word_judges.h's; the guess
// (encoding_guess.h) and the judges of two readings (rival_judges.h, declared_judges.h,
// guess_judges.h) ask them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bedrock/charset/encoding_detection_internal.h"

namespace brevane::docs::charset {

// Whether `text` sets its signs and capitals as the languages write them: no signs among letters
// as none sets them, no capital beyond ASCII within a word nor a small letter of one amid
// capitals, no stray sign, and a mate for each quotation mark that it opens or closes; where
// `numbers_open`, but for a quotation mark or an apostrophe right before a digit, at the start or
// after a space, which may open a number with no mate after it ("“250"): whether that is a sign or
// a letter of another encoding is what the readings that read a letter there tell
// (LetterForSignBeforeNumber).
bool SetsSignsAsWritten(std::u16string_view text, bool numbers_open = false);

// Whether `text` holds a capital beyond ASCII right after a small letter, as a byte of a sign or of
// a small letter read in another encoding does ("OpinÉ" of windows-1252 for the Mac Roman "Opin…",
// "еТ" of IBM855 for the windows-1251 "Ёж"), or a small letter beyond ASCII that has a capital
// right between two capitals ("PRZEGLäDARKA"); SetsSignsAsWritten asks it.
bool HoldsCapitalWithinWord(std::u16string_view text);

// Whether `text` holds a quotation mark of typography whose mate it does not hold, as the bytes of
// a letter read in another encoding do (SetsSignsAsWritten, `numbers_open` alike): the "»aba" of
// IBM855 for the Polish "Żaba", the "„окумент" of a reading of "Документ".
bool HoldsLoneQuotationMark(std::u16string_view text, bool numbers_open = false);

// Whether `text` sets at `at` a letter beyond ASCII with a case against a digit, as no word does.
bool SetsCasedLetterAgainstDigitAt(std::u16string_view text, size_t at);

// Whether `text` reads as words that a reader would take: it sets its signs and capitals as
// written, no word mixes letters of two scripts ("pleaseб"), and no letter beyond ASCII with a
// case stands against a digit ("ё20" where windows-1252 reads "£20"; "1º" has no case). Where
// `glued_apart`, a letter of a script that parts no words by spaces (PartsNoWords) parts the
// words of other scripts glued to it, as its writers glue them ("逾時move").
bool ReadsAsWords(std::u16string_view text, bool glued_apart = false);

// Whether a word of `text` mixes letters with a case of two scripts ("Мq", a Cyrillic capital
// before a Latin letter), as no language writes a word: random bytes read so. The scripts without
// a case are left aside, as a text of Han or kana glues to its own letters the words that it
// quotes.
bool MixesScriptsWithCaseInWord(std::u16string_view text);

// Where `text` sets a letter beyond ASCII with a case against a digit, as no word does, and
// `other`, a reading of the same bytes one character a unit, reads another character there: whether
// `other` is a doubt of `text`. It is where it reads otherwise elsewhere too, or where it reads
// there a letter of the same script that `language` writes, or any letter of that script where
// `as_common` (its encoding is met as often as `text`'s or more): the "å250" of Mac Roman for the
// "Œ250" of windows-1252, the "È250" of Mac Roman for the French "é250". Such a letter is no word
// of either reading, so that nothing but the letter's language and the encoding's prior tells them.
// A letter of another script ("з250" of windows-1251 amid French words, "ח250" of windows-1255), or
// one that the language does not write of a rarer encoding ("č250" of windows-1250 amid French
// words), is no doubt. Nothing where it reads no other character at such a place, or reads a sign
// there, which is weighed as a sign before a number is.
std::optional<bool> LetterAgainstDigitReadOtherwise(std::u16string_view text,
                                                    std::u16string_view other,
                                                    std::string_view language, bool as_common);

// Whether a reading reads as a language's text: its language writes its letters, it costs no more
// than that language's texts do (bytes of one encoding read in another, or random bytes, cost
// more), and it sets its signs and capitals as written (SetsSignsAsWritten, `numbers_open`).
bool ReadsAsLanguage(const Reading& reading, bool numbers_open = false);

// Whether `reading`, a page's with its tags where `syntax` is kHtml, that does not read as its
// likeliest language's text, reads as another's: each of its words beyond ASCII is one of the
// commonest words of a language as which the text is not far less likely (kFarLessLikely) than as
// its likeliest, and it sets its signs as written. The model may weigh the words of ASCII of a
// short line likelier as another language than the one that writes its letters: "takk opin ég
// Skýrslan" as Dutch, which writes no "ý", where Icelandic writes both. Its cost is not asked: a
// text of a few symbols costs more than texts do by one sign beyond ASCII ("„è“", "À—!", 20 bits
// above their language's usual over four symbols), where its words tell the language.
bool ReadsAsWordsOfLanguageNear(const Reading& reading, TextSyntax syntax);

// The cost of `reading`, a page's with its tags where `syntax` is kHtml, where it reads as a
// language's text only as one that quotes words of other scripts: a text of a script with no case
// (Han, kana, Hangul, Thai) that holds words of one with a case beyond ASCII, each a word of its
// own script written by one language ("从VCS读取зададено排除", "NeXTstep을 указания의 인코딩",
// "进odkazované行"), where the rest reads as a language's text (ReadsAsLanguage); nothing where it
// reads as no such text. Each quoted word is weighed as its own language's and the rest as the
// text's: the model weighs each line as one language, which writes no letter of the quoted words,
// so that a reading of the same bytes as letters of that language alone (GB18030's Cyrillic as
// Big5's Han) looks near. Where the rest reads as no language's text with its words of ASCII
// letters, they are quoted words too, each weighed as its likeliest language's ("KEY schema
// 中的GstDateTime鍵" of Big5, which they make likeliest as simplified Chinese).
std::optional<int64_t> CostQuotingWords(const Reading& reading, TextSyntax syntax);

// The cost of `reading` as CostQuotingWords weighs it where its quoted words are words of a script
// with a case beyond ASCII, its words of ASCII letters left in the rest: nothing for a text that
// quotes words of ASCII alone, as every script's texts do ("Cdrom לו פן Ubuntu", which windows-1255
// reads for the bytes of a Greek line, is no text that quotes them).
std::optional<int64_t> CostQuotingWordsBeyondAscii(const Reading& reading, TextSyntax syntax);

}  // namespace brevane::docs::charset
