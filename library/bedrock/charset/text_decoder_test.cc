#include "bedrock/charset/text_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/text_decoder_test_texts.h"
#include "bedrock/charset/unicode_forms.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::charset {
namespace {

using std::string_literals::operator""s;

TEST(TextDecoderTest, DecodesEachEncodingMarkedDeclaredOrGuessed) {
  const std::u16string text = u"Grüße, 日本語 and 中文 🙂";
  const std::string utf8 = *lexconv::UtfConv<char>(std::u16string_view(text));
  struct Case {
    std::string name;
    std::string bytes;
    TextSyntax syntax;
    std::u16string expected;
  };
  const Case cases[] = {
      {"utf-8", utf8, TextSyntax::kPlain, text},
      {"utf-8 with mark", "\xEF\xBB\xBF" + utf8, TextSyntax::kPlain, text},
      {"utf-16le with mark", "\xFF\xFE" + Utf16Bytes(text, true), TextSyntax::kPlain, text},
      {"utf-16be with mark", "\xFE\xFF" + Utf16Bytes(text, false), TextSyntax::kPlain, text},
      {"windows-1252 guessed", std::string(kWindows1252), TextSyntax::kPlain,
       std::u16string(kWindows1252Text)},
      {"shift_jis guessed", std::string(kShiftJis), TextSyntax::kPlain,
       std::u16string(kShiftJisText)},
      {"gb18030 guessed", std::string(kGb18030), TextSyntax::kPlain, std::u16string(kGb18030Text)},
      {"windows-1252 declared as latin1", Meta("ISO-8859-1") + std::string(kWindows1252),
       TextSyntax::kHtml,
       u"<html><head><meta charset=\"ISO-8859-1\"></head><body>" +
           std::u16string(kWindows1252Text)},
      {"shift_jis declared", Meta("shift_jis") + std::string(kShiftJis), TextSyntax::kHtml,
       u"<html><head><meta charset=\"shift_jis\"></head><body>" + std::u16string(kShiftJisText)},
      {"gb2312 declared by http-equiv",
       "<meta http-equiv=Content-Type content='text/html; charset=gb2312'>" + std::string(kGb18030),
       TextSyntax::kHtml,
       u"<meta http-equiv=Content-Type content='text/html; charset=gb2312'>" +
           std::u16string(kGb18030Text)},
      {"a short windows-1252 line", "Caf\xE9 cr\xE8me", TextSyntax::kPlain, u"Café crème"},
      {"utf-8 with a stray byte", kEdited[0].bytes, TextSyntax::kPlain, kEdited[0].text},
      {"utf-8 with several", kEdited[1].bytes, TextSyntax::kPlain, kEdited[1].text},
      {"utf-8 with a stray byte at its end", kEdited[2].bytes, TextSyntax::kPlain, kEdited[2].text},
      {"utf-8 cut within a character", kEdited[3].bytes, TextSyntax::kPlain, kEdited[3].text},
      {"utf-8 with a stray byte in a page", "<p>" + kEdited[0].bytes, TextSyntax::kHtml,
       u"<p>" + kEdited[0].text},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeToUtf16(c.bytes, c.syntax), c.expected) << c.name;
    EXPECT_EQ(DecodeToUtf8(c.bytes, c.syntax),
              *lexconv::UtfConv<char>(std::u16string_view(c.expected)))
        << c.name;
  }
}

// Short texts, where the detector's guess is wrong or missing and the reading that fits the text
// best decides.
TEST(TextDecoderTest, ReadsShortTextsInTheEncodingThatFitsThem) {
  struct Case {
    std::u16string text;
    const char* encoding;
  };
  const Case cases[] = {
      // Guessed as ISO-8859-2, where "ź" is a C1 control.
      {u"Imię,Miasto\nŁukasz Wójcik,Kraków\nZofia Kowalczyk,Gdańsk\nMichał Żak,Łódź\n",
       "windows-1250"},
      // Guessed as windows-1250, where "ś" is a pilcrow.
      {u"Wczoraj wieczorem poszliśmy na długi spacer brzegiem Wisły.", "ISO-8859-2"},
      // Guessed as UTF-8, which these bytes are far from.
      {u"名前,都市\n山田太郎,東京\n佐藤花子,大阪\n", "EUC-JP"},
      // Guessed as GB18030 or as ISO-8859-7, whose readings of Japanese without kana hold Han
      // that Chinese seldom writes, or Greek that misfits.
      {u"氏名,住所\n鈴木一郎,横浜\n高橋美咲,名古屋\n田中健,福岡\n", "EUC-JP"},
      {u"東京都千代田区", "EUC-JP"},
      // Not placed at all, or guessed as windows-1252.
      {u"名前,都市\n佐藤花子,大阪\n", "Shift_JIS"},
      {u"Товар,Цена\nЧай,120\nКофе,350\n", "ibm-866"},
      {u"Мы встретимся завтра утром у входа в библиотеку.\n", "ibm-866"},
      {u"Мы встретимся завтра утром у входа в библиотеку.\n", "x-mac-cyrillic"},
      {u"Yarın sabah tren istasyonunun önünde buluşacağız.\n", "windows-1254"},
      {u"พรุ่งนี้เช้าเราจะพบกันที่สถานีรถไฟ\n", "TIS-620"},
      // Western texts whose signs ISO-8859-15 reads as letters, whose pairs of bytes UTF-16 reads
      // as Han, or that are guessed as a rarer Latin encoding that reads them as well.
      {u"Add ½ cup of sugar and ¼ teaspoon of salt.", "windows-1252"},
      {u"Le cœur de l’œuvre coûte 12 €.", "windows-1252"},
      {u"El niño comió una piña en la montaña.", "windows-1252"},
      {u"Zoë and Chloë visited Noël in Zürich.", "windows-1252"},
      {u"Señor", "windows-1252"},
      {u"Temperature: 21°C ± 0.5°, humidity 40 %.", "windows-1252"},
      // Readings that fit one script but no language: Latin letters of many languages for
      // Cyrillic, swapped cases for KOI8-R, signs between letters for Central European letters,
      // rare Hangul syllables of the Windows form of EUC-KR for Shift_JIS, Thai or Greek for Han.
      {u"<table><tr><td>Ольга</td><td>Пермь</td></tr><tr><td>Юрий</td><td>Уфа</td></tr>"
       u"<tr><td>Татьяна</td><td>Сочи</td></tr></table>",
       "windows-1251"},
      {u"Купи, пожалуйста, хлеба и молока.", "KOI8-R"},
      {u"Купи, пожалуйста, хлеба и молока.", "x-mac-cyrillic"},
      {u"Proszę zamknąć drzwi na klucz.", "ISO-8859-2"},
      {u"Gdzie jest najbliższa apteka?", "windows-1250"},
      {u"氏名,住所\n鈴木一郎,横浜\n高橋美咲,京都\n田中健太,札幌\n", "Shift_JIS"},
      {u"伊藤,福岡\n渡辺,神戸\n中村,仙台\n", "EUC-JP"},
      {u"赵敏,西安\n黄强,杭州\n周丽,重庆\n", "GB18030"},
      {u"请把门关上。", "GB18030"},
      // Guessed as GB18030, whose readings hold only Han and weighed better than Japanese with
      // the katakana middle dot, full-width letters and signs of its own rows.
      {u"上野７高橋Ａ横山・西村９桜井４野村）三浦３武田　加", "Shift_JIS"},
      {u"※ユーザーテスト÷プログラム『サービス』ネットワーク", "Shift_JIS"},
      {u"①会議は℃★→明日の午後三時からＢ棟で始まります。", "Shift_JIS"},
      {u"รถไฟไปขอนแก่นมาช้าครึ่งชั่วโมง", "TIS-620"},
      // A Western text that ISO-8859-2 reads with a lowercase letter before a capital.
      {u"Ma grand-mère a préparé une tarte.\n¿Dónde está la farmacia?", "windows-1252"},
      // Mostly ASCII, with a note of a few letters that windows-1251 reads as a sign between
      // letters. (A note of one letter, "« Où est", ISO-8859-13 reads nearly as likely as "Oł".)
      {u"2024-05-01 INFO ok\n2024-05-02 WARN note: Sąsiad przynosi nam\n2024-05-03 INFO ok\n",
       "windows-1250"},
      // Western names of many languages, which windows-1256 reads with Arabic vowel signs on Latin
      // letters.
      {u"id,name\n1,Zoë “Zee” O’Brien\n2,José Núñez\n3,Søren Kierkegaard\n", "windows-1252"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeToUtf16(Encoded(c.text, c.encoding), TextSyntax::kPlain), c.text) << c.encoding;
  }
}

// ICU converts neither, so tables of our own decode them, whether the detector names them or a
// page declares them.
TEST(TextDecoderTest, ReadsIso8859_16AndViscii) {
  // Romanian, with the commas below that ISO-8859-2 lacks.
  const std::string romanian =
      "Trenul spre Timi\xBAoara \xEEnt\xE2rzie jum\xE3tate de or\xE3, \xFE"
      "ar\xE3 \xAA\xDE.";
  EXPECT_EQ(DecodeToUtf16(romanian, TextSyntax::kPlain),
            u"Trenul spre Timișoara întârzie jumătate de oră, țară ȘȚ.");
  // Vietnamese, whose capitals VISCII also puts on six controls of ASCII (0x02 is "Ẳ").
  const std::string vietnamese =
      "B\xE0 t\xF4i n\xDF\xBEng m\xB5t chi\xAA"
      "c b\xE1nh t\xE1o v\xBEi qu\xAA.\n"
      "Chuy\xAAn t\xE0u \xF0i Hu\xAA b\xB8 tr\xAD n\xD8"
      "a ti\xAAng.\n";
  EXPECT_EQ(DetectEncoding(vietnamese, TextSyntax::kPlain, true).name, "viscii");
  EXPECT_EQ(DecodeToUtf16(vietnamese, TextSyntax::kPlain),
            u"Bà tôi nướng một chiếc bánh táo với quế.\nChuyến tàu đi Huế bị trễ nửa tiếng.\n");
  EXPECT_EQ(DecodeToUtf16("\x02\x80", Encoding{"viscii", 0}), u"ẲẠ");
  EXPECT_EQ(DeclaredHtmlEncoding("<meta charset=latin10>"), "iso-8859-16");
}

// Their bytes are ASCII, and so well-formed UTF-8 too; their escapes tell them after a long start
// of ASCII as well.
TEST(TextDecoderTest, ReadsTheSevenBitEncodingsByTheirEscapes) {
  const std::string ascii_lines(20 * 1024, '\n');
  for (const std::string_view start : {std::string_view(), std::string_view(ascii_lines)}) {
    for (const auto& [text, encoding] : {std::pair{u"今日は良い天気ですね。\n", "ISO-2022-JP"},
                                         std::pair{u"오늘은 날씨가 좋네요.", "ISO-2022-KR"},
                                         std::pair{u"今天天气很好。\n", "HZ"}}) {
      const std::u16string wide(start.begin(), start.end());
      EXPECT_EQ(DecodeToUtf16(std::string(start) + Encoded(text, encoding), TextSyntax::kPlain),
                wide + text)
          << encoding << " after " << start.size() << " bytes of ASCII";
    }
  }
  for (const std::string_view ascii : {"cd ~{a,b}", "a \x1B[1mbold\x1B[0m line"}) {
    EXPECT_EQ(DetectEncoding(ascii, TextSyntax::kPlain, true).name, "UTF-8") << ascii;
  }
}

TEST(TextDecoderTest, PlacesALongTextByWhatFollowsItsAsciiStart) {
  std::u16string text;
  for (int i = 0; i < 2000; ++i) text += u"id,name,count\n";
  for (int i = 0; i < 400; ++i)
    text += u"Погода была тёплой, а над рекой медленно садилось солнце.\n";
  const std::string bytes = Encoded(text, "KOI8-R");
  EXPECT_EQ(
      DetectEncoding(std::string_view(bytes).substr(0, kSniffSize), TextSyntax::kPlain, false).name,
      "koi8-r");
  // A sign in its head, far before its letters, which alone read alike in many encodings.
  for (const char* encoding : {"windows-1251", "KOI8-R", "windows-1250"}) {
    std::u16string source = u"// Copyright © 2024 ACME, all rights reserved\n";
    for (int i = 0; i < 1200; ++i) source += u"int twice(int x) { return x * 2; }\n";
    source += std::string_view(encoding) == "windows-1250"
                  ? u"// Sprawdza dane wejściowe, zanim trafią do bazy.\n"
                  : u"// Проверяет входные данные перед сохранением в базу.\n";
    EXPECT_TRUE(DecodeToUtf16(Encoded(source, encoding), TextSyntax::kPlain) == source) << encoding;
  }
}

// A text whose first 64 KiB are ASCII, whole and read piece by piece: by its letters, or by the
// escapes of an encoding of seven bits a byte.
TEST(TextDecoderTest, PlacesATextThatStartsWithMoreAsciiThanASniff) {
  struct Case {
    std::u16string_view lines;
    const char* encoding;
    // As DetectEncoding names it: ISO-2022-JP is read as its extension.
    std::string_view found;
  };
  for (const Case& c : {Case{u"Иван Петров,Москва\nАнна Смирнова,Санкт-Петербург\n", "windows-1251",
                             "windows-1251"},
                        Case{u"山田太郎,東京\n", "ISO-2022-JP", "iso-2022-jp-2"}}) {
    std::u16string text;
    while (text.size() < 2 * kSniffSize) text += u"id,name,count\n";
    text += c.lines;
    const std::string bytes = Encoded(text, c.encoding);
    EXPECT_EQ(DetectEncoding(bytes, TextSyntax::kPlain, true).name, c.found);
    DetectingDecoder decoder(TextSyntax::kPlain);
    std::u16string decoded;
    for (size_t at = 0; at < bytes.size(); at += kSniffSize) {
      decoder.Decode(std::string_view(bytes).substr(at, kSniffSize),
                     at + kSniffSize >= bytes.size(), decoded);
    }
    EXPECT_EQ(decoded, text) << c.encoding;
    EXPECT_EQ(decoder.encoding().name, c.found);
  }
}

TEST(TextDecoderTest, TellsUtf16WithoutAMark) {
  const std::u16string texts[] = {
      // "开" puts a NUL in the low byte of its unit, the line ends in the high bytes of theirs.
      u"我们很晚才回家，但是非常开心。\n天气很暖和。\n", u"Χθες το βράδυ περπατήσαμε.",
      u"a,b\nc,d\n",
      // Told by the controls in the high bytes, 0x0E and 0x04.
      u"พรุ่งนี้เช้าเราจะพบกันที่สถานีรถไฟ", u"Привет",
      // Nothing to tell it by but how it reads.
      u"明天早上我们在火车站门口见面。",
      // "。" puts a control in the low byte of its unit.
      u"ありがとうございます。",
      // Told by its NULs, though its letters are of many languages and its quotes and dashes put
      // controls in the low bytes.
      u"“It’s €12 – or £10,” said Zoë to José Núñez and Søren in Malmö.\n"
      u"Ægir Þórsson paid 3½% more — François Müller did not.\n",
      // Told by their surrogate pairs alone.
      u"😀", u"😀👍\n", u"日本😀",
      // Told by the NULs of every unit but the pairs of their characters beyond the first plane,
      // which hold none.
      u"CLÉ𐍀", u"𝖘cửa𐌲", u"рабо𝙤ты:",
      // Weighed without their characters beyond the first plane, which no legacy encoding reads.
      u"直到解压结📶束才设置修改时间和所解🚱", u"シン🙌ボル参照が間違っています"};
  for (const std::u16string& text : texts) {
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(text, true), TextSyntax::kPlain), text);
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(text, false), TextSyntax::kPlain), text);
  }
  // A text cut within its last unit, or given a line end of one byte, keeps its letters.
  const std::u16string cut = u"Вчера мы долго гуляли по набережной.\n";
  EXPECT_EQ(DecodeToUtf16(Utf16Bytes(cut, true) + "\n", TextSyntax::kPlain), cut + u"\uFFFD");
  const std::string big_endian = Utf16Bytes(cut, false);
  EXPECT_EQ(DecodeToUtf16(big_endian.substr(0, big_endian.size() - 1), TextSyntax::kPlain),
            cut.substr(0, cut.size() - 1) + u"\uFFFD");
  // A surrogate alone, as a damaged copy leaves one, is U+FFFD, and the rest is kept; where units
  // that are no character are many, the bytes are no UTF-16.
  for (const bool little_endian : {true, false}) {
    const std::u16string damaged = u"Hello \xD800 world, and a few more words.\n";
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(damaged, little_endian), TextSyntax::kPlain),
              u"Hello \uFFFD world, and a few more words.\n");
    EXPECT_NE(DetectEncoding(Utf16Bytes(u"g\xD800h\xDC00k\xD801m\xDC01\n", little_endian),
                             TextSyntax::kPlain, true)
                  .name.substr(0, 6),
              "UTF-16");
  }
  // Capitals of windows-1251 that are the bytes of surrogates, out of the order of pairs, are no
  // UTF-16.
  const std::u16string capitals = u"ЮЛЯ ШЬЮТ ШЭРИ ЩИТ\n";
  EXPECT_FALSE(DetectEncoding(Encoded(capitals, "windows-1251"), TextSyntax::kPlain, true)
                   .name.starts_with("UTF-16"));
  // Random bytes of a few units hold a well-formed pair now and then, mostly of an ideograph of
  // the rarer planes; without an emoji among its pairs, a text is not told as UTF-16 by them.
  std::mt19937 random(114);
  int told = 0;
  for (int draw = 0; draw < 100000; ++draw) {
    std::string bytes(4 + 2 * (random() % 7), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 256);
    told += Utf16BySurrogates(bytes, true).empty() ? 0 : 1;
  }
  EXPECT_LE(told, 2);
  EXPECT_EQ(Utf16BySurrogates(Utf16Bytes(u"\U00020000\U0002A6B2", true), true), "");
  // A word, a letter or a CSV of two lines is told by the NULs in each of its units.
  for (const std::u16string_view text : {u"Hello", u"Crème", u"A", u"a,b\n1,2\n", u"Привет"}) {
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(text, true), TextSyntax::kPlain), text);
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(text, false), TextSyntax::kPlain), text);
  }
  // So is a word given a line end of one byte, but for one character and a byte.
  for (const std::u16string_view text : {u"Hi", u"Hello", u"Crème", u"a,b\n1,2"}) {
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(text, true) + "\n", TextSyntax::kPlain),
              std::u16string(text) + u"\uFFFD");
    EXPECT_EQ(DecodeToUtf16(Utf16Bytes(text, false) + "\n", TextSyntax::kPlain),
              std::u16string(text) + u"\uFFFD");
  }
  EXPECT_FALSE(DetectEncoding("a\0b"s, TextSyntax::kPlain, true).name.starts_with("UTF-16"));
  EXPECT_FALSE(DetectEncoding("ab\0c"s, TextSyntax::kPlain, true).name.starts_with("UTF-16"));
  // A stray NUL in a text of another encoding, and UTF-8 with a stray byte, are not UTF-16.
  EXPECT_FALSE(DetectEncoding("ab\0c\nd"s, TextSyntax::kPlain, true).name.starts_with("UTF-16"));
  EXPECT_EQ(DecodeToUtf16("Gr\xC3\xBC\xC3\x9F"
                          "e \xFF K\xC3\xB6ln",
                          TextSyntax::kPlain),
            u"Grüße ÿ Köln");
}

TEST(TextDecoderTest, ReadsTheDeclarationAsHtmlDoes) {
  struct Case {
    std::string_view head;
    std::string_view expected;
  };
  const Case cases[] = {
      {"<META CHARSET=Windows-1252>", "windows-1252"},
      {"<meta charset='utf-16'>", "UTF-8"},
      {"<!-- <meta charset=shift_jis> --><meta charset=gbk>", "GB18030"},
      {"<meta content=\"text/html; charset=euc-jp\" http-equiv=\"content-type\">", "euc-jp"},
      // A content charset needs the http-equiv pragma.
      {"<meta content=\"text/html; charset=euc-jp\">", ""},
      {"<meta charset=no-such-encoding>", ""},
      {"<p title='<meta charset=gbk>'>", ""},
      {"<metadata charset=gbk>", ""},
      // An XML declaration at the start, where no meta element declares one.
      {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><html>", "koi8-r"},
      {"<?xml version='1.0' encoding = 'Shift_JIS' ?><meta charset=gbk>", "GB18030"},
      {"<?xml version=\"1.0\"?><p>encoding=\"koi8-r\"</p>", ""},
      {" <?xml version=\"1.0\" encoding=\"koi8-r\"?>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredHtmlEncoding(c.head), c.expected) << c.head;
  const std::string late = std::string(1100, ' ') + "<meta charset=gbk>";
  EXPECT_EQ(DeclaredHtmlEncoding(late), "");
}

TEST(TextDecoderTest, JoinsSequencesCutBetweenPieces) {
  const std::u16string text = u"Grüße 日本語 🙂";
  struct Case {
    std::string encoding;
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"UTF-8", *lexconv::UtfConv<char>(std::u16string_view(text)), text},
      {"UTF-16LE", Utf16Bytes(text, true), text},
      {"GB18030", std::string(kGb18030), std::u16string(kGb18030Text)},
      {"UTF-8", "ab\xE6\x97", u"ab\uFFFD"},
  };
  for (const Case& c : cases) {
    std::u16string decoded;
    TextDecoder decoder(c.encoding);
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      decoder.Decode(c.bytes.substr(i, 1), i + 1 == c.bytes.size(), decoded);
    }
    EXPECT_EQ(decoded, c.expected) << c.encoding;
  }
}

// ISO-2022-CN reads plane 1 of CNS 11643 as EUC-TW, which writes that plane, reads it: its signs,
// digits and Latin letters full-width, not as ASCII.
TEST(TextDecoderTest, ReadsIso2022CnAsEucTwReadsItsPlanes) {
  struct Case {
    std::string_view bytes;
    std::u16string_view text;
  };
  const Case cases[] = {
      // Plane 1: "參數" and the full-width "，：１Ａ", then ASCII after SI.
      {"\x1B$)G\x0EY6m0!\"!($\"$A\x0F ok", u"參數，：１Ａ ok"},
      // GB 2312, "中文，", and plane 1 designated in place of it on the same line.
      {"\x1B$)A\x0EVPND#,\x1B$)GY6\x0F.", u"中文，參."},
      // A line end undoes the shift and the designation: the bytes after it are ASCII.
      {"\x1B$)G\x0EY6\nY6", u"參\nY6"},
      // Plane 2 by ESC N, one character at a time; the same pair without its set is unread.
      {"\x1B$*H\x1BN!!a", u"乂a"},
      {"\x1BN!!a", u"\uFFFDa"},
      // A line end that breaks off a character or an escape is read all the same, as is a
      // byte beyond ASCII after a character's first byte.
      {"\x1B$)G\x0EY\nY6", u"\uFFFD\nY6"},
      {"\x1B$*H\x1BN!\nY6", u"\uFFFD\nY6"},
      {"\x1B$)\nY6", u"\uFFFD\nY6"},
      {"\x1B$)G\x0EY\xD9Y6", u"\uFFFD\uFFFD參"},
  };
  for (const Case& c : cases) {
    const Read read = ReadIn("ISO-2022-CN", c.bytes);
    EXPECT_EQ(read.whole, c.text) << c.bytes;
    EXPECT_EQ(read.by_bytes, c.text) << c.bytes;
  }
  // The same characters of plane 1 in EUC-TW.
  EXPECT_EQ(ReadIn("EUC-TW", "\xD9\xB6\xED\xB0\xA1\xA2\xA1\xA8\xA4\xA2\xA4\xC1").whole,
            u"參數，：１Ａ");
  // Plane 1's 0x2139 is the en dash that Big5 writes at A1 56, in both encodings.
  for (const auto& [encoding, bytes] :
       {std::pair{"EUC-TW", "chsh \xA1\xB9 x \xA1\xB9"},
        std::pair{"ISO-2022-CN", "chsh \x1B$)G\x0E!9\x0F x \x0E!9\x0F"}}) {
    EXPECT_EQ(ReadIn(encoding, bytes).whole, u"chsh \u2013 x \u2013") << encoding;
    EXPECT_EQ(ReadIn(encoding, bytes).by_bytes, u"chsh \u2013 x \u2013") << encoding;
  }
  EXPECT_EQ(ReadIn("Big5", "\xA1\x56").whole, u"\u2013");
  // A pair that no set holds, and an escape that the end cuts, are U+FFFD and counted.
  EXPECT_EQ(ReadIn("ISO-2022-CN", "a\x1B$)G\x0E\x7E\x7E\x0F\x1B$").whole, u"a\uFFFD\uFFFD");
  EXPECT_EQ(ReadIn("ISO-2022-CN", "a\x1B$)G\x0E\x7E\x7E\x0F\x1B$").warnings,
            std::vector<std::string>{
                "4 bytes that ISO-2022-CN does not read are U+FFFD, the first at offset 6"});
}

// ISO-2022-KR reads its ASCII as ASCII: a backslash is no won sign.
TEST(TextDecoderTest, ReadsTheAsciiOfIso2022KrAsAscii) {
  const std::u16string text = u"C:\\Windows 경로, ~/설정";
  for (const char* label : {"ISO-2022-KR", "csISO2022KR"}) {
    const Read read = ReadIn(label, Encoded(text, "ISO_2022,locale=ko,version=1"));
    EXPECT_EQ(read.whole, text) << label;
    EXPECT_EQ(read.by_bytes, text) << label;
  }
}

TEST(TextDecoderTest, DetectsUtf8ThatTheSniffCutShort) {
  const std::string head = "text \xE6\x97";
  EXPECT_EQ(DetectEncoding(head, TextSyntax::kPlain, false).name, "UTF-8");
  const Encoding marked = DetectEncoding("\xFF\xFEx\0", TextSyntax::kPlain, true);
  EXPECT_EQ(marked.name, "UTF-16LE");
  EXPECT_EQ(marked.mark_size, 2U);
}

}  // namespace
}  // namespace brevane::docs::charset
