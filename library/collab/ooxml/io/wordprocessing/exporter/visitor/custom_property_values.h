// The typed value of a custom document property, read back from what a DOCPROPERTY field shows of
// it. Word shows a yes/no property as "Y" or "N", a date by the field's date picture (\@) or else
// as the short date of the language it is shown in, and a number by its numeric picture (\#) or
// else as it is, with the decimal mark of that language; a property written back as text would
// come back as the text of its result.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::exporter::doc {

// A custom property's value as the custom part writes it: the element of its type ("vt:lpwstr",
// "vt:bool", "vt:filetime", "vt:i4", "vt:r8") and that element's text.
struct CustomValue {
  std::string_view type;
  std::string text;

  friend bool operator==(const CustomValue&, const CustomValue&) = default;
};

// Which of the day and the month a short date shows first.
enum class DateOrder { kMonthFirst, kDayFirst };

// The order of the short dates of `language`, a tag such as "en-US" or "de-DE": month first in
// the English and Spanish of the United States and in the Philippines, and where no language is
// named, as Word's own default; day first in every other language. (A language whose short dates
// begin with the year reads either way, since a year of four digits comes first.)
DateOrder DateOrderOf(std::string_view language);

// Which mark parts a number's whole digits from its decimals; the other of the two groups them,
// as may a space.
enum class DecimalMark { kPoint, kComma };

// The decimal mark of `language`: the comma in most languages of Europe and of South America, the
// point in English, in the languages of Asia, in the Spanish of Mexico and the United States, and
// where no language is named, as Word's own default.
DecimalMark DecimalMarkOf(std::string_view language);

// How the language that a result is shown in writes dates and numbers.
struct ShownLanguage {
  DateOrder date_order = DateOrder::kMonthFirst;
  DecimalMark decimal_mark = DecimalMark::kPoint;

  static ShownLanguage Of(std::string_view language) {
    return {DateOrderOf(language), DecimalMarkOf(language)};
  }
};

// The value that `result`, the shown text of a field with the date picture `date_picture` and the
// numeric picture `number_picture` (each empty where the field has none), reads as in `language`.
// A result that its picture does not read, or that reads as no other type, is text as it stands.
// Without a picture, a number is read only in its plain form ("12", "-3.5", or "-3,5" where the
// comma is the decimal mark), which the field shows again as it was, and not "007" or "1,000"; a
// date as a short date of the language's order, its parts apart by "/", "." or "-" ("3/4/2026" or
// "04.03.2026"), or year first ("2026-03-04"). By a numeric picture, the marks of the picture and
// of the result are the language's: a result whose decimals the picture does not give, whose
// groups are not of three digits, or whose text around the digits is that of no section of the
// picture cannot be told and stays text; one shown by the picture's negative section (after the
// first ";", as "(#,##0)") is negative, and one that is the text of its zero section alone is 0.
CustomValue ReadCustomValue(std::string_view result, std::string_view date_picture,
                            std::string_view number_picture, const ShownLanguage& language);

}  // namespace brevane::docs::ooxml::exporter::doc
