// How likely a decoded text is as a text of some language: the one model by which the readings of
// a text's bytes in several encodings are weighed against each other.
//
// A text is read as a row of symbols: each letter or mark in lowercase, and each other character as
// its class (SymbolClass), a run of spaces as one, with a space before and after it. Its cost under
// a language is -log2 of the probability of that row, each symbol given the one before it, as the
// language's tables tell: how often its texts write each letter and each of its commonest pairs of
// symbols, how much likelier than its symbols make it each kind of pair of them is that these do
// not hold, and how often a letter of each case follows a character of each case. The tables are
// data, written by tools/language_model.py from the message catalogs that
// the system installs (language_model_tables.inc); no code here knows a language.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::charset {

// The classes of the characters that are no letters nor marks, as the tables number them. One
// table of them, written by tools/language_model.py, serves the weighing, the telling of junk, the
// judgement of declarations and the text decoder's leaving out of controls alike.
enum class SymbolClass : char32_t {
  kSpace = 1,    // the spaces and line ends of ASCII: tab, LF, VT, FF, CR and the space
  kOtherSpace,   // the spaces beyond ASCII: no-break, thin, ideographic
  kDigit,        // the digits of ASCII
  kNumber,       // other digits and numbers: fractions, superscripts, circled digits
  kAsciiSign,    // punctuation and symbols of ASCII but its quotation marks
  kApostrophe,   // the apostrophes of ASCII and of typography (' ’)
  kQuotation,    // the other quotation marks (" “ » „ ‹)
  kPunctuation,  // other punctuation beyond ASCII: dashes, ellipsis, CJK punctuation
  kSymbol,       // symbols beyond ASCII: currency, maths, arrows, box drawing
  kFormat,       // format characters: the soft hyphen, the joiners
  kJunk,         // surrogates, unassigned code points, U+FFFD: what no text holds
  // The controls that are no space, by what a reader makes of them. The model weighs each as
  // kJunk (SymbolOf), and a reader leaves each out of the text that it shows (IsLeftOutControl).
  kTerminalControl,  // a terminal's bell, backspace and end of file (SUB): a terminal's texts hold
                     // them, so that a text that holds them is still one
  kEscape,           // ESC: a terminal's texts hold it, and it starts the escapes of the encodings
                     // that escapes switch, so that it is kept among bytes until they are read
  kShift,            // SO and SI, which shift the sets of the encodings of seven bits a byte: kept
                     // among the bytes of such a text, but no text holds them
  kStrayControl,     // every other control, DEL and the C1 controls among them: no text holds them
  // Two more that the model weighs as kJunk, and a reader reads otherwise.
  kNonCharacter,  // U+FDD0 to U+FDEF and the last two of each plane: a program's own, which no
                  // text exchanges, left out with the stray controls
  kPrivateUse,    // what a program agrees on; a legacy encoding that reads a byte as one leaves it
                  // undefined
};

// The costs of the tables are in 1/kCostScale bits.
inline constexpr int64_t kCostScale = 16;
inline constexpr int64_t kBeyondUsual = 5 * kCostScale;

// What the model makes of a text: its cost under the language that makes it likeliest, and how
// many of its letters beyond ASCII that language's tables hold.
struct Likelihood {
  // In 1/kCostScale bits; lower is likelier.
  int64_t cost = 0;
  // The language's catalog name ("pt_BR"); for a text of no letter beyond ASCII, that of the
  // language whose tables make its ASCII likeliest.
  std::string_view language;
  int64_t letters_beyond_ascii = 0;
  int64_t known_beyond_ascii = 0;
  // Those that the tables of any language hold.
  int64_t tabled_beyond_ascii = 0;
  // The symbols weighed (SymbolClass), spaces that end and part lines among them, and what as
  // many cost in that language's texts on average.
  int64_t symbols = 0;
  int64_t usual_cost = 0;

  // Whether the text costs no more than a text of its language does, by kBeyondUsual a symbol at
  // most: the messages of the catalogs cost 3 bits a symbol more than their language's usual at
  // most, where bytes of one encoding read in another (UTF-16 of Han as bytes, or bytes of every
  // value as KOI8-R) cost 6 or more.
  bool Usual() const;

  // The share of the letters beyond ASCII that the language writes, 1 where there are none.
  double KnownShare() const {
    return letters_beyond_ascii == 0 ? 1.0
                                     : static_cast<double>(known_beyond_ascii) /
                                           static_cast<double>(letters_beyond_ascii);
  }
};

// The likeliest language of `text` and its cost. A high surrogate that ends it, cut from its pair,
// is left out.
Likelihood LikelihoodOf(std::u16string_view text);

// The likelihood of `text` as a text of `language`, a catalog name as Likelihood::language gives
// it, every line alike: its cost in that language, and how many of its letters beyond ASCII that
// language writes. Nothing for a language that the tables do not hold.
std::optional<Likelihood> LikelihoodAs(std::u16string_view text, std::string_view language);

// The languages of the tables whose texts `text` may be: those in which it costs, every line
// weighed as a text of that language, at most `margin` (in 1/kCostScale bits) more than in the
// language in which it costs least. Every language for a text of no letter that tells them apart.
std::vector<std::string_view> LanguagesNear(std::u16string_view text, int64_t margin);

// The language in which `text` costs least, every line weighed as a text of that language: of a
// text of several lines, the language of them all, where LikelihoodOf names that of the line with
// the most letters beyond ASCII (or of its first line, where none holds one). The first of the
// tables' order where nothing tells them apart.
std::string_view LanguageOfAll(std::u16string_view text);

// The symbol of a character (above): a control that is no space is kJunk.
char32_t SymbolOf(char32_t c);

// The class of a character, or nothing for a letter or a mark.
std::optional<SymbolClass> ClassOf(char32_t c);
// The same as the model weighs it: kJunk for a control that is no space.
std::optional<SymbolClass> WeighedClassOf(char32_t c);

// The classes of the characters below U+0100 as ClassOf tells them (0 for a letter), for the loops
// that ask it of each byte or unit of a text.
extern const std::array<uint8_t, 0x100> kLatin1Classes;

// Whether `symbol_class` is one of a control that is no space.
constexpr bool IsControlClass(SymbolClass symbol_class) {
  return symbol_class >= SymbolClass::kTerminalControl &&
         symbol_class <= SymbolClass::kStrayControl;
}

// Whether a character is one that no text holds: of kJunk, kShift, kStrayControl, kNonCharacter or
// kPrivateUse. The spaces and the controls of a terminal's texts are text.
bool IsJunk(char32_t c);

// The first code point of `symbol_class` in the table, below which no character is of it: the
// loops that ask each unit of a text whether it is of a class beyond U+0100 ask the few above it.
char32_t FirstOfClass(SymbolClass symbol_class);

// Whether a character is a control that a reader leaves out of the text that it shows: every
// control but the spaces of ASCII, NUL among them; DEL, which the code pages of IBM read their byte
// 0x1C as (ICU's tables swap it with the controls 0x1A and 0x7F); and the C1 controls, which a text
// of a form of Unicode holds only where a program read the signs of windows-1252 as ISO-8859-1
// reads them, or EBCDIC's line end (NEL).
inline bool IsLeftOutControl(char32_t c) {
  return c < kLatin1Classes.size() && kLatin1Classes[c] != 0 &&
         IsControlClass(static_cast<SymbolClass>(kLatin1Classes[c]));
}

// Whether `byte` of a text's bytes, before they are read, is a control of ASCII that is left out
// of them first (a NUL that a copy brought in): one that a reader leaves out, but ESC, which starts
// the escapes of the encodings that escapes switch, and, where `shifts_kept` (bytes that an
// encoding's shifts may switch), SO and SI.
inline bool IsLeftOutControlByte(unsigned char byte, bool shifts_kept) {
  if (byte >= 0x80 || !IsLeftOutControl(byte)) return false;
  const auto symbol_class = static_cast<SymbolClass>(kLatin1Classes[byte]);
  return symbol_class != SymbolClass::kEscape &&
         !(shifts_kept && symbol_class == SymbolClass::kShift);
}

// Whether a character is a bullet that starts a list's item: that of typography ("•") and its
// white, triangular and hyphen forms, which fall in two classes (kPunctuation and kSymbol) beside
// other signs.
bool IsBullet(char32_t c);

// Whether a character is a sign that typography sets right after a name: the trademark, service
// mark and registered signs ("Thunderbird™"), of kSymbol beside the currencies.
bool IsMarkOfName(char32_t c);

// Whether a character is a mark of the direction of the text that follows it (LRM, RLM, ALM), which
// a text sets beside a digit, a sign or a word of the other direction, not between two letters; of
// kFormat beside the joiners.
bool IsDirectionMark(char32_t c);

// Whether a character is a low quotation mark ("„", "‚"), which opens a quotation in German, Polish
// and their neighbours; of kQuotation beside the marks that open or close one in other languages.
bool IsLowQuote(char32_t c);

// Whether a character is an inverted question or exclamation mark ("¿", "¡"), which opens a Spanish
// question or exclamation; of kPunctuation beside the dashes and the ellipsis.
bool IsInvertedMark(char32_t c);

// Whether a character is the ellipsis of typography ("…"), which ends a sentence as the full stop
// does and is set after a word that trails off; of kPunctuation beside the dashes.
bool IsEllipsis(char32_t c);

// Whether a character is the dash that typography sets closed between two words ("Yes—no—maybe");
// of kPunctuation beside the en dash, which it sets between spaces or numbers.
bool IsClosedDash(char32_t c);

// Whether a character is an apostrophe of typography ("’"), of kApostrophe beside that of ASCII.
inline bool IsApostropheOfTypography(char32_t c) {
  return c >= 0x80 && ClassOf(c) == SymbolClass::kApostrophe;
}

// Whether a character is a letter or a mark, of no class.
inline bool IsLetter(char32_t c) { return !ClassOf(c).has_value(); }

// Whether `c`, a letter or a mark of the table of classes, is a mark, which ICU tells: a mark
// belongs to the letter that it bears on.
bool IsMark(char32_t c);

// The spacing acute accent, which a keyboard's dead acute types where the apostrophe is meant
// ("I don´t know", "l´école", "O´Brien"). A letter takes its accent composed or combining, never
// spacing after it.
inline constexpr char16_t kAcuteAccent = u'\u00B4';

// `text` with the apostrophe of ASCII for each spacing acute accent that stands where words set an
// apostrophe: after a letter of ASCII, before a letter, where the apostrophe there joins a clitic
// that some language's texts join (CliticCost: the shorter of the two parts, or either where they
// are alike long) or makes a word that some language writes with it ("aujourd´hui"); between two
// capitals only after one that stands alone ("O´Brien", "D´ARTAGNAN", not the "ME´A" of
// windows-1252 for the Slovene "MEŽA" of ISO-8859-16). So it is weighed and judged as each language
// writes its apostrophes, and "don´t" is the English word that "don't" is, where the "neder´gus" of
// windows-1252 for the Latvian "nederīgus" of Mac Central European joins no clitic. The acute of a
// reading of other letters (the "Ø´ú" of windows-1252 for Cyrillic bytes) follows no letter of
// ASCII. A reading of one byte a character reads an apostrophe of ASCII where another reads
// otherwise only so.
void ReadAcutesAsApostrophes(std::u16string& text);

// Whether a character is a space, of ASCII or beyond it.
inline bool IsSpace(char32_t c) {
  const std::optional<SymbolClass> sign = ClassOf(c);
  return sign == SymbolClass::kSpace || sign == SymbolClass::kOtherSpace;
}

// Whether `word`, a run of letters and marks, is one of the commonest words that hold a letter
// beyond ASCII of `language` (a name that Likelihood gives), as its catalogs write them: "città" of
// "it", where "cittą" is a word of no language; or, a run with an apostrophe before or after it,
// one of the commonest parts of its words that an apostrophe joins ("’s" and "n’" of "en_GB",
// "l’" of "fr"). The case and the composed form of its letters do not count. A word of ASCII
// letters alone, or of a language that the tables do not know, is none; one of no language is
// taken for one about once in 5,000 looks, as the tables keep a hash of each.
bool IsKnownWord(std::u16string_view word, std::string_view language);
// Whether `word` is so of some language of the tables ("à" of "fr", "и" of "ru").
bool IsWordOfSomeLanguage(std::u16string_view word);
// Whether `word`, a run of ASCII letters alone, is one of the commonest words of ASCII letters of
// some language's catalogs ("la", "report"; tools/language_model.py), the case not counting. One of
// no language is taken for one about once in 130,000 looks.
bool IsCommonWordOfAscii(std::u16string_view word);
// Whether it is so of the catalogs of `language` (a name that Likelihood gives): "sent" of "en_GB",
// not of "es"; false for a language that the tables do not know.
bool IsCommonWordOfAscii(std::u16string_view word, std::string_view language);
// Whether `word`, a run of ASCII letters alone, is so, or a word of the word list of some language
// that its catalogs or its help write, however seldom ("hoje" of "pt", about the 4,400th of its
// catalogs), the case not counting. One of no language is taken for one about once in 60,000 looks.
bool IsWrittenWordOfAscii(std::u16string_view word);
// Whether it is so of `language`: "hoje" of "pt", not of "es"; false for a language that the
// tables do not know.
bool IsWrittenWordOfAscii(std::u16string_view word, std::string_view language);
// Whether every one of `words` is so of one language, the same for all ("á", "ég" and "við" of
// "is"); false for none.
bool AreWordsOfOneLanguage(std::span<const std::u16string_view> words);
// Whether a language of the words of `word`, which holds a letter beyond ASCII (IsKnownWord),
// writes one of `others`, words of ASCII letters (IsWrittenWordOfAscii), each counted once, and as
// many of them as the language that writes the most, or, where its catalogs write `word`, a letter
// alone, as often as its pairs tell or oftener, one fewer: the Icelandic "á" and "hann", not "á"
// and any of "Accueil", "Contact", "Aide", nor "á" and the German "Start", "Kontakt", "Hilfe" or
// the Spanish "Inicio", "Contacto", "Ayuda", two of which Portuguese writes, whose catalogs write
// "á" alone seldom, as a slip.
bool IsWordOfLanguageOfMost(std::u16string_view word, std::span<const std::u16string_view> others);
// Whether some language of the words of `word`, which holds a letter beyond ASCII (IsKnownWord),
// writes every one of `others`, words of ASCII letters, too (IsWrittenWordOfAscii): the French "à"
// and "Bonjour", "tous"; false for none.
bool IsWordOfLanguageOfAll(std::u16string_view word, std::span<const std::u16string_view> others);
// Whether some language joins `clitic`, a part of a word that an apostrophe joins, with the
// apostrophe, to its words (IsKnownWord) and writes `word`, the other part, among its commonest
// words, of ASCII letters (IsCommonWordOfAscii) or beyond: "’s" and "sent" of English, not "l’" and
// "nea" (the "l’nea" that windows-1252 reads for the Spanish "línea" of Mac Roman).
bool JoinsCliticToItsWord(std::u16string_view clitic, std::u16string_view word);
// What `clitic`, a part of a word that an apostrophe joins, with the apostrophe ("’s", "l’"),
// costs a word of the language that writes it most often: -log2 of how often that language's texts
// join it to one, in 1/kCostScale bits (tools/language_model.py): the "’s" of Dutch and English,
// once in some hundreds of words, costs far less than the "’a" that Turkish joins to names alone.
// None where no language writes it so; the case of its letters does not count.
std::optional<int64_t> CliticCost(std::u16string_view clitic);
// Whether `word` is so of a language as which `text` reads nearly as likely as in the language
// that makes it likeliest, its cost no more than `near` above (the Croatian "ispiše" amid words
// that read as Bosnian as well, but not the Vietnamese "tợ" amid Welsh).
bool IsWordOfLanguageOf(std::u16string_view word, std::u16string_view text, int64_t near);
// How many of the commonest words of a language among a text's words tell that language, or tell
// it over another (below): one may be a name or a term that one language's messages write and
// another's translate. Measured on the translated manual pages and the signs of typography before
// numbers: at one, 6 of the pages' 12,548 right readings and 40 of the signs' 20,498 are lost to a
// language that a single word tells; at three, a short line of two common words tells none, and
// the Esperanto "DIR1 ni difinas ĉenstablo kiel" and "-T ĝustigi per antaŭmeto de tabo" of
// ISO-8859-3, read right, are warned of on every road.
inline constexpr int kWordsTellingItsLanguage = 2;
// The languages that `words`, a text's words of ASCII letters, tell over the one in which `rest`,
// what every reading of the text's bytes reads alike, costs least (LanguageOfAll): those of which
// kWordsTellingItsLanguage or more of them are among the commonest words (IsCommonWordOfAscii) and
// not of that one's, more than are of that one's and not of its. The Croatian "samo", "sve" and
// "ove" of "fuser samo PID-ove na stdout, a sve ostalo ide na stderr", whose letters read likelier
// as Portuguese; the Slovene "si" and "ni" amid words that read likelier as Bosnian.
std::vector<std::string_view> LanguagesItsWordsTell(std::span<const std::u16string_view> words,
                                                    std::u16string_view rest);
// What `letter`, a letter or a mark, costs in the texts of `language` (a name that Likelihood
// gives), in 1/kCostScale bits, the pair before it aside: what a letter never seen costs where the
// tables keep none of the language's; 0 for a language that they do not know.
int64_t LetterCost(char32_t letter, std::string_view language);
// Whether the texts of `language` write `letter`, as often as its tables keep it.
bool WritesLetter(char32_t letter, std::string_view language);
// Whether the texts of `language` write `second` right after `first`, each a character (a letter in
// either case, or another of its class, a space for a word's start or end), as often as its tables
// keep the pair among its commonest: where in a word it writes a letter, and beside which letters
// ("už" of Lithuanian, where it never writes "uū"; the "à" of French ends a word, as in "déjà").
bool WritesPair(char32_t first, char32_t second, std::string_view language);
// How often the texts of a language write a letter between two symbols for WritesLetterBetween to
// tell so: as often as the tables keep a letter (kWritten), or so often that the three tell where
// the language writes it, not the letters of one word alone (kOften: eight times,
// tools/language_model.py; "ožň" of the Slovak "umožňuje" is seen three times).
enum class Attested { kWritten, kOften };

// Whether the texts of `language` write `letter`, a letter beyond ASCII of a script that parts its
// words by spaces, right between `before` and `after` (each a character as for WritesPair), as
// `attested`: where the pairs on each side tell each apart alone, the three tell the word about it
// ("dėt" of the Lithuanian "pridėtas", where "dž" and "žt" are written as often and "džt" never).
// False for a letter of another script, of which the tables keep no such threes.
bool WritesLetterBetween(char32_t before, char32_t letter, char32_t after,
                         std::string_view language, Attested attested = Attested::kWritten);
// Whether the texts of some language write `letter` right between `before` and `after`, as
// WritesLetterBetween asks of one: no language writes the "ı" of Turkic between "r" and "i", though
// Azerbaijani writes "rı" and "ıi" apart.
bool SomeLanguageWritesLetterBetween(char32_t before, char32_t letter, char32_t after);
// Whether `language` (a name that Likelihood gives) writes `letter`, a letter or a mark of either
// case, in prose: as the translated help of an office suite, another corpus than the catalogs,
// writes it beyond what every translation of it copies (tools/language_model.py). The catalogs
// hold the names of every land, so that their tables hold letters that the language's own words
// never do ("š" of Dutch). Nothing for a language of which there is no such prose.
std::optional<bool> WritesInProse(char32_t letter, std::string_view language);
// Whether the words of `language` (a name that Likelihood gives) end with `letter`, a letter
// beyond ASCII of either case, as often as its catalogs or its word list tell a letter that ends
// its words (tools/language_model.py): the "ô" of the Portuguese "avô" and "metrô", not of French
// or German, nor any letter of a language that ends no words so (English).
bool EndsWordsWith(char32_t letter, std::string_view language);
// What a reading costs beside its letters for a word beyond ASCII that is so of no language, where
// another reading of the same bytes reads a word: -log2 of how often the words beyond ASCII of
// prose of another corpus than the catalogs are none of the tables' (tools/language_model.py).
int64_t WordOfNoLanguageCost();
// That of such a word of `letters` letters and marks that stands apart from numbers: -log2 of how
// often the words of as many letters of that prose are none of the tables', those of more letters
// than the script weighs apart alike. The tables keep each language's commonest words, which are
// short, so that a short word of no language is far rarer than a long one: the "н" of
// windows-1251 for the Icelandic "í" costs about 7 bits, a word of eight letters or more about 2.
int64_t WordOfNoLanguageCost(size_t letters);
// The most that WordOfNoLanguageCost gives for a word.
int64_t MostWordOfNoLanguageCost();
// What `letter` costs standing alone before a number in the texts of `language` (the "à" of "à 5 h"
// in French): -log2 of how often its catalogs write it so among their words, in 1/kCostScale bits;
// nothing where they do not write it so, as Slovene its "Š" or Turkish its "İ".
std::optional<int64_t> LetterBeforeNumberCost(char32_t letter, std::string_view language);
// What `sign`, a sign of typography beyond ASCII, costs standing alone before a number (the "©" of
// "© 2005") in the texts of the Latin script, as LetterBeforeNumberCost weighs a letter; nothing
// where they do not write it so.
std::optional<int64_t> SignBeforeNumberCost(char32_t sign);
// What `c`, a letter or a sign, costs standing at a word's start right against the digits of a
// number ("£250", "A4", "„2"), by its kind: a letter of ASCII, one beyond ASCII, or its class
// (SymbolClass). -log2 of how often the texts of the Latin script, their message catalogs and
// translated prose, set one of its kind so among their words, in 1/kCostScale bits
// (tools/language_model.py): a currency or a quotation mark stands so far more often than a letter
// beyond ASCII, which they never set so ("ž250"), so that a reading of the bytes of a sign as such
// a letter costs the more. 0 for a digit, a space or a character that no text holds.
int64_t GluedBeforeNumberCost(char32_t c);
// Whether `sign`, beyond ASCII, is the sign of a currency that some locale sets before its amounts
// ("£5", "€5"; tools/language_model.py). Not the generic currency sign "¤", which only locales of
// no land's money set as theirs.
bool IsCurrencySignBeforeAmounts(char32_t sign);
// Whether `word`, a run of letters, is a word beyond ASCII of the currency symbol that some locale
// sets after its amounts ("250 Kč" of cs_CZ, "5 zł" of pl_PL; tools/language_model.py), the case
// not counting. One of none is taken for one about once in 400 million looks.
bool IsCurrencyWordAfterAmounts(std::u16string_view word);
// Whether `sign`, beyond ASCII, stands before numbers as measures, years and numbering do ("±5",
// "© 2005", "№ 5", "§ 12"): whether texts set it alone before a number often among the times they
// write it (tools/language_model.py). Not the "°" or "÷" that stand after or between numbers, nor
// a sign of currency of IsCurrencySignBeforeAmounts that they do not.
bool IsSignSetBeforeNumbers(char32_t sign);
// Whether `sign`, beyond ASCII, stands after numbers: the sign of a currency that some locale sets
// after its amounts ("1500 €" of German and French), or one that texts set right after a number
// often among the times they write it ("20°", "3 ×"; tools/language_model.py). Not the "§" or
// "¤" that they seldom set so. The letters that texts set so, the ordinal indicators of "1º" and
// "2ª", are among them (StandsAsOrdinalAt).
bool IsSignSetAfterNumbers(char32_t sign);
// What `sign`, beyond ASCII, costs right against a digit among the signs that texts set there
// (-log2 of its share of them, in 1/kCostScale bits; tools/language_model.py): the degree of
// "20°". None for a sign that texts seldom set so, as the "∞" that Mac Roman reads for its byte.
std::optional<int64_t> SignAfterNumberCost(char32_t sign);
// What `sign`, beyond ASCII, costs right against a digit: SignAfterNumberCost, or, for a sign that
// texts seldom set so, what one set there half a time among them would cost (the "∞" of "99∞").
int64_t SignAgainstDigitCost(char32_t sign);
// What `sign`, an apostrophe, quotation mark, punctuation or symbol beyond ASCII, costs among the
// signs of its class, those of ASCII among them, as the texts of the Latin script write them (-log2
// of its share of them, in 1/kCostScale bits), which the cost of a text, that weighs a sign by its
// class, leaves aside: the "™" of windows-1252 costs less than the "≥" that KOI8-R reads for its
// byte, "„" and "“" far less than the "¥" and "´" of windows-1252 for those of ISO-8859-13. 0 for a
// character of another class.
int64_t SignOfClassCost(char32_t sign);
// Whether `sign`, an apostrophe, quotation mark, punctuation or symbol beyond ASCII, is one that
// the texts of the Latin script do not write (SignOfClassCost gives it its class's cost of a sign
// unwritten): the "˪" of Bopomofo's tones. False for any other character.
bool IsUnwrittenSign(char32_t sign);

// How likely a text is to be in an encoding before its letters are weighed, as a cost in
// 1/kCostScale bits beside its text's: data of tools/language_model.py, which names its source.
struct EncodingPrior {
  std::string_view encoding;  // as TextDecoder opens it
  int16_t cost;
};
// Every encoding weighed, the commoner first.
std::span<const EncodingPrior> EncodingPriors();
// What the encoding `name` costs a reading as its prior (EncodingPriors); none for one that is not
// weighed.
int64_t PriorOf(std::string_view name);

}  // namespace brevane::docs::charset
