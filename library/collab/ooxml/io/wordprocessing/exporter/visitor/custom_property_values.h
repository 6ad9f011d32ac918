// The typed value of a custom document property, read back from what a DOCPROPERTY field shows of
// it. Word shows a yes/no property as "Y" or "N", a date by the field's date picture (\@) or else
// as the short date of the language it is shown in, and a number by its numeric picture (\#) or
// else as it is; a property written back as text would come back as the text of its result.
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

// The value that `result`, the shown text of a field with the date picture `date_picture` and the
// numeric picture `number_picture` (each empty where the field has none), reads as. A result that
// its picture does not read, or that reads as no other type, is text as it stands. Without a
// picture, a number is read only in its plain form ("12", "-3.5"), which the field shows again as
// it was, and not "007" or "1,000"; a date as a short date of the order `order`, its parts apart by
// "/", "." or "-" ("3/4/2026" or "04.03.2026"), or year first ("2026-03-04").
CustomValue ReadCustomValue(std::string_view result, std::string_view date_picture,
                            std::string_view number_picture, DateOrder order);

}  // namespace brevane::docs::ooxml::exporter::doc
