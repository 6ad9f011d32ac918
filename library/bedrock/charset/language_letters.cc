#include "bedrock/charset/language_letters.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/charset/locale_exemplars.h"
#include "bedrock/charset/rare_encodings.h"
#include "bedrock/charset/word_shape.h"
#include "bedrock/strings/split.h"

namespace brevane::docs::charset {
namespace {

// The locale of each HanLanguage, in the order of its values.
constexpr const char* kHanLocales[] = {nullptr, "ja", "zh", "zh_Hant", "ko"};

// The languages of the alphabets whose decodings in a wrong encoding of one byte a character often
// stay in one script: their letters beyond ASCII tell a text of one language from such a decoding,
// which mixes the letters of many ("Îëüãà" for "Ольга" in windows-1251). Their common letters
// alone: the auxiliary ones of names and loans, English's above all, take in most of Latin-1.
// Occitan and Walloon, which the encodings of Western Europe write too, are among them with the
// letters of kOwnLetters.
constexpr const char* kLatinLocales[] = {
    "en", "fr", "de", "es", "pt", "it", "nl", "ca", "gl", "eu", "sv", "da",  "nb", "nn",
    "is", "fo", "fi", "et", "pl", "cs", "sk", "sl", "hr", "hu", "ro", "tr",  "az", "lt",
    "lv", "sq", "mt", "ga", "cy", "vi", "eo", "af", "br", "gd", "ku", "ast", "oc", "wa"};

// The letters, in lowercase, of the languages whose letters ICU's locale data does not give (it
// gives those of its root, the letters of ASCII alone): the alphabet of Occitan's classical
// spelling, whose grave accents open an "e" or an "o" anywhere in a word ("fenèstra", "pòdon",
// "èsser") and whose acute ones mark a stressed or closed vowel ("aicí", "Títol", "obténer"), with
// the cedilla and the diaeresis of Catalan ("començar", "aparéisser", "idèa", "Occitània"); and
// that of Walloon's common spelling, whose "å" is its open long "o" ("imådje", "Schåle"), with the
// circumflex of its long vowels ("Corêye", "distrût", "Ôtès", "sîx") and the grave and acute
// accents and cedilla of French ("èn", "nén", "Eplaeçmint"). Both write the letters of ASCII all,
// "k", "w" and "y" in loans ("Walon", "cwand", "Creyoles").
struct OwnLetters {
  std::string_view locale;
  std::u16string_view letters;
};
constexpr OwnLetters kOwnLetters[] = {{"oc", u"àáçèéíïòóúü"}, {"wa", u"âåçèéêîôû"}};
constexpr const char* kCyrillicLocales[] = {"ru", "uk", "be", "bg", "sr", "mk", "kk"};
constexpr const char* kGreekLocales[] = {"el"};

// Letters that a language's texts in legacy encodings write where ICU's locale data gives others:
// Romanian's s and t with a cedilla, which ISO-8859-2 and windows-1250 have in place of those with
// a comma below; and the dotted capital I of Kurdish written as Turkish writes it, as windows-1254
// and the keyboards of Turkey give the capital of its i ("İkonê"). And letters of a language's
// alphabet that ICU's locale data gives among the auxiliary ones alone: the w, x and y of the 44
// letters of Hungarian's, which its words of loans write beside its accents ("maximális",
// "proxykiszolgáló", "webhelyére": 88, 23 and 7 words of its catalog messages), where its q
// stands in foreign names alone ("Caquetá").
struct LegacyLetters {
  std::string_view locale;
  std::u16string_view letters;
};
constexpr LegacyLetters kLegacyLetters[] = {
    {"ro", u"\u015F\u0163"}, {"ku", u"\u0130"}, {"hu", u"wxy"}};

// The letters beyond ASCII that make up nearly all of those of a language's texts (see
// MostWrittenLetters): of the Western and Central European languages whose texts the detector often
// guesses to be in a rarer encoding that reads their few letters as well, as those of another
// language ("niño" of Spanish in windows-1252 is the "niņo" of Latvian in ISO-8859-4, "Sąsiad" of
// Polish in windows-1250 the "Sısiad" of Turkish in ISO-8859-3), and of the Baltic languages and
// Maltese, which only those rarer encodings write, and Estonian, whose "ä", "ö", "õ" and "ü" stand
// where German and Finnish write none ("Üksikasjade näitamine"), and Albanian, whose "ë" makes up
// nearly all of them (5,170 of the 5,249 in its 2,071 catalog messages, the others a "ç"), which
// ISO-8859-13 reads as the "ė" of Lithuanian ("Emri i ikonės" for "Emri i ikonës"); Romanian's
// "ș" and "ț" with the cedilla too, as its legacy letters. Letters that a language writes in few
// words are not among them (the "â", "î" and "û" of French, the "ü" of Spanish), nor those that the
// rarer encodings read the letters that another language writes most as (the "š" of Lithuanian in
// ISO-8859-13 is the "đ" of Croatian in windows-1250, the "ņ" and "ļ" of Latvian in ISO-8859-4,
// which the Latvian "viņš" and "ļoti" write, the "ñ" of Spanish in windows-1252 and the "ś" of
// Polish in ISO-8859-2, the "ġ" of Maltese in ISO-8859-3 the "õ" of Portuguese in ISO-8859-15).
struct FrequentLetters {
  std::string_view locale;
  std::u16string_view letters;
};
constexpr FrequentLetters kFrequentLetters[] = {
    {"fr", u"éèàêçù"}, {"de", u"äöüß"},     {"es", u"áéíóúñ"},      {"pt", u"ãçéáíóêúõà"},
    {"it", u"àèéìòù"}, {"nl", u"é"},        {"ca", u"àèéíòóç"},     {"gl", u"áéíóúñ"},
    {"eu", u"ñ"},      {"sv", u"åäö"},      {"da", u"æøå"},         {"nb", u"æøå"},
    {"fi", u"äö"},     {"pl", u"ąćęłńóśż"}, {"cs", u"áčéěířšůúýž"}, {"sk", u"áčéíľňôšťúýž"},
    {"sl", u"čšž"},    {"hr", u"čćđšž"},    {"hu", u"áéíóöőúüű"},   {"ro", u"ăâîșțşţ"},
    {"lt", u"ėųž"},    {"lv", u"āēīū"},     {"mt", u"ċħż"},         {"eo", u"ĉĝĵŝŭ"},
    {"et", u"äöõü"},   {"sq", u"ë"},
};

// Common short words of the languages, all of them in lowercase, as their texts write them between
// their words with letters beyond ASCII ("die", "nie" and "en" of Afrikaans, "els", "amb" and "per"
// of Catalan, "ar", "ha" and "eo" of Breton): the texts of a language hold several of them, where
// another language's hold few, so that they tell which of two languages whose letters read a text
// alike it is in. Most are of letters of ASCII alone, which every reading reads alike; one with a
// letter beyond ASCII counts only in a reading that reads its letters so, as Albanian writes its
// commonest words with an "ë" ("të", "për", "është": 589, 269 and 105 of its 2,071 catalog
// messages, and none of any other language's), which ISO-8859-13 reads as the "ė" of Lithuanian
// ("tė", "pėr"), Polish its "się" and "można" (604 and 735 of its 11,934), Turkish its "için"
// and "değil" (1,069 and 248 of its 14,049), Italian its "è" (1,533 of its 3,202, and 4 of the
// 7,967 of Catalan), Nynorsk its "frå" (20 of its 777), and the Scandinavian languages their "på"
// and "når", each of them in no catalog message of a language of another row but these; and the
// Cyrillic languages write all theirs so ("для", "або" and "що" of Ukrainian, "към", "във" and
// "това" of Bulgarian, "во", "со" and "ќе" of Macedonian), each in the row of every Cyrillic
// language in at least one of a thousand of whose catalog messages it stands, and in fewer than
// one in a thousand of each of the others'. English has no row, and the texts of every language
// hold its words: a few of these are English words too ("come" of Italian, "over" and "door" of
// Dutch, "war" and "met" of Breton) and count for their row wherever they stand.
struct CommonWords {
  std::string_view locale;
  // Separated by spaces.
  std::string_view words;
};
constexpr CommonWords kCommonWords[] = {
    {"fr",
     "le la les des une est pas du que qui dans pour sur avec par ce cette ne sont peut au "
     "aux ou et se ses son sa un pu vous nous il elle de en"},
    {"de",
     "der die das und ist nicht ein eine einen einem dem den des mit von zu auf sich auch "
     "werden wird kann sind oder wenn nur noch wie bei nach aus zum zur im keine kein"},
    {"es",
     "el los las del que una por para con es se su sus al lo como puede esta este hay ser "
     "sin pero todos un la de en"},
    {"pt",
     "os da das dos um uma que para com por em se ao ser pode foi sua seu como mais este "
     "esta de na nos"},
    {"it",
     "il lo la gli le di del della dei delle che per non un una con su sono da al alla nel "
     "nella questo questa come essere ed anche tra fra viene stato deve tutti nuovo uno è"},
    {"nl",
     "de het een van en niet met voor zijn er aan ook als bij naar om dan uit kan wordt "
     "worden deze dit die wat waar geen hebben heeft moet kon kunnen al nog maar wel door tot "
     "over zo te op zich kunt je uw wil"},
    {"af",
     "die nie en van het vir om te wat kan met word nog ook moet kon dit sy hulle ons jy "
     "nuwe geen deur aan op na uit gee maak hierdie sal oor tussen alle ander"},
    {"ca",
     "el els la les de del dels amb per que un una es ha pot aquest aquesta com en al als "
     "hi ho seu seva ser sense cal pel pels totes tots aquests aquestes molt quan"},
    {"gl", "os da das dos un unha que para con por en se non pode ser como este esta ao de"},
    {"eu",
     "eta da ez ezin bat du dira edo ere honen hau bere egin ditu dago beste artean baino "
     "gabe"},
    {"sv",
     "och att det som en ett inte har med av till kan den de om eller vara ska finns kunde "
     "alla nya fel hon på när också får så för än även"},
    {"da",
     "og det som en et ikke er har med af til kan den de om eller vil skal findes kunne alle "
     "nye fejl ved fra kun på når være før må også så få"},
    {"nb",
     "og det som en et ikke er har med av til kan den de om eller vil skal finnes kunne alle "
     "nye feil ved fra kun på når være før må også så få"},
    {"is",
     "og ekki er af til um sem eru var fyrir hann ef en inn villa gat hefur skal eftir upp "
     "vera getur hvort ein eitt"},
    {"fo",
     "og ikki er av til um sum eru var fyri hann ein eitt skal kann ella hon eftir upp nei "
     "kunnu vera tey teir hetta hesa"},
    {"fi", "ja ei ole se tai kun joka jos mutta voi kuin niin sen oli ovat kaikki uusi"},
    {"et", "ja ei ole see et kui voi mis oli need ning aga siis kas saab"},
    {"pl",
     "nie na jest lub jak przez dla od po ze za ani czy tak się być są jeśli już między "
     "więcej można należy także będzie"},
    {"cs", "je se na ve ze pro jako nebo byl lze nelze jsou jeho jen ale aby ani tak po"},
    {"sk", "je sa na vo zo pre ako alebo bol nie ale aby ani tak po"},
    {"sl", "je se na ne za ki pri kot ali bo lahko iz ni tega po med le en"},
    {"hr", "je se na ne za da od kao ili su iz biti nije nema bilo koji koja po"},
    {"hu", "az egy nem meg hogy van vagy de csak ezt ki el mint nincs lesz ne"},
    {"ro", "de la nu un pe cu se este sau din care mai pentru poate fi"},
    {"tr",
     "bir ve bu ile da de olarak ne ya var yok olan daha gibi için değil çok tüm içinde şu önce "
     "göre"},
    {"az", "bir ve bu ile da de olan var yox"},
    {"lt", "ir kad yra su bet ar per ne tai jo nuo kaip buvo gali jei"},
    {"lv", "un ir ar kas par ka vai uz lai ne bet tas tiek nav"},
    {"sq",
     "dhe nga se nuk si ka ose por kjo ky tij jo mund duhet ishte kur apo cili cila tek mbi "
     "pa edhe me midis rreth deri sipas lart të për në nëse së një që është më këtë janë"},
    {"mt", "il ta li fil ma biex huwa hija minn jew kien dan din tal fl bil mill lil sa"},
    {"ga", "na ar agus ag le leis aon nach"},
    {"cy",
     "yn ar ac mae na ei yr ond fel hyn neu ddim wedi yw sy nid gan bod hwn hon os bydd pa "
     "un sut er"},
    {"eo", "la kaj de en al ne estas por kun ke ni vi ajn tiu povas"},
    {"br",
     "ar ha eo da ez ur un en war gant evit zo ne bet hag pe diwar eus al dre ket nevez re "
     "hep met ma pa"},
    {"gd", "na agus air ann gu le ri ach nach mar bho tha seo sin aig gun mun ris cha ga"},
    {"ku", "ji bi li di ku ev ew ya ye"},
    {"ast", "el los les la de del que en un una por pa nun ye pue con ente como al hai"},
    {"nn",
     "og det som ein eit ikkje er av til kan den dei om eller vil skal kunne alle nye feil "
     "ved eg berre vert tal med har kun på når før må så få frå"},
    {"oc",
     "lo los las la de del dels al als que es per amb dins se un una pas son sus mai en sens "
     "pel pels"},
    {"wa", "li les des di et po ki ni est dins avou pol esse cwand nou pus ene del al"},
    {"ru",
     "не для на или по при из ли как без после за нет если все во что это то его быть "
     "может можно только уже от до об перед через между со же вы их та над"},
    {"uk",
     "не для на по при без за до об перед через або що та як від про під із зі це чи але "
     "якщо лише бути можна має може немає вже його коли після між ще"},
    {"be",
     "не для на без за об або як але між па ці што гэта аб калі каб ня ад пры праз пасля "
     "над да быць мае няма яго гэты са"},
    {"bg",
     "не на или по при ли как без за то от до между та може над да няма се са ако само има "
     "го към във със като този това които който ще след чрез бъде"},
    {"sr",
     "не на или по при из ли без за до их може што да је није се са од су као који ако "
     "када само има мора више ће нема пре све овај како која овој"},
    {"mk",
     "не на или по при без после за во до со можна може што над да се од ако само има мора "
     "нема ги го ја ќе кои како кога кој која кое овој оваа биде меѓу"},
    {"kk", "не із да емес үшін керек жоқ бар мен және немесе кезде"},
};
static_assert(std::size(kCommonWords) <= kWordLanguages);

// Whether each row of kCommonWords is of a language of kLatinLocales or kCyrillicLocales, so that
// the letters of the languages that a text's words name are known.
constexpr bool CommonWordsAreOfWeighedLocales() {
  const auto listed = [](std::span<const char* const> locales, std::string_view locale) {
    return std::find(locales.begin(), locales.end(), locale) != locales.end();
  };
  return std::all_of(std::begin(kCommonWords), std::end(kCommonWords), [&](const CommonWords& row) {
    return listed(kLatinLocales, row.locale) || listed(kCyrillicLocales, row.locale);
  });
}
static_assert(CommonWordsAreOfWeighedLocales());

// The common words of one language, at least, that name a text's language: one alone may be a word
// of the text's language too, as "po" is of Slovenian and Polish.
constexpr int64_t kNamingWords = 2;

// The index of `locale` in kCommonWords, or -1.
int CommonWordsIndex(std::string_view locale) {
  for (size_t i = 0; i < std::size(kCommonWords); ++i) {
    if (kCommonWords[i].locale == locale) return static_cast<int>(i);
  }
  return -1;
}

// The characters that ICU's locale data gives for texts of `locale` (those of kOwnLetters where it
// gives none), with its legacy letters: its common ones, and with `foreign` the auxiliary ones too,
// which its texts write in names and words of other languages; in either case when `any_case`. Null
// where it has none. The caller owns the set.
USet* ExemplarCharacters(const char* locale, bool foreign, bool any_case) {
  for (const OwnLetters& own : kOwnLetters) {
    if (own.locale != locale) continue;
    USet* set = uset_openEmpty();
    uset_addRange(set, 'a', 'z');
    for (const char16_t letter : own.letters) uset_add(set, letter);
    if (any_case) uset_closeOver(set, USET_CASE_INSENSITIVE);
    uset_freeze(set);
    return set;
  }
  UErrorCode status = U_ZERO_ERROR;
  USet* set = OpenExemplarSet(locale, false, status);
  USet* auxiliary = foreign ? OpenExemplarSet(locale, true, status) : nullptr;
  if (U_SUCCESS(status)) {
    if (auxiliary != nullptr) uset_addAll(set, auxiliary);
    for (const LegacyLetters& legacy : kLegacyLetters) {
      if (legacy.locale != locale) continue;
      for (const char16_t letter : legacy.letters) uset_add(set, letter);
    }
    if (any_case) uset_closeOver(set, USET_CASE_INSENSITIVE);
    uset_freeze(set);
  } else if (set != nullptr) {
    uset_close(set);
    set = nullptr;
  }
  if (auxiliary != nullptr) uset_close(auxiliary);
  return set;
}

// The letters of one language: a set, and a bit for each letter of ASCII that it writes, alone
// or in one of its letters of several characters (Hungarian writes y only in "gy", "ly", "ny" and
// "ty").
struct Language {
  std::string_view locale;
  const USet* letters;
  uint32_t ascii;
  // Those of its letters beyond ASCII that its texts write most (kFrequentLetters), of either
  // case, or null where none are listed.
  const USet* frequent;
  // Its row of kCommonWords, or -1.
  int common_words;
  // Its row of kLoanLetters, whose letters are not among `ascii`, or -1.
  int loans;
};

// The frequent letters of `locale` (kFrequentLetters), of either case, or null where it lists none.
// The caller owns the set.
const USet* FrequentLettersOf(std::string_view locale) {
  const std::u16string_view letters = MostWrittenLetters(locale);
  if (letters.empty()) return nullptr;
  USet* set = uset_openEmpty();
  for (const char16_t letter : letters) uset_add(set, letter);
  uset_closeOver(set, USET_CASE_INSENSITIVE);
  uset_freeze(set);
  return set;
}

// Letters of ASCII that ICU's locale data gives for a language but that its words write only where
// they are foreign, and so never beside its letters with an accent, though beside those of a name
// of another language, which starts with a capital and holds none of the letters that it writes
// most (MostWrittenLetters: "Azerbaidžaani" of Estonian, "Príncipe" of Finnish), and in the
// capitals of an abbreviation before its endings ("GZIPillä" of Finnish, "HWtüüp" of Estonian):
// Italian writes the j, k, w, x and y in loans and names alone ("jazz", "York"), Finnish the c, q,
// w, x and z ("cd", "watti", "zoomaus"), and Estonian the q, w, x, y and z (its c stands beside its
// letters in the lists of its alphabet alone), where a decoding in a wrong encoding of a Czech text
// makes Italian accents of its letters ("symbolickì" for the "symbolický" of CP852), one of a
// Slovak text Finnish letters ("rozbažovacieho" for the "rozbaľovacieho" of windows-1250 read as
// ISO-8859-4), and one of a Slovenian text Estonian letters ("razpräil" for the "razpršil" of Mac
// Central European read as windows-1252).
struct LoanLetters {
  std::string_view locale;
  std::string_view letters;
};
constexpr LoanLetters kLoanLetters[] = {{"it", "jkwxy"}, {"fi", "cqwxz"}, {"et", "qwxyz"}};
static_assert(std::size(kLoanLetters) == kLoanLanguages);

// The row of kLoanLetters of `locale`, or -1.
int LoanRowOf(std::string_view locale) {
  for (size_t row = 0; row < std::size(kLoanLetters); ++row) {
    if (kLoanLetters[row].locale == locale) return static_cast<int>(row);
  }
  return -1;
}

// The loan letters of the row `row` of kLoanLetters, a bit each; none for -1.
uint32_t LoanLettersOf(int row) {
  uint32_t letters = 0;
  if (row < 0) return letters;
  for (const char letter : kLoanLetters[row].letters) letters |= 1U << (letter - 'a');
  return letters;
}

// The letters of ASCII of `set`, the letters of `locale`, but for its loan letters.
uint32_t AsciiLettersOf(std::string_view locale, const USet* set) {
  uint32_t ascii = 0;
  for (char32_t c = 'a'; c <= 'z'; ++c) {
    if (uset_contains(set, static_cast<UChar32>(c))) ascii |= 1U << (c - 'a');
  }
  UErrorCode status = U_ZERO_ERROR;
  std::array<UChar, 16> string{};
  for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    status = U_ZERO_ERROR;
    const int32_t length =
        uset_getItem(set, i, &start, &end, string.data(), string.size(), &status);
    for (int32_t j = 0; U_SUCCESS(status) && j < length; ++j) {
      const char16_t unit = string[j] | 0x20;
      if (unit >= u'a' && unit <= u'z') ascii |= 1U << (unit - u'a');
    }
  }
  return ascii & ~LoanLettersOf(LoanRowOf(locale));
}

// The languages of `script`, each built once on first use and never freed; empty for the scripts
// that are not weighed by language.
std::span<const Language> LanguageLetters(UScriptCode script) {
  const auto build = [](std::span<const char* const> locales) {
    std::vector<Language> languages;
    for (const char* locale : locales) {
      if (const USet* set = ExemplarCharacters(locale, false, true)) {
        languages.push_back({locale, set, AsciiLettersOf(locale, set), FrequentLettersOf(locale),
                             CommonWordsIndex(locale), LoanRowOf(locale)});
      }
    }
    return languages;
  };
  switch (script) {
    case USCRIPT_LATIN: {
      static const auto* kLanguages = new std::vector<Language>(build(kLatinLocales));
      return *kLanguages;
    }
    case USCRIPT_CYRILLIC: {
      static const auto* kLanguages = new std::vector<Language>(build(kCyrillicLocales));
      return *kLanguages;
    }
    case USCRIPT_GREEK: {
      static const auto* kLanguages = new std::vector<Language>(build(kGreekLocales));
      return *kLanguages;
    }
    default:
      return {};
  }
}

}  // namespace

UScriptCode ScriptOf(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_FAILURE(status) ? USCRIPT_UNKNOWN : script;
}

const USet* CommonCharacters(HanLanguage language) {
  const auto index = static_cast<size_t>(language);
  if (kHanLocales[index] == nullptr) return nullptr;
  // Each set is thousands of Han, which only a reading with Han counts: built on first use.
  static std::array<std::once_flag, std::size(kHanLocales)> built;
  static std::array<const USet*, std::size(kHanLocales)> sets{};
  std::call_once(built[index],
                 [index] { sets[index] = ExemplarCharacters(kHanLocales[index], true, false); });
  return sets[index];
}

const USet* EucKrHangul() {
  static const USet* kSet = [] {
    USet* set = uset_openEmpty();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-949", &status);
    for (int lead = 0xB0; U_SUCCESS(status) && lead <= 0xC8; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
        UChar unit = 0;
        UErrorCode one = U_ZERO_ERROR;
        if (ucnv_toUChars(converter, &unit, 1, bytes, 2, &one) == 1 && U_SUCCESS(one)) {
          uset_add(set, unit);
        }
      }
    }
    if (converter != nullptr) ucnv_close(converter);
    uset_freeze(set);
    return set;
  }();
  return kSet;
}

namespace {

// The pairs of AsciiPair that a language's words never hold: Latvian writes no "ch" ("č"),
// Esperanto and Maltese neither "ch" nor "sh" ("ĉ" and "ŝ", "ċ" and "x"), Lithuanian no "sh" ("š";
// Latvian writes the "sch" of its loans so, as in "shēma"), where the words of Western languages
// hold them ("tâche", "Arbëreshë", which ISO-8859-13 reads as a Latvian "tāche" and a Lithuanian
// "Arbėreshė"); and Croatian no "ie", as it writes a long "e" "ije" and puts a "j" between an "i"
// and the vowel after it in its loans ("vrijeme", "klijent"), where Latvian and Lithuanian write
// "ie" in many words ("Čamiešu" of Latvian in ISO-8859-13 reads as a Croatian "Čamieđu" in
// windows-1250); nor does Lithuanian hold the letters of two of Albanian, where the "ë" of an
// Albanian word is the "ė" of Lithuanian in ISO-8859-13 ("Gjuhë", "dhënat" and "Hollësitë" read
// as "Gjuhė", "dhėnat" and "Hollėsitė").
struct UnwrittenPairs {
  std::string_view locale;
  std::array<bool, kAsciiPairs> pairs;
};
constexpr UnwrittenPairs kUnwrittenPairs[] = {
    {"lv", {true, false, false}},
    {"eo", {true, true, false}},
    {"mt", {true, true, false}},
    {"lt", {false, true, false, true, true, true, true, true}},
    {"hr", {false, false, true}}};

// The pairs of `counts` that the language of `locale` never writes.
int64_t UnwrittenPairsOf(std::string_view locale, const AsciiPairCounts& counts) {
  for (const UnwrittenPairs& row : kUnwrittenPairs) {
    if (row.locale != locale) continue;
    int64_t unwritten = 0;
    for (size_t i = 0; i < counts.size(); ++i) unwritten += row.pairs[i] ? counts[i] : 0;
    return unwritten;
  }
  return 0;
}

}  // namespace

void CountCommonWord(std::string_view word, CommonWordCounts& counts, bool beyond_ascii) {
  // Each word, with its place among them and a bit for each row of kCommonWords that holds it.
  struct Known {
    size_t index;
    uint64_t rows;
  };
  static const auto* kWords = [] {
    auto* words = new std::unordered_map<std::string_view, Known>();
    for (size_t row = 0; row < std::size(kCommonWords); ++row) {
      for (const std::string_view word : BasicStrSplit(kCommonWords[row].words, " ")) {
        const auto [known, added] = words->try_emplace(word, Known{words->size(), 0});
        known->second.rows |= uint64_t{1} << row;
      }
    }
    return words;
  }();
  const auto found = kWords->find(word);
  if (found == kWords->end() || found->second.index >= kCommonWordsKnown ||
      counts.seen.test(found->second.index)) {
    return;
  }
  counts.seen.set(found->second.index);
  for (size_t row = 0; row < std::size(kCommonWords); ++row) {
    const auto of_row = static_cast<int64_t>(found->second.rows >> row & 1);
    counts.languages[row] += of_row;
    if (beyond_ascii) counts.beyond_ascii[row] += of_row;
  }
}

bool IsCyrillicLanguage(std::string_view locale) {
  return std::find(std::begin(kCyrillicLocales), std::end(kCyrillicLocales), locale) !=
         std::end(kCyrillicLocales);
}

void WeighByLanguage(UScriptCode main, const std::unordered_map<char32_t, int64_t>& alphabet,
                     const std::array<int64_t, 26>& ascii_letters,
                     const LoanLetterCounts& loans_outside_names,
                     const AsciiPairCounts& ascii_pairs, const CommonWordCounts& common_words,
                     std::u16string_view text, TextFit& fit) {
  const std::span<const Language> languages = LanguageLetters(main);
  fit.any_language_fitting = fit.fitting;
  fit.script_fitting = fit.fitting;
  if (languages.empty()) return;
  std::vector<std::pair<char32_t, int64_t>> own;
  int64_t counted = 0;
  for (const auto& [letter, count] : alphabet) {
    if (ScriptOf(letter) != main) continue;
    own.emplace_back(letter, count);
    counted += count;
  }
  int64_t written = 0;
  int64_t ascii_written = 0;
  // Of the letters that the language writes, those that it writes most.
  int64_t frequent_written = 0;
  std::string_view listed;
  std::string_view best;
  // How many of the letters each language writes.
  std::vector<int64_t> written_by(languages.size());
  for (size_t index = 0; index < languages.size(); ++index) {
    const Language& language = languages[index];
    int64_t& in_set = written_by[index];
    int64_t frequent = 0;
    for (const auto& [letter, count] : own) {
      if (!uset_contains(language.letters, static_cast<UChar32>(letter))) continue;
      in_set += count;
      if (language.frequent != nullptr &&
          uset_contains(language.frequent, static_cast<UChar32>(letter))) {
        frequent += count;
      }
    }
    if (in_set < written) continue;
    int64_t ascii_in_set = 0;
    for (size_t i = 0; i < ascii_letters.size(); ++i) {
      if ((language.ascii >> i & 1) != 0) ascii_in_set += ascii_letters[i];
    }
    // Its loan letters, where they stand in names of other languages or abbreviations.
    if (language.loans >= 0) {
      const auto& foreign = loans_outside_names[static_cast<size_t>(language.loans)];
      for (const char letter : kLoanLetters[language.loans].letters) {
        const auto i = static_cast<size_t>(letter - 'a');
        ascii_in_set += ascii_letters[i] - foreign[i];
      }
    }
    if (in_set > written || ascii_in_set > ascii_written ||
        (ascii_in_set == ascii_written && frequent > frequent_written)) {
      written = in_set;
      ascii_written = ascii_in_set;
      frequent_written = frequent;
      listed = language.frequent != nullptr ? language.locale : std::string_view();
      best = language.locale;
    }
  }
  if (written > 0 && frequent_written == counted) fit.frequent_language = listed;
  if (written > 0) fit.language = best;
  // The languages of the main script that the words name: those of which the most of them are
  // common words.
  int64_t most_words = 0;
  for (const Language& language : languages) {
    if (language.common_words < 0) continue;
    most_words =
        std::max(most_words, common_words.languages[static_cast<size_t>(language.common_words)]);
  }
  if (most_words >= kNamingWords) {
    int64_t named = 0;
    for (size_t index = 0; index < languages.size(); ++index) {
      const int row = languages[index].common_words;
      if (row >= 0 && common_words.languages[static_cast<size_t>(row)] == most_words) {
        named = std::max(named, written_by[index]);
        // Every word of a Cyrillic reading is beyond ASCII, and another encoding's reading of a
        // capital as a space or a sign leaves a word that may be common ("од" of the " од на" of
        // Mac Cyrillic for the "Код на" of Macedonian in windows-1251): its words tell a reading
        // only from another whose words name a language too.
        fit.named_beyond_ascii =
            fit.named_beyond_ascii ||
            (main == USCRIPT_LATIN && common_words.beyond_ascii[static_cast<size_t>(row)] > 0);
      }
    }
    fit.named_letters = named;
    fit.named_foreign = counted - named;
  }
  // Letters of ASCII in a text of another script are of another language anyway.
  if (main == USCRIPT_LATIN) {
    int64_t ascii = 0;
    for (const int64_t count : ascii_letters) ascii += count;
    fit.foreign_ascii = ascii - ascii_written + UnwrittenPairsOf(best, ascii_pairs);
  }
  int64_t written_by_any = 0;
  for (const auto& [letter, count] : own) {
    const auto writes = [letter](const Language& language) {
      return uset_contains(language.letters, static_cast<UChar32>(letter));
    };
    if (std::any_of(languages.begin(), languages.end(), writes)) written_by_any += count;
  }
  fit.any_language_fitting -= std::min(fit.fitting, counted - written_by_any);
  // The letters that the language writes, but where no language that writes them writes them
  // (LettersNeverWrittenThere): Czech writes its "ě" after no "c", and no other language writes
  // it, where windows-1250 reads the "Sìcìté" of a name in a Galician text as "Sěcěté"; but the
  // "à" that French and Portuguese write at the ends and starts of words alone Catalan writes
  // inside them too ("dinàmiques").
  int64_t misplaced = 0;
  if (main == USCRIPT_LATIN && written > 0) {
    const std::u16string letters = LettersNeverWrittenThere(text, best);
    // Each letter out of place, with the fewest times that a language that writes it holds it so.
    std::vector<std::pair<char16_t, int64_t>> least;
    for (const char16_t letter : letters) {
      // Every language writes the letters of ASCII: one out of place tells a text of another
      // language from one of this (see LetterPlaces), but misfits in no reading.
      if (letter < 0x80) continue;
      const auto found = std::find_if(least.begin(), least.end(), [letter](const auto& entry) {
        return entry.first == letter;
      });
      if (found == least.end()) {
        least.emplace_back(letter, 1);
      } else {
        ++found->second;
      }
    }
    for (const Language& language : languages) {
      if (language.locale == best ||
          std::none_of(least.begin(), least.end(), [&language](const auto& entry) {
            return entry.second > 0 && uset_contains(language.letters, entry.first);
          })) {
        continue;
      }
      const std::u16string others = LettersNeverWrittenThere(text, language.locale);
      for (auto& [letter, count] : least) {
        if (!uset_contains(language.letters, letter)) continue;
        count = std::min<int64_t>(count, std::count(others.begin(), others.end(), letter));
      }
    }
    for (const auto& entry : least) misplaced += entry.second;
  }
  const int64_t unwritten = std::min(fit.fitting, counted - written + misplaced);
  fit.fitting -= unwritten;
  fit.misfitting += unwritten;
}

uint32_t LoanLanguagesWritingMost(char32_t letter) {
  // The letters that each language of kLoanLetters writes most, looked up once.
  static const auto kMostWritten = [] {
    std::array<std::u16string_view, kLoanLanguages> letters;
    for (size_t row = 0; row < kLoanLanguages; ++row) {
      letters[row] = MostWrittenLetters(kLoanLetters[row].locale);
    }
    return letters;
  }();
  uint32_t languages = 0;
  const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(letter)));
  if (lower >= 0x10000) return languages;
  for (size_t row = 0; row < kLoanLanguages; ++row) {
    if (kMostWritten[row].find(static_cast<char16_t>(lower)) != std::u16string_view::npos) {
      languages |= 1U << row;
    }
  }
  return languages;
}

std::u16string_view MostWrittenLetters(std::string_view locale) {
  for (const FrequentLetters& row : kFrequentLetters) {
    if (row.locale == locale) return row.letters;
  }
  return {};
}

namespace {

// Whether `text` holds a letter beyond ASCII that is, in either case, one of `letters`, and no more
// than `others` beyond ASCII that are not.
bool WritesAllBut(std::u16string_view text, std::u16string_view letters, int64_t others) {
  bool any = false;
  for (const char16_t c : text) {
    if (!IsLetterBeyondAscii(c)) continue;
    if (HoldsLetter(letters, c)) {
      any = true;
    } else if (--others < 0) {
      return false;
    }
  }
  return any;
}

// Whether the word of `text` from `start` to `end` is a name that holds a letter beyond ASCII but
// none of `letters`: one that starts with a capital inside a line or a sentence, as the names of
// people and places of other languages that a text holds do ("Saint-Barthélemy" in an Estonian
// text), where the first word of a line, a sentence or the text of a tag of markup starts with
// one whatever it is.
bool IsForeignName(std::u16string_view text, size_t start, size_t end,
                   std::u16string_view letters) {
  const std::u16string_view word = text.substr(start, end - start);
  if (word.empty() || !u_isupper(word[0])) return false;
  size_t before = start;
  while (before > 0 && (text[before - 1] == u' ' || text[before - 1] == u'\t')) --before;
  if (before == 0 ||
      std::u16string_view(u"\n\r.!?:>").find(text[before - 1]) != std::u16string_view::npos) {
    return false;
  }
  bool wide = false;
  for (const char16_t c : word) {
    if (!IsLetterBeyondAscii(c)) continue;
    if (HoldsLetter(letters, c)) return false;
    wide = true;
  }
  return wide;
}

// Whether the letters beyond ASCII of `text` are all, in either case, of `letters`, but those of
// foreign names (IsForeignName), and one at least is.
bool WritesAllButNames(std::u16string_view text, std::u16string_view letters) {
  bool any = false;
  for (const WordSpan word : Words(text)) {
    if (IsForeignName(text, word.start, word.end, letters)) continue;
    for (const char16_t c : text.substr(word.start, word.end - word.start)) {
      if (!IsLetterBeyondAscii(c)) continue;
      if (!HoldsLetter(letters, c)) return false;
      any = true;
    }
  }
  return any;
}

}  // namespace

bool WritesMost(std::u16string_view text, std::string_view locale) {
  return WritesAllBut(text, MostWrittenLetters(locale), 0);
}

bool WritesMostButNames(std::u16string_view text, std::string_view locale) {
  return WritesAllButNames(text, MostWrittenLetters(locale));
}

namespace {

// The letters of `locale`, a language of Latin letters, or null where they are not known.
const Language* LatinLanguage(std::string_view locale) {
  const std::span<const Language> languages = LanguageLetters(USCRIPT_LATIN);
  const auto language =
      std::find_if(languages.begin(), languages.end(),
                   [locale](const Language& one) { return one.locale == locale; });
  return language == languages.end() ? nullptr : &*language;
}

// Whether `language` writes each letter of ASCII of the words of `text` that hold a letter beyond
// ASCII, but those of the names of other languages (IsForeignName), its loan letters among them
// in the capitals of an abbreviation.
bool WritesAsciiBesideWide(std::u16string_view text, const Language& language) {
  const std::u16string_view own = MostWrittenLetters(language.locale);
  const uint32_t in_capitals = language.ascii | LoanLettersOf(language.loans);
  const auto capital = [text](size_t i) {
    return i < text.size() && text[i] >= u'A' && text[i] <= u'Z';
  };
  for (const WordSpan word : Words(text)) {
    bool wide = false;
    uint32_t ascii = 0;
    // Those in a run of capitals, of an abbreviation.
    uint32_t capitals = 0;
    for (size_t i = word.start; i < word.end; ++i) {
      const char16_t c = text[i];
      wide = wide || c >= 0x80;
      if (c >= 0x80) continue;
      const bool in_run = capital(i) && ((i > 0 && capital(i - 1)) || capital(i + 1));
      (in_run ? capitals : ascii) |= 1U << ((c | 0x20) - 'a');
    }
    if (wide && !IsForeignName(text, word.start, word.end, own) &&
        ((ascii & ~language.ascii) != 0 || (capitals & ~in_capitals) != 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string_view> LanguagesWritingMost(std::u16string_view text) {
  std::vector<std::string_view> writing;
  for (const FrequentLetters& row : kFrequentLetters) {
    if (!WritesAllButNames(text, row.letters)) continue;
    const Language* language = LatinLanguage(row.locale);
    if (language != nullptr && WritesAsciiBesideWide(text, *language)) {
      writing.push_back(row.locale);
    }
  }
  return writing;
}

bool WritesMostWithItsAscii(std::u16string_view letters, std::u16string_view text,
                            std::string_view locale) {
  if (!WritesMost(letters, locale)) return false;
  const Language* language = LatinLanguage(locale);
  return language != nullptr && WritesAsciiBesideWide(text, *language);
}

bool WritesMostButOne(std::u16string_view text) {
  return std::any_of(
      std::begin(kFrequentLetters), std::end(kFrequentLetters),
      [text](const FrequentLetters& row) { return WritesAllBut(text, row.letters, 1); });
}

bool UnwrittenLetterStandsAlone(std::u16string_view text, std::string_view locale) {
  const Language* language = LatinLanguage(locale);
  if (language == nullptr) return false;
  bool any = false;
  for (const WordSpan word : Words(text)) {
    int64_t wide = 0;
    bool unwritten = false;
    for (const char16_t c : text.substr(word.start, word.end - word.start)) {
      if (!IsLetterBeyondAscii(c)) continue;
      ++wide;
      unwritten =
          unwritten || (ScriptOf(c) == USCRIPT_LATIN && !uset_contains(language->letters, c));
    }
    if (!unwritten) continue;
    if (wide > 1) return false;
    any = true;
  }
  return any;
}

bool WritesEachLetter(std::u16string_view text, std::string_view locale) {
  const Language* language = LatinLanguage(locale);
  if (language == nullptr) return false;
  bool any = false;
  for (const char16_t c : text) {
    if (!IsLetterBeyondAscii(c)) continue;
    if (ScriptOf(c) != USCRIPT_LATIN || !uset_contains(language->letters, c)) return false;
    any = true;
  }
  return any;
}

bool IsMostWrittenLetter(char16_t c) {
  return std::any_of(std::begin(kFrequentLetters), std::end(kFrequentLetters),
                     [c](const FrequentLetters& row) { return HoldsLetter(row.letters, c); });
}

bool IsSeldomWrittenLetter(char16_t c) {
  if (!IsLetterBeyondAscii(c) || IsMostWrittenLetter(c)) return false;
  const std::span<const Language> languages = LanguageLetters(USCRIPT_LATIN);
  return std::any_of(languages.begin(), languages.end(), [c](const Language& language) {
    return language.frequent != nullptr && uset_contains(language.letters, c);
  });
}

}  // namespace brevane::docs::charset
