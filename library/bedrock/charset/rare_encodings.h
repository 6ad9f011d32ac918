// The rarer encodings of one byte a character, and the rules by which a guess of one of them keeps
// or loses a tie: the Windows and ISO siblings of one alphabet that the detector confuses, the
// encodings weighed last, the letters that a language writes only in some places, and the
// languages of the rarer encodings whose letters tell their readings from another's.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::charset {

// Encodings that share an alphabet and mostly its bytes, one from Windows and one from ISO, which
// the detector tells apart on the few bytes where they differ, and on short texts often wrongly.
// Names as EncodingOfLabel gives them.
inline constexpr std::string_view kSiblings[][2] = {
    {"windows-1250", "iso-8859-2"},
    {"windows-1253", "iso-8859-7"},
    {"windows-1255", "iso-8859-8"},
    {"windows-1257", "iso-8859-13"},
    // KOI8-U adds the letters of Ukrainian and Belarusian where KOI8-R has signs for drawing boxes.
    {"koi8-r", "koi8-u"},
};

// Encodings far rarer than windows-1252 and those of kOneByte, weighed after them: the Nordic,
// Baltic, Celtic and South European ISO ones, the Central European of DOS and the Mac, the
// Ukrainian KOI8, the Mac's Western one and VISCII. Each is taken where it reads the text better
// than every encoding weighed before it, and where the detector names it and no other reads the
// text better: its models of each language's letters and of the letters that follow them tell a
// Latvian "gaļa" of ISO-8859-13 from the "gaïa" that windows-1252 reads as French as well, which
// the letters alone do not. The detector names them for many short texts of Western and Central
// European languages too ("niño" of Spanish as the "niņo" of Latvian in ISO-8859-4), so such a
// guess keeps no tie from a reading of the letters that those languages write most
// (TextFit::frequent_language). VISCII only where it reads the text better, or where no other reads
// the letters as those of some language, as it reads nearly every byte beyond ASCII as a
// Vietnamese letter, and so a list of Western names of many languages, which reads as no one
// language's in windows-1252, better than that; the detector names it for many a short Western
// text too.
inline constexpr std::string_view kViscii = "viscii";
inline constexpr std::string_view kVietnamese = "windows-1258";
inline constexpr std::string_view kRareGuesses[] = {
    "iso-8859-3", "iso-8859-4",        "iso-8859-10", "iso-8859-13", "iso-8859-14", "windows-1257",
    "ibm852",     "mac-centraleurope", "koi8-u",      "macintosh",   kViscii,
};

// Whether `encoding` is one of the two that write the letters of Vietnamese of two accents ("ệ",
// "ữ").
constexpr bool WritesVietnamese(std::string_view encoding) {
  return encoding == kVietnamese || encoding == kViscii;
}

// Whether `encoding` is one of kRareGuesses.
bool IsRare(std::string_view encoding);

// The letters of `text`, in lowercase, each time that it holds one where `locale` never writes it,
// in a word or a compound, as the rows of LetterPlaces of its texts (Weighs::kItsLanguages) tell
// by the letters of ASCII beside it.
std::u16string LettersNeverWrittenThere(std::u16string_view text, std::string_view locale);

// Whether `text` holds, where `locale` never writes it, one of the letters of the rows of
// LetterPlaces of its texts (Weighs::kItsLanguages).
bool WritesLetterOutOfPlace(std::u16string_view text, std::string_view locale);

// Whether `text` holds, where `locale` never writes it, one of the letters of LetterPlaces, and
// no other language of LetterPlaces that writes most of its letters (WritesMostButNames) writes
// each where it stands: the "ä" after an "ä" of "määrata", which German and Swedish never write, is
// one of Finnish and Estonian, which write it so.
bool WritesLetterWhereNoneDoes(std::u16string_view text, std::string_view locale);
// Whether a language that writes most of the letters of `text` and those of ASCII of their words
// (LanguagesWritingMost) writes each of them where it stands (LetterPlaces).
bool PlacedByLanguageWritingMost(std::u16string_view text);

// Whether `text` holds, where `locale` never writes it, one of the letters of LetterPlaces, and
// no other language that writes most of its letters and those of ASCII of their words
// (LanguagesWritingMost) writes those only at the end of a word, or anywhere, as they stand there:
// the "ù" of "più", which French writes only in "où", is one of Italian, and the "ž" of
// "žymeklis", which Czech writes before no "y", one of Lithuanian; but not the "ù" of "Americkù"
// (the "Americký" of Czech in Mac Central European read as windows-1252), whose "k" Italian
// writes in loans alone, nor the "ž" of "užywana" (the "używana" of Polish in CP852 read as
// ISO-8859-2), whose "w" Lithuanian does not write.
bool WritesLetterOutOfPlaceForAll(std::u16string_view text, std::string_view locale);

// Whether the reading `guess` of a rarer `encoding` differs from `other`, of the same length and
// read as `other_language`'s text (TextFit::frequent_language), only in letters that a language
// of kRareLanguages for it writes most, and holds none of that language's letters where it never
// writes them, where `other` does not differ from it only in letters that `other_language` writes
// only at the end of a word.
bool DiffersInOwnLetters(std::string_view encoding, std::u16string_view guess,
                         std::u16string_view other, std::string_view other_language);

// Whether `reading`, a decoding of the bytes that `other` decodes otherwise, one a character,
// differs from it only in letters, and at each of them reads one that IsSeldomWrittenLetter where
// `other` reads one that some language writes most, in a word whose letters beyond ASCII are all
// those that one language writes most: the letter of `other` is then the likelier ("lĺsa" of
// Slovak in ISO-8859-2 for the "låsa" of Swedish in windows-1252, where the "Dåžka" of
// windows-1252 for the "Dĺžka" of Slovak in windows-1250 is no such word).
bool ReadsSeldomLetters(std::u16string_view reading, std::u16string_view other);

// Whether `encoding`, of one byte a character, writes each of `letters` (in lowercase).
bool WritesLetters(std::string_view encoding, std::u16string_view letters);

// Whether `locale` is one of the languages of the rarer `encoding` that no other listed encoding
// writes ("lt" and "lv" of ISO-8859-13, "mt" and "eo" of ISO-8859-3).
bool IsRareLanguageOf(std::string_view encoding, std::string_view locale);

// Whether `encoding`, of one byte a character, writes `locale`: each of the letters that it writes
// most (MostWrittenLetters), the "ş" and "ţ" of Romanian with the cedilla or with the comma below,
// as its encodings write one or the other form. False where `locale` lists none.
bool WritesLanguage(std::string_view encoding, std::string_view locale);

}  // namespace brevane::docs::charset
