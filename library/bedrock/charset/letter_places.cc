#include "bedrock/charset/letter_places.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/word_shape.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::charset {
namespace {

// The vowels of ASCII (IsAsciiVowel) and its consonants, lowercase, and some of the consonants.
constexpr std::u16string_view kAsciiVowels = u"aeiouy";
constexpr std::u16string_view kAsciiConsonants = u"bcdfghjklmnpqrstvwxz";
constexpr std::u16string_view kConsonantsButJr = u"bcdfghklmnpqstvwxz";
constexpr std::u16string_view kConsonantsButCdlmnr = u"bfghjkpqstvwxz";
constexpr std::u16string_view kConsonantsButRjv = u"bcdfghklmnpqstwxz";
constexpr std::u16string_view kNotAfterBackVowel = u"bcdfghjklmnpqrstvwxyzeiäöüåé";
constexpr std::u16string_view kConsonants = u"bcdfghjklmnpqrstvwxyz";
// The consonants of Catalan, and with them the "i" and "u" that it writes after its "è"
// ("conèixer", "èuscar").
constexpr std::u16string_view kCatalanConsonants = u"bcçdfghjklmnpqrstvwxyz";
constexpr std::u16string_view kCatalanConsonantsIU = u"bcçdfghjklmnpqrstvwxyziu";
constexpr std::u16string_view kBeforeAe = u"bcdfghjklmnprstve";
constexpr std::u16string_view kVowels = u"aeiouyàâãáèéêíîòóôõúùû";
constexpr std::u16string_view kNotBeforeFrontVowel = u"bcčdďfghjklľĺmnňpqrŕřsštťvwxzžaáäouóôúů";
constexpr std::u16string_view kNotBeforeY = u"aáäbcčdďeéěfghiíjklĺľmnňoóôpqrŕřsštťuúůvwxzž";
// The letters after which Czech, Slovak, Slovenian and Croatian end a word with a "č" or "š": their
// vowels, and the "r" and "š" of "-rš" and "-šč".
constexpr std::u16string_view kBeforeFinalSibilant = u"aeiouyáäéěíóôúůýrš";
// The letters that Polish writes after its nasal vowels.
constexpr std::u16string_view kAfterPolishNasal = u"bcdfghklpstzćłśźż";

constexpr Weighs kEvery = Weighs::kEveryReading;
constexpr Weighs kOwnReadings = Weighs::kReadingsOfItsLanguages;

// Where the letters of a language stand, as every catalog message of the languages of each row
// writes them, and what a decoding in a wrong encoding makes of other letters there.
//
// Rows that weigh every reading. Some letters stand after no vowel but a few, as they tell how the
// consonant before them is said or are vowels of their own: the "ě", "ů" and "ý" of Czech and
// Slovak after none ("u" before the "ý" of Vietnamese, "quý"), the nasal vowels of Polish and
// Lithuanian after none but an "i" ("się", "galią"), the "ŷ" of Welsh, a long vowel of its own,
// after none but a "w" or a "y" ("tŷ", "gwŷr"), its "ŵ" after none but those and an "i" ("gŵr",
// "siŵr"), and the "ė" of Lithuanian after none but an "i" that ends a prefix ("priėmimas",
// "įėjimo"), where a decoding in a wrong encoding makes them of other letters ("staroýytny" and
// "staroęytny" for the "starożytny" of Polish in Mac Central European read as windows-1250 and
// ISO-8859-16, "iŷlem" for the "işlem" of Turkish in windows-1254 read as ISO-8859-14,
// "Pyreneeėn" for the "Pyreneeën" of Dutch in ISO-8859-15 read as ISO-8859-13). The "ů" of Czech,
// a long "u" written where an "o" was, stands before no vowel either ("domů", "stůl", "můj"; none
// of its 10,824 catalog messages writes one before a vowel), where windows-1250 reads the "ł" of
// Polish in ISO-8859-13 as one ("tůa", "půyta" for "tła", "płyta"). The nasal
// vowels of Polish and Lithuanian stand before a consonant or end a word ("będzie", "się",
// "ąžuolas"), and so do the "ń" and "ś" of Polish, which it writes "ni" and "si" before a vowel
// ("koń" and "nie", "coś" and "siedem"): the "lêer" of Afrikaans in windows-1252 is the "lęer" of
// windows-1250, the "España" of Spanish the "Espańa" of ISO-8859-13. The "ś" of
// Polish stands after a vowel, a "d", "h", "j", "k" or "w" or first ("dość", "odświeżyć",
// "jakichś", "kontekście", "wśród", "środek"), and after an "l", "m" or "r" in some words ("lśnić",
// "mścić", "sierść"), never after another consonant, and before none but a "b", "c", "k", "l", "m",
// "n", "p", "r" or "w" ("prośba", "ściana", "myśl", "śmiech", "śnieg", "śpiew", "środa", "świat"),
// as it writes a soft "s" before a "t" as "ść", and it ends a word after a vowel or the "h" of
// "jakichś" alone ("coś", "dziś", "gdzieś", "jakąś"; none of the 425,146 catalog messages of every
// language writes one at the end of a word after another letter): the "número" and "Ningún" of
// Spanish in Mac Roman are the "nśmero" and "Ningśn" of windows-1250, the "d'ús" of Catalan its
// "d'śs", the "Kontrolujú" of Slovak in Mac Central European its "Kontrolujś". The long
// syllabic l and r of Slovak, vowels of their own, stand between two consonants alone
// ("dĺžka", "stĺpec", "hĺbka", "dopĺňanie", "mŕtvych", "zahŕňajúce"): never last in a word, nor
// beside a vowel, where a decoding in windows-1250 or ISO-8859-2 makes the first of the "å" of
// Swedish and Norwegian, which stands in those places ("på", "så", "två", read as "pĺ", "sĺ" and
// "tvĺ"), and the second of the "à" that ends many an Italian word ("modalitŕ" for "modalità" in
// ISO-8859-16); they start no word either, but a capital "Å" or "À" that starts one is as often of
// a name, or of a sentence, in a text of another language ("Åland"), which that place does not
// tell. The soft g of Turkish lengthens the vowel before it, and stands
// before a vowel, at the end of a word, or before the consonants that start the next syllable of
// its words ("doğru", "bağlantı", "yağmur", "sağdan", "Karadağca", "iğne"); the eth of Icelandic
// and Faroese, which windows-1254 reads as a soft g, stands before any ("Lýðveldið", "suðvestur",
// "boðskapur", read as "Lığveldiğ" and "suğvestur"); Azerbaijani, which writes Turkish's "ı" and
// "ğ" too, writes its soft g before a "v" as well ("ləğv", in 4 of its 1,255 catalog messages), and
// a reading whose letters are all Azerbaijani's (its "ə" tells them) is weighed by its own row.
// Turkish and Azerbaijani write their dotless "ı" after no vowel, as their words hold no two vowels
// in a row but loans, which hold no "ı" (a word of the 14,049 and 1,255 catalog messages of each
// does, both misspelt: "kopyalaraından", "hopdurulmuı"), where windows-1254 and ISO-8859-9 read the
// "ŭ" of Esperanto in ISO-8859-3, which stands after a vowel, as one ("Kaıkazaj" for "Kaŭkazaj").
// Latvian writes its "ķ" before a vowel alone ("ķēde", "piešķirt", "etiķete"), and Romanian its "ţ"
// before a vowel or at the end of a word ("ţară", "preţ"), with the cedilla or the comma; none of
// the 174 catalog messages of Latvian that hold the one nor of the 2,727 of Romanian that hold the
// other, nor any message of another language but a German one naming "Suquţrá", writes them before
// a consonant, where ISO-8859-4 reads the "ó" of Faroese and Icelandic in ISO-8859-10 as the first
// ("nķgvir", "Ķgildugt" for "nógvir", "Ógildugt"), and ISO-8859-2 the "ŝ" of Esperanto in
// ISO-8859-3 as the second ("ţlosilo" for "ŝlosilo"). Hungarian writes its "ő" and "ű" after no
// vowel ("képernyő", "billentyű", "gyűjtemény": none of the 1,716 and 648 words of its catalog
// messages that hold them does, nor the "Győr" that the messages of other languages name), where
// code page 852 reads the "č" of Slovenian in Mac Central European as the first ("mogoőe" for
// "mogoče").
// The thorn of Icelandic stands before a vowel, an "r", a "j" or a "v" ("þú", "þrír", "þjóð",
// "þvo"), and before another consonant only where an abbreviation ends ("uþb."): a word that goes
// on is of a decoding in a wrong encoding ("taþmasý" for the "taşması" of Turkish in windows-1254
// read as windows-1252). The d with a stroke of Croatian and Vietnamese stands before a vowel, and
// after one, an "r" or the "j" of a diphthong ("rođen", "Srđan", the "Azerbejđan" of Bosnian): a
// consonant next to it is of a decoding in a wrong encoding ("iđsaugoti" for the "išsaugoti" of
// Lithuanian in ISO-8859-13 read as windows-1250, "tđaami" for the "tšaami" of Estonian in
// windows-1257; no catalog message of Lithuanian, Latvian or Estonian writes a "jš"). Croatian
// writes it after an "n" in the words of
// "anđeo" alone, and Latvian and Lithuanian an "š" after one in many ("finanšu"). No word starts
// with the soft sign of Cyrillic ("Ьива" for the "њива" of Serbian in windows-1251 read as Mac
// Cyrillic), nor with the i with a diaeresis of Latin, which parts it from the vowel before it
// ("ïoti" for the "ļoti" of Latvian in ISO-8859-13 read as windows-1252), nor with the e with an
// ogonek, which Polish and Lithuanian write after a consonant or inside a word and never first
// ("ętre" for the "être" of French in windows-1252 read as windows-1250), nor with the eth of
// Icelandic and Faroese, which their words hold inside or at the end alone ("ðriftø" for the
// "šriftų" of Lithuanian in ISO-8859-13 read as windows-1252), nor with the final sigma of Greek,
// which ends the word it stands in ("ςεηθ" for the "тези" of Bulgarian in Mac Cyrillic read as
// windows-1253), nor with the Thai vowels written after the consonant that they follow in speech
// (sara a, aa and am, and the lakkhangyao that lengthens a vowel letter: "ำจๅแทฦ" for the "Метрика"
// of Russian in code page 855 read as windows-874). The letters that Serbian and Macedonian add to
// the alphabet ("ђ", "ѓ", "ѕ", "ј", "љ", "њ", "ћ", "ќ", "џ") and the hard and soft signs and "ы"
// stand alone as no word, where "в", "и", "у", "є" and "е" do: windows-1251 reads the bytes of the
// letters of Mac Roman with an accent as them, and its "è" alone as a "Џ" ("non Џ utilizzabile" of
// an Italian "non è"). German, Swedish, Finnish and Estonian start no word with an "ä" before an
// "a" or an "o" ("ändern", "Äußerung", "även", "äänestys", "äär"), nor Slovak, which writes it
// after a consonant ("mäso", "päť", "deväť"), as no catalog message of any language does, where
// windows-1252 reads the "š" of Lithuanian in Mac Central European, which starts many a word, as
// one ("äablonas" for "šablonas"). But for "ѕ" and "ј" ("ѕвонче", "јпег"), the letters that Serbian
// and Macedonian add start a word only before a vowel, and "џ" before a "б" too ("џбун"), as every
// catalog message of theirs writes them, where windows-1251 reads the capitals of Mac Cyrillic that
// start many a word as them ("Ћбразец", "Ђрхив", "Љнопка" for "Образец", "Архив", "Кнопка"). The
// "ґ" of Ukrainian, a letter of few words ("ґрунт", "аґрус", "теґ"), stands alone as none and after
// no "б", "в", "ж", "к", "м", "п", "с", "т", "ф", "х", "ц", "ч", "ш", "щ" or "ь", as none of the 48
// catalog messages of every language that write it has it, where windows-1251 reads the "і" of Mac
// Cyrillic, which Ukrainian and Belarusian write after any consonant and as a word, as one
// ("намґбґйська мова жестґв" for "намібійська мова жестів"). The other rows of every reading name
// neighbours of ASCII alone.
//
// Rows of their languages' texts. Italian writes its vowels with an accent only at the end of a
// word ("così", "più", "perché"), and its "ù" after a "b", "c", "d", "g", "i", "l", "n", "r", "s"
// or "t" alone ("tribù", "cucù", "Indù", "ragù", "più", "zulù", "menù", "Perù", "Gesù", "virtù";
// after another vowel with an accent in the lists of them that samples of fonts write), and its
// "à" after no "n" or "s" ("dà", "rifà", "già", "papà", "sarà", "città"), French its "à" too, and
// after a "ç", "j" or "l" alone ("deçà", "déjà", "voilà"; Occitan, whose texts read as French,
// writes it after others, "serà", and so do the names of other languages that their texts hold,
// "Banskà", "Julià", but after no "n" or "s"), its "ù" only in "où" and its "è" only before a
// consonant ("mère", "très"), Portuguese its "à" only at the start of a word ("à", "àquela"), its
// "ã" only before an "e", "i", "o" or "s" ("mãe", "cãibra", "não", "irmãs") or at the end of a word
// ("irmã") and its "õ" only before an "e" ("ações", "põe"), where Estonian writes its "õ" anywhere
// ("õige", "kõik", "lõpp"), French, Portuguese and Catalan their "ç" before no consonant ("façon",
// "ações", "feliç": Turkish writes it before any letter, "açtı", but its texts hold letters of its
// own beside it), Catalan its "è" and "ò", open vowels, before a consonant or at the end of a word,
// and its "è" before the "i" or "u" of "conèixer" and "èuscar" too ("mètode", "Mòdul", "què"; none
// of its 7,967 catalog messages writes them elsewhere), Czech and Slovak their "ý" only after a
// consonant and never first ("malý", "býk"), Czech its "ě" only after "b", "d", "f", "m", "n", "p",
// "t" and "v" ("město", "děti"), Czech and Slovak their "ď", "ň" and "ť" before no "e" or "i"
// (which soften the consonant before them unmarked: "ne", "ti"), and their "ž" before no "y" or
// "ý", as after a soft consonant they write an "i" ("život", "žít"), and Czech its "ř" so too
// ("při", "řízení"; none of its 10,824 catalog messages writes an "ř" before a "y"), where
// Lithuanian writes its "ž" before any letter ("žymeklis"), Lithuanian and Latvian no "e" or "i"
// alone as a word in lowercase (none of the 5,546 and 3,440 catalog messages of each does; a
// capital one names a key, "klavišo E"), where Albanian writes both as articles ("Emri i ikonës",
// "Etiketa e skedës": 801 and 471 of its 2,071 messages), whose "ë" ISO-8859-13 reads as the "ė"
// of Lithuanian, and which writes its "ë" before no vowel (none of the 5,170 of its messages
// stands so), where windows-1252 reads the "Ž" that starts a Lithuanian word of Mac Central
// European as one ("ëemutinio" for "Žemutinio"), Esperanto its "ĉ", "ĝ" and "ĵ" before a
// vowel ("ĉiuj", "aliĝas"), and its "ĉ" before the "j" of a man's pet name too ("paĉjo", "Joĉjo"),
// Croatian its "đ" before no consonant ("rođen", "između"), as it says a "j" softened by the "d"
// before it, and first in a word before an "a", "o" or "u" alone ("đak", "đon", "Đuro"), and in no
// word that ends with an "s" (none of the 622 words with a "đ" of the catalog messages of Croatian
// and Bosnian does), where windows-1250 reads the "š" of Lithuanian and Latvian in ISO-8859-13 and
// windows-1257 as one, in many of their words that end with an "s" ("klaviđus", "tulkođanas"),
// Slovak its "ľ" before no "e" or "i" as it does its "ď", "ň" and "ť" ("veľmi", "ľudia", but
// "leto"), nor before an "l", and its "ň" after no "i" but in names ("deň", "kôň", "kuchyňa",
// "Tigriňa"), where windows-1250 reads the "ņ" of Latvian in ISO-8859-13, which follows many an
// "i", as "ň" ("atmiňas", "ziňojumu"), Czech, Slovak, Slovenian and Croatian their "č" and "š" at
// the end of a word after a vowel alone, or after the "š" of Slovenian "-šč" ("máš", "Lukáš",
// "ključ", "nič"; none of their 10,824, 7,165, 3,713 and 4,541 catalog messages writes one after
// another letter there), and after an "r" as Lithuanian does, whose texts read as theirs where they
// hold those letters alone ("virš"), German its "ä" and "ö" after no vowel but right after its
// prefixes "be" and "ge" ("beängstigend", "geändert", "geöffnet"), Swedish after none but right
// after the "o" that negates a word ("oändlig", "oönskad"), Finnish after no "a", "o" or "u"
// ("pieniä", "määrata" of Estonian too), Croatian its "ć" after a vowel or a "k", "m", "p", "r" or
// "š" ("kuća", "kći", "pamćenje", "opći", "ušće"), Polish after a vowel or an "ł", "r", "ś" or "ź"
// ("być", "przekształć", "śmierć", "jeść", "znaleźć"), and its nasal "ą" and "ę" before no "j",
// "m", "n", "r" or "w" (a nasal vowel before "m" or "n" is written "om" or "em": "będę", "mięso",
// "zaczęli", "wziął", "są"), and its "ż" at the end of a word after a vowel alone ("też", "już",
// "mąż", "nóż", "krzyż"; of its 11,934 catalog messages only two, of names and loans, write one
// after another letter there, "Burdż", "Kartridż"), and Danish and Norwegian their "æ" after no
// vowel (their "y" among them) and before none but an "e" ("træer", "knæet") nor before the "q",
// "w", "x" and "z" of their loans, at the end of a word after an "f", "l", "n" or "r" alone ("fæ",
// "læ", "knæ", "træ"), and at the start of a word before no vowel ("æble", "ære"). A reading that
// holds one of them elsewhere is no text of that language: windows-1252 reads the "tapatybę",
// "sekundę", "adresą" and "veikseną" of Lithuanian in windows-1257 as "tapatybæ", "sekundæ",
// "adresà" and "veiksenà", the "výpisu" of Czech in Mac Central European as "vùpisu", its
// "Americký" as "Americkù", its "Stavový" as "Stavovù" and the "wyświetli" of Polish as
// "wyæwietli", the "tényező" of Hungarian in ISO-8859-2 as "tényezõ", the "retoromański" of Polish
// in CP852 as "retoromaäski", the "chiński" of Polish in CP852 as "chiäski", the "krāsa" and
// "paātrinātāja" of Latvian in ISO-8859-4 as "kràsa" and "paàtrinàtàja", the "kabučių simbolis" of
// Lithuanian in ISO-8859-4 as "kabuèiù simbolis" and the "Setează configurările" of Romanian in
// ISO-8859-2 as "Seteazã configurãrile", windows-1250 the "paveikslėlis" of Lithuanian in
// ISO-8859-4 as "paveikslělis", the "użyciem" and "żadnych" of Polish in Mac Central European as
// "uýyciem" and "ýadnych", ISO-8859-2 the "używana" of Polish in CP852 as "užywana", the "Pieņemt"
// of Latvian in ISO-8859-13 as "Pieňemt" and the "dešinę" of Lithuanian in ISO-8859-13 as "deđinć",
// the "tuščias" of Lithuanian in ISO-8859-13 as "tuđčias", its "šeima" and "šiuo" as "đeima" and
// "điuo", the "może" of Polish in CP852 as "moľe" and its "niemożliwy" as "niemoľliwy", the "adını"
// and "hatası" of Turkish in ISO-8859-3 as "adšnš" and "hatasš", ISO-8859-3 the "optræder" of
// Danish in windows-1252 as "optrĉder", ISO-8859-13 its "være" and "nærmere" as "węre" and
// "nęrmere", and windows-1252 the "kuća" and "ćevapi" of Croatian in windows-1250 as "kuæa" and
// "æevapi", the "Marķējuma" of Latvian in ISO-8859-13 as "Maríçjuma", the "język" of Polish in
// ISO-8859-13 as "jæzyk" and the "tiu ĉi" of Esperanto in ISO-8859-3 as "tiu æi", and ISO-8859-13
// the "Rwandský" of Czech in windows-1250 as "Rwandskż". Italian writes an "n" after no consonant
// but "c", "g", "m", "n", "r" and "s" ("tecnico", "ogni", "anno", "giorno", "snello") in a word
// with its accents: the names of other languages that its texts hold write others ("Burtnieku",
// "Vietnam"), but none of them with an accent of Italian, where windows-1252 reads the "neplatný",
// "viditelný" and "vhodný" of Czech in Mac Central European as "neplatnù", "viditelnù" and
// "vhodnù". Czech and Slovak write a "w" only in loans and names, before a vowel, an "r" or an "s"
// ("webový", "Rwandský", "Zimbabwský"), and never before a "y" or "ý" in a word with their accents,
// where Polish writes "wy" in many words: ISO-8859-2 reads the "wyrażenie" of Polish in CP852 as
// "wyraženie". German writes its "ä" before an "a", "i" or "o" only in its prefix "prä"
// ("Präambel", "Präinkrement") and, before an "i", in "-äisch"
// ("europäisch"), and Swedish before none of them nor a "u", where windows-1252 reads the
// "razpršil" and "razširitev" of Slovenian in Mac Central European as "razpräil" and "razäiritev".
//
// Lithuanian writes its "į" as the preposition, as the prefix that starts many a word and as the
// ending of the accusative ("kelį", "puslapį"), but inside a word only after the prefixes of
// negation ("neįmanoma", "nebeįmanoma"), after "pa" ("paįvairinti"), in the compounds of "šį"
// ("šįkart"), and before the "j" of its definite adjectives ("dešinįjį") and the "s", "š", "z" or
// "ž" of the roots that write it ("grįžti", "pažįstamas", "lįsti"), as every "į" of its 5,546
// catalog messages stands: ISO-8859-4 reads the "ē" of Latvian in ISO-8859-13 and windows-1257 as
// "į", flawlessly where it is the only letter beyond ASCII ("Meklį pįc" for "Meklē pēc"), and
// ISO-8859-13 and windows-1257 read the "á" of windows-1252 and the Central European encodings so
// ("pįgina", "zprįva").
constexpr LetterPlace kLetterPlaces[] = {
    {.locales = "cs sk", .letters = u"ěý", .weighs = kEvery, .after = AnyBut(u"aeioy")},
    {.locales = "cs",
     .letters = u"ů",
     .weighs = kEvery,
     .after = AnyBut(u"aeioy"),
     .before = AnyBut(kAsciiVowels)},
    {.locales = "pl lt",
     .letters = u"ą",
     .weighs = kEvery,
     .after = AnyBut(u"aeouy"),
     .before = AnyBut(kAsciiVowels)},
    {.locales = "pl lt",
     .letters = u"ę",
     .weighs = kEvery,
     .after = AnyBut(u"aeouy"),
     .before = AnyBut(kAsciiVowels),
     .starts_words = false},
    {.locales = "pl", .letters = u"ń", .weighs = kEvery, .before = AnyBut(kAsciiVowels)},
    {.locales = "pl",
     .letters = u"ś",
     .weighs = kEvery,
     .after = AnyBut(u"bcfgnpqstvxz"),
     .before = AnyBut(u"aeiouydfghjqstvxz"),
     .ending_after = OneOf(u"aeiouyąh")},
    {.locales = "cy", .letters = u"ŵ", .weighs = kEvery, .after = AnyBut(u"aeou")},
    {.locales = "lt", .letters = u"ė", .weighs = kEvery, .after = AnyBut(u"aeouy")},
    {.locales = "lt",
     .letters = u"į",
     .weighs = kEvery,
     .after = OneOf(u"aeš"),
     .after_but_before = OneOf(u"jsšzž"),
     .ending_after = kAnyLetter},
    {.locales = "cy", .letters = u"ŷ", .weighs = kEvery, .after = AnyBut(u"aeiou")},
    {.locales = "sk",
     .letters = u"ĺŕ",
     .weighs = kEvery,
     .after = AnyBut(kAsciiVowels),
     .before = AnyBut(kAsciiVowels),
     .ends_words = false},
    {.locales = "tr", .letters = u"ğ", .weighs = kEvery, .before = AnyBut(kConsonantsButCdlmnr)},
    {.locales = "tr az", .letters = u"ı", .weighs = kEvery, .after = AnyBut(u"aeiou")},
    {.locales = "lv", .letters = u"ķ", .weighs = kEvery, .before = AnyBut(kConsonants)},
    {.locales = "ro", .letters = u"ţț", .weighs = kEvery, .before = AnyBut(kConsonants)},
    {.locales = "hu", .letters = u"őű", .weighs = kEvery, .after = AnyBut(u"aeiou")},
    {.locales = "az", .letters = u"ğ", .weighs = kOwnReadings, .before = AnyBut(u"bfghjkpqstwxz")},
    {.locales = "is",
     .letters = u"þ",
     .weighs = kEvery,
     .before = AnyBut(kConsonantsButRjv),
     .abbreviates = true},
    {.locales = "hr vi",
     .letters = u"đ",
     .weighs = kEvery,
     .after = AnyBut(kConsonantsButJr),
     .before = AnyBut(kAsciiConsonants)},
    {.locales = "ru uk be bg",
     .letters = u"ь",
     .weighs = kEvery,
     .starts_words = false,
     .stands_alone = false},
    {.locales = "ru be bg kk", .letters = u"ъы", .weighs = kEvery, .stands_alone = false},
    {.locales = "sr mk", .letters = u"ѕј", .weighs = kEvery, .stands_alone = false},
    {.locales = "sr mk",
     .letters = u"ђѓљњћќ",
     .weighs = kEvery,
     .starting_before = OneOf(u"аеиоу"),
     .stands_alone = false},
    {.locales = "sr mk",
     .letters = u"џ",
     .weighs = kEvery,
     .starting_before = OneOf(u"аеиоуб"),
     .stands_alone = false},
    {.locales = "uk",
     .letters = u"ґ",
     .weighs = kEvery,
     .after = AnyBut(u"бвжкмпстфхцчшщь"),
     .stands_alone = false},
    {.locales = "fr nl ca af", .letters = u"ï", .weighs = kEvery, .starts_words = false},
    {.locales = "is fo", .letters = u"ð", .weighs = kEvery, .starts_words = false},
    {.locales = "el", .letters = u"ς", .weighs = kEvery, .starts_words = false},
    {.locales = "de sv fi et sk",
     .letters = u"ä",
     .weighs = kEvery,
     .starting_before = AnyBut(u"ao")},
    {.locales = "th",
     .letters = u"\u0E30\u0E32\u0E33\u0E45",
     .weighs = kEvery,
     .starts_words = false},
    {.locales = "it", .letters = u"àèéìòù", .before = kNoLetter},
    {.locales = "it", .letters = u"ù", .after = OneOf(u"bcdgilnrstàèéìò")},
    {.locales = "fr", .letters = u"à", .before = kNoLetter},
    {.locales = "it fr", .letters = u"à", .after = AnyBut(u"ns"), .in_capitalised_words = false},
    {.locales = "fr", .letters = u"ù", .after = OneOf(u"o"), .before = kNoLetter},
    {.locales = "fr", .letters = u"è", .before = OneOf(kConsonants)},
    {.locales = "fr pt ca", .letters = u"ç", .before = OneOf(kVowels)},
    {.locales = "ca", .letters = u"è", .before = OneOf(kCatalanConsonantsIU)},
    {.locales = "ca", .letters = u"ò", .before = OneOf(kCatalanConsonants)},
    {.locales = "pt", .letters = u"ã", .before = OneOf(u"eios")},
    {.locales = "pt", .letters = u"õ", .after = AnyBut(u"aeou"), .starts_words = false},
    {.locales = "pt",
     .letters = u"õ",
     .before = OneOf(u"e"),
     .ends_words = false,
     .in_capitalised_words = false},
    {.locales = "et", .letters = u"õ"},
    {.locales = "pt", .letters = u"à", .after = kNoLetter},
    {.locales = "cs", .letters = u"ě", .after = OneOf(u"bdfmnptv")},
    {.locales = "cs sk",
     .letters = u"ý",
     .after = OneOf(kConsonants),
     .starting_before = kNoLetter},
    {.locales = "cs", .letters = u"ďňť", .before = OneOf(kNotBeforeFrontVowel)},
    {.locales = "sk", .letters = u"ďňťľ", .before = OneOf(kNotBeforeFrontVowel)},
    {.locales = "sk", .letters = u"ľ", .before = AnyBut(u"l")},
    {.locales = "sk", .letters = u"ň", .after = AnyBut(u"i"), .in_capitalised_words = false},
    {.locales = "sk", .letters = u"ä", .after = OneOf(u"bmpv"), .starts_words = false},
    {.locales = "cs sk", .letters = u"ž", .before = OneOf(kNotBeforeY)},
    {.locales = "cs", .letters = u"ř", .before = OneOf(kNotBeforeY)},
    {.locales = "lt", .letters = u"ž"},
    {.locales = "lt lv", .letters = u"ei", .stands_alone = false, .in_capitalised_words = false},
    {.locales = "sq", .letters = u"ë", .before = AnyBut(kAsciiVowels)},
    {.locales = "cs sk sl hr", .letters = u"čš", .ending_after = OneOf(kBeforeFinalSibilant)},
    {.locales = "eo", .letters = u"ĉ", .before = OneOf(u"aeijouŭ"), .in_compounds_elsewhere = true},
    {.locales = "eo", .letters = u"ĝĵ", .before = OneOf(u"aeiouŭ"), .in_compounds_elsewhere = true},
    {.locales = "hr",
     .letters = u"đ",
     .before = OneOf(u"aeiou"),
     .starting_before = OneOf(u"aou"),
     .word_ending = AnyBut(u"s")},
    {.locales = "de",
     .letters = u"äö",
     .after = OneOf(kConsonants),
     .prefixes = u"be ge",
     .in_compounds_elsewhere = true},
    {.locales = "sv",
     .letters = u"äö",
     .after = OneOf(kConsonants),
     .prefixes = u"o",
     .in_compounds_elsewhere = true},
    {.locales = "fi",
     .letters = u"äö",
     .after = OneOf(kNotAfterBackVowel),
     .in_compounds_elsewhere = true},
    {.locales = "hr", .letters = u"ć", .after = OneOf(u"aeioukmprš")},
    {.locales = "pl", .letters = u"ć", .after = OneOf(u"aeiouyąęółrśź")},
    {.locales = "pl", .letters = u"ś", .after = AnyBut(u"m"), .after_but_before = OneOf(u"cć")},
    {.locales = "pl", .letters = u"ąę", .before = OneOf(kAfterPolishNasal)},
    {.locales = "pl", .letters = u"ż", .ending_after = OneOf(u"aeiouyóąę")},
    {.locales = "da nb",
     .letters = u"æ",
     .after = OneOf(kAsciiConsonants),
     .before = OneOf(kBeforeAe),
     .starting_before = OneOf(kAsciiConsonants),
     .ending_after = OneOf(u"flnr"),
     .in_compounds_elsewhere = true},
    {.locales = "it",
     .letters = u"n",
     .after = AnyBut(u"bdfhjklpqtvwxz"),
     .beside_most_written = true},
    {.locales = "cs sk", .letters = u"yý", .after = AnyBut(u"w"), .beside_most_written = true},
    {.locales = "de",
     .letters = u"i",
     .after = AnyBut(u"ä"),
     .prefixes = u"prä",
     .after_but_before = OneOf(u"s"),
     .beside_most_written = true},
    {.locales = "de",
     .letters = u"ao",
     .after = AnyBut(u"ä"),
     .prefixes = u"prä",
     .beside_most_written = true},
    {.locales = "sv", .letters = u"aiou", .after = AnyBut(u"ä"), .beside_most_written = true},
};

// Whether each letter stands in one row of every reading at most, as PlacesInReadings finds one.
constexpr bool EachLetterInOneRowOfEveryReading() {
  for (size_t row = 0; row < std::size(kLetterPlaces); ++row) {
    if (kLetterPlaces[row].weighs != Weighs::kEveryReading) continue;
    for (size_t other = row + 1; other < std::size(kLetterPlaces); ++other) {
      if (kLetterPlaces[other].weighs != Weighs::kEveryReading) continue;
      for (const char16_t letter : kLetterPlaces[row].letters) {
        if (kLetterPlaces[other].letters.find(letter) != std::u16string_view::npos) return false;
      }
    }
  }
  return true;
}
static_assert(EachLetterInOneRowOfEveryReading());

bool Allows(Neighbours neighbours, char32_t c) {
  return HoldsLetter(neighbours.letters, c) != neighbours.but;
}

// Whether `word`, the letters of a word before one of a row's, is one of `prefixes`.
bool IsPrefix(std::u16string_view word, std::u16string_view prefixes) {
  for (size_t start = 0; start < prefixes.size();) {
    size_t end = prefixes.find(u' ', start);
    if (end == std::u16string_view::npos) end = prefixes.size();
    if (!word.empty() && EqualsIgnoreCase(word, prefixes.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::span<const LetterPlace> LetterPlaces() { return kLetterPlaces; }

bool NamesLanguage(const LetterPlace& row, std::string_view locale) {
  for (std::string_view rest = row.locales; !rest.empty();) {
    const size_t end = std::min(rest.find(' '), rest.size());
    if (rest.substr(0, end) == locale) return true;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

namespace {

// Each letter of the rows that weigh readings, sorted, with its rows.
struct ReadingLetter {
  char32_t letter;
  ReadingPlaces places;
};

// The rows of the readings of their languages, as they stand in kLetterPlaces.
const std::vector<const LetterPlace*>& OwnReadingRows() {
  static const auto* kRows = [] {
    auto* rows = new std::vector<const LetterPlace*>();
    for (const LetterPlace& row : kLetterPlaces) {
      if (row.weighs == Weighs::kReadingsOfItsLanguages) rows->push_back(&row);
    }
    return rows;
  }();
  return *kRows;
}

const std::vector<ReadingLetter>& ReadingLetters() {
  static const auto* kLetters = [] {
    // The rows of the readings of their languages of each letter, apart and in one piece.
    static std::vector<const LetterPlace*> own_rows;
    std::vector<std::pair<char32_t, const LetterPlace*>> own;
    std::vector<std::pair<char32_t, const LetterPlace*>> every;
    for (const LetterPlace& row : kLetterPlaces) {
      if (row.weighs == Weighs::kItsLanguages) continue;
      for (const char16_t letter : row.letters) {
        (row.weighs == Weighs::kEveryReading ? every : own).emplace_back(letter, &row);
      }
    }
    std::stable_sort(own.begin(), own.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : own) own_rows.push_back(entry.second);
    auto* letters = new std::vector<ReadingLetter>();
    for (const auto& [letter, row] : every) letters->push_back({letter, {.every = row}});
    for (size_t i = 0; i < own.size();) {
      size_t end = i;
      while (end < own.size() && own[end].first == own[i].first) ++end;
      const std::span<const LetterPlace* const> rows(own_rows.data() + i, end - i);
      const auto found =
          std::find_if(letters->begin(), letters->end(),
                       [&](const ReadingLetter& one) { return one.letter == own[i].first; });
      if (found == letters->end()) {
        letters->push_back({own[i].first, {.own = rows}});
      } else {
        found->places.own = rows;
      }
      i = end;
    }
    std::sort(letters->begin(), letters->end(),
              [](const ReadingLetter& a, const ReadingLetter& b) { return a.letter < b.letter; });
    return letters;
  }();
  return *kLetters;
}

}  // namespace

ReadingPlaces PlacesInReadings(char32_t c) {
  if (c < 0x80) return {};
  const std::vector<ReadingLetter>& letters = ReadingLetters();
  const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
  const auto found =
      std::lower_bound(letters.begin(), letters.end(), lower,
                       [](const ReadingLetter& entry, char32_t key) { return entry.letter < key; });
  return found != letters.end() && found->letter == lower ? found->places : ReadingPlaces{};
}

ReadingPlacement PlacementInReadings(const ReadingPlaces& places, const Spot& spot, unsigned side) {
  ReadingPlacement placement;
  placement.every = places.every != nullptr && (MisplacementOf(*places.every, spot) & side) != 0;
  const std::vector<const LetterPlace*>& rows = OwnReadingRows();
  for (const LetterPlace* row : places.own) {
    const uint64_t bit = uint64_t{1} << (std::find(rows.begin(), rows.end(), row) - rows.begin());
    placement.own |= bit;
    if ((MisplacementOf(*row, spot) & side) != 0) placement.own_misplacing |= bit;
  }
  return placement;
}

bool MisfitsInReadingOf(const ReadingPlacement& placement, std::string_view language) {
  if (placement.Settled()) return placement.every;
  const std::vector<const LetterPlace*>& rows = OwnReadingRows();
  uint64_t of_language = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if ((placement.own >> i & 1) != 0 && NamesLanguage(*rows[i], language)) {
      of_language |= uint64_t{1} << i;
    }
  }
  return of_language == 0 ? placement.every : (placement.own_misplacing & of_language) != 0;
}

unsigned MisplacementOf(const LetterPlace& row, const Spot& spot) {
  unsigned misplaced = kInPlace;
  const auto by_last = [&] {
    if (spot.starts_word) return !row.starts_words;
    if (spot.ends_word && row.ending_after) return !Allows(*row.ending_after, spot.last);
    return !Allows(row.after, spot.last) && !IsPrefix(spot.word_before, row.prefixes) &&
           !(!spot.ends_word && Allows(row.after_but_before, spot.next));
  };
  if (by_last()) misplaced |= kByLast;
  if (!spot.ends_word &&
      !(Allows(row.before, spot.next) &&
        (!spot.starts_word || Allows(row.starting_before, spot.next))) &&
      (!row.abbreviates || spot.goes_on)) {
    misplaced |= kByNext;
  }
  if (spot.ends_word && !row.ends_words) misplaced |= kEndingWord;
  if (spot.alone && !row.stands_alone) misplaced |= kStandingAlone;
  if (spot.word_last != 0 && !Allows(row.word_ending, spot.word_last)) misplaced |= kInWord;
  return misplaced;
}

}  // namespace brevane::docs::charset
