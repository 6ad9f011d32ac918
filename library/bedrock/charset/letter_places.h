// Where the letters of a language stand in its words: the one table of the letters that stand only
// in some places, and what it says of a letter's place. What the fit of a decoding weighs each
// letter by, beside the signs (signs.h), the shape of words (word_shape.h) and the letters of each
// language.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brevane::docs::charset {

// Which letters may stand right beside a letter in its words: one of `letters` (in lowercase), or
// with `but` any letter but those.
struct Neighbours {
  std::u16string_view letters;
  bool but = false;
};
inline constexpr Neighbours kAnyLetter{u"", true};
inline constexpr Neighbours kNoLetter{u"", false};
constexpr Neighbours OneOf(std::u16string_view letters) { return {letters, false}; }
constexpr Neighbours AnyBut(std::u16string_view letters) { return {letters, true}; }

// Whose readings a row of LetterPlaces weighs.
enum class Weighs {
  // Every reading, whatever its language: the row's languages are those that write its letters,
  // each where the row has it, and a reading that holds one elsewhere misfits (see FitOf); but a
  // reading read as a text of a language with a row of kReadingsOfItsLanguages for the letter is
  // weighed by that row instead.
  kEveryReading,
  // A reading whose letters are read as a text of one of the row's languages (TextFit::language):
  // one whose language writes each of its letters and that holds one of the row's elsewhere
  // misfits, by the letter before it or after it.
  kReadingsOfItsLanguages,
  // A reading as a text of the row's languages: one that holds one of its letters elsewhere is no
  // text of theirs, where other languages write the letter there too (see WritesLetterOutOfPlace),
  // and the letter misfits in it where no language that writes the letter writes it there, by the
  // letters of ASCII beside it (see LettersNeverWrittenThere).
  kItsLanguages,
};

// Where the letters of a language stand in its words: after which letters, before which, whether
// they start a word, end one or stand alone as one.
struct LetterPlace {
  // The languages that write the letters so, their locales parted by spaces.
  std::string_view locales;
  // The letters, in lowercase; either case of each is meant.
  std::u16string_view letters;
  Weighs weighs = Weighs::kItsLanguages;
  // The letters that one of them stands right after in a word, but right after one of `prefixes`
  // (parted by spaces), which start a word, or right before one of `after_but_before`, as where a
  // suffix starts with it; and those that it stands right before, and right before where it starts
  // the word.
  Neighbours after = kAnyLetter;
  std::u16string_view prefixes = {};
  Neighbours after_but_before = kNoLetter;
  Neighbours before = kAnyLetter;
  Neighbours starting_before = kAnyLetter;
  // The letters that one that ends a word stands right after, where they are not `after` and
  // `after_but_before`, which then hold only inside a word: the "-į" of the accusative of
  // Lithuanian ends many a word after any letter ("kelį", "puslapį"), where inside one it stands
  // only after the "e" of its prefixes of negation and before the letters of its roots and endings
  // ("neįmanoma", "grįžti", "dešinįjį").
  std::optional<Neighbours> ending_after = std::nullopt;
  // The letters that a word holding one of them ends with: no word of Croatian that holds its "đ"
  // ends with an "s", where many of Lithuanian and Latvian with an "š" do ("klavišus",
  // "tulkošanas").
  Neighbours word_ending = kAnyLetter;
  // Whether one starts a word, ends one, and stands alone as a word between spaces.
  bool starts_words = true;
  bool ends_words = true;
  bool stands_alone = true;
  // Whether one stands before a letter that `before` does not allow only where the word ends right
  // after that one, as an abbreviation does ("uþb.").
  bool abbreviates = false;
  // Whether the row holds in a word that starts with a capital too: a name of another language in a
  // text of its languages may write the letter elsewhere ("Põhja-Sakala" of Estonian in a Dutch
  // text, which windows-1252 reads as Portuguese).
  bool in_capitalised_words = true;
  // Whether the row holds only in the words that hold a letter beyond ASCII that its language
  // writes most (MostWrittenLetters): those letters of a word that holds one of its letters
  // elsewhere are then out of place, the names of other languages in its texts writing the letter
  // so.
  bool beside_most_written = false;
  // Whether the compounds of its languages write its letters elsewhere too, where one of their
  // words ends and the next starts ("Dataöverföring" of Swedish, "europæisk" of Danish, "Reĝlando"
  // and "serĉvojo" of Esperanto, as 22 of its 15,549 catalog messages, 23 of its 4,786 and 37 of
  // its 2,337 write them): a reading as a text of them that holds one elsewhere is no text of
  // theirs, but its letter does not misfit for it (see LettersNeverWrittenThere).
  bool in_compounds_elsewhere = false;
};

// The table of where letters stand, for every language whose letters stand only in some places.
std::span<const LetterPlace> LetterPlaces();

// Whether `locale` is one of the languages of `row`.
bool NamesLanguage(const LetterPlace& row, std::string_view locale);

// The rows of LetterPlaces that weigh readings for a letter: that of every reading (null where
// there is none) and those of the readings of their languages.
struct ReadingPlaces {
  const LetterPlace* every = nullptr;
  std::span<const LetterPlace* const> own = {};
};

// The rows of LetterPlaces that weigh readings for the letter `c`, in either case.
ReadingPlaces PlacesInReadings(char32_t c);

// Where a letter stands in its word.
struct Spot {
  // Whether no letter comes right before it in its word, and the character before it (0 for none).
  bool starts_word = false;
  char32_t last = 0;
  // Whether the word ends right after it, and the character after it (0 for none).
  bool ends_word = false;
  char32_t next = 0;
  // Whether a letter comes right after `next` too, the word going on.
  bool goes_on = false;
  // Whether it stands alone as a word between spaces.
  bool alone = false;
  // The letters of its word before it, where they are known.
  std::u16string_view word_before = {};
  // The last letter of its word, where it is known (0 where not).
  char32_t word_last = 0;
};

// What of a letter's place, `spot`, `row` never has one of its letters in.
enum Misplacement : unsigned {
  kInPlace = 0,
  kByLast = 1,         // What comes before it (`after`, `prefixes`, `after_but_before`,
                       // `starts_words`).
  kByNext = 2,         // The letter after it (`before`, `starting_before`, `abbreviates`).
  kEndingWord = 4,     // `ends_words`.
  kStandingAlone = 8,  // `stands_alone`.
  kInWord = 16,        // The letter that ends its word (`word_ending`).
};
unsigned MisplacementOf(const LetterPlace& row, const Spot& spot);

// Whether what comes after a letter of `row` may put it in place by what comes before it
// (`after_but_before`, `ending_after`): the fit of a reading weighs it so at the character after
// it.
constexpr bool PlacedByLastAtNext(const LetterPlace& row) {
  return row.ending_after.has_value() || !row.after_but_before.letters.empty() ||
         row.after_but_before.but;
}

// What the rows that weigh readings for a letter (ReadingPlaces) say of its place, `spot`, by the
// bits `side` of Misplacement: whether the row of every reading has it out of place, and which
// rows of the readings of their languages there are (a bit for each, as they stand in
// LetterPlaces among such rows) and which of them have it out of place.
struct ReadingPlacement {
  bool every = false;
  uint64_t own = 0;
  uint64_t own_misplacing = 0;
  // Whether the letter misfits in every reading alike, as no row of a language's readings is of it.
  bool Settled() const { return own == 0; }
};
ReadingPlacement PlacementInReadings(const ReadingPlaces& places, const Spot& spot, unsigned side);

// Whether a letter placed so misfits in a reading read as a text of `language`
// (TextFit::language): by the rows of that language's readings where it has some, and otherwise
// by the row of every reading.
bool MisfitsInReadingOf(const ReadingPlacement& placement, std::string_view language);

}  // namespace brevane::docs::charset
