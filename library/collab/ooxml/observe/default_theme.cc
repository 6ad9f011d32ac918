/*
 * Builds the default Office theme as a model message in memory, without reading a package.
 * Colours, base fonts and the fill, line and effect styles sit in one text-format constant that
 * protobuf parses; the fonts for single scripts sit in a table, because one row there feeds two
 * lists of the message. DefaultTheme() joins the two: it parses the text first and then appends
 * the table's rows to the font scheme that came out of it. It depends on that order, since parsing
 * clears the message it fills. Both constants are read and never written, so calls share no
 * changing state.
 */
#include <google/protobuf/text_format.h>

#include "collab/ooxml/observe/theme.h"

namespace brevane::docs::ooxml {
namespace {

// The Office theme, in the text form of the message.
constexpr char kDefaultTheme[] = R"pb(
  name { value: "Office 主题​​" }
  theme_elements {
    clr_scheme {
      name { value: "Office" }
      dk1 {
        sys_clr {
          val: STSystemColorVal_windowText
          last_clr { value: "000000" }
        }
      }
      lt1 {
        sys_clr {
          val: STSystemColorVal_window
          last_clr { value: "FFFFFF" }
        }
      }
      dk2 { srgb_clr { val { value: "44546A" } } }
      lt2 { srgb_clr { val { value: "E7E6E6" } } }
      accent1 { srgb_clr { val { value: "4472C4" } } }
      accent2 { srgb_clr { val { value: "ED7D31" } } }
      accent3 { srgb_clr { val { value: "A5A5A5" } } }
      accent4 { srgb_clr { val { value: "FFC000" } } }
      accent5 { srgb_clr { val { value: "5B9BD5" } } }
      accent6 { srgb_clr { val { value: "70AD47" } } }
      hlink { srgb_clr { val { value: "0563C1" } } }
      fol_hlink { srgb_clr { val { value: "954F72" } } }
    }
    font_scheme {
      name { value: "Office" }
      major_font {
        latin {
          typeface { value: "等线 Light" }
          panose { value: "020F0302020204030204" }
        }
        ea { typeface { value: "" } }
        cs { typeface { value: "" } }
      }
      minor_font {
        latin {
          typeface { value: "等线" }
          panose { value: "020F0502020204030204" }
        }
        ea { typeface { value: "" } }
        cs { typeface { value: "" } }
      }
    }
    fmt_scheme {
      name { value: "Office" }
      fill_style_lst {
        eg_fill_properties {
          solid_fill { eg_color_choice { scheme_clr { val: STSchemeColorVal_phClr } } }
        }
        eg_fill_properties {
          grad_fill {
            gs_lst {
              gs {
                pos { value: 0 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { lum_mod { val { value: 110000 } } }
                  eg_color_transform { sat_mod { val { value: 105000 } } }
                  eg_color_transform { tint { val { value: 67000 } } }
                }
              }
              gs {
                pos { value: 50000 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { lum_mod { val { value: 105000 } } }
                  eg_color_transform { sat_mod { val { value: 103000 } } }
                  eg_color_transform { tint { val { value: 73000 } } }
                }
              }
              gs {
                pos { value: 100000 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { lum_mod { val { value: 105000 } } }
                  eg_color_transform { sat_mod { val { value: 109000 } } }
                  eg_color_transform { tint { val { value: 81000 } } }
                }
              }
            }
            eg_shade_properties {
              lin {
                ang { value: 5400000 }
                scaled { value: false }
              }
            }
            rot_with_shape { value: true }
          }
        }
        eg_fill_properties {
          grad_fill {
            gs_lst {
              gs {
                pos { value: 0 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { sat_mod { val { value: 103000 } } }
                  eg_color_transform { lum_mod { val { value: 102000 } } }
                  eg_color_transform { tint { val { value: 94000 } } }
                }
              }
              gs {
                pos { value: 50000 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { sat_mod { val { value: 110000 } } }
                  eg_color_transform { lum_mod { val { value: 100000 } } }
                  eg_color_transform { shade { val { value: 100000 } } }
                }
              }
              gs {
                pos { value: 100000 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { lum_mod { val { value: 99000 } } }
                  eg_color_transform { sat_mod { val { value: 120000 } } }
                  eg_color_transform { shade { val { value: 78000 } } }
                }
              }
            }
            eg_shade_properties {
              lin {
                ang { value: 5400000 }
                scaled { value: false }
              }
            }
            rot_with_shape { value: true }
          }
        }
      }
      ln_style_lst {
        ln {
          w { value: 6350 }
          eg_line_fill_properties {
            solid_fill { eg_color_choice { scheme_clr { val: STSchemeColorVal_phClr } } }
          }
          eg_line_dash_properties { prst_dash { val: STPresetLineDashVal_solid } }
          eg_line_join_properties { miter { lim { value: 800000 } } }
          cap: STLineCap_flat
          cmpd: STCompoundLine_sng
          algn: STPenAlignment_ctr
        }
        ln {
          w { value: 12700 }
          eg_line_fill_properties {
            solid_fill { eg_color_choice { scheme_clr { val: STSchemeColorVal_phClr } } }
          }
          eg_line_dash_properties { prst_dash { val: STPresetLineDashVal_solid } }
          eg_line_join_properties { miter { lim { value: 800000 } } }
          cap: STLineCap_flat
          cmpd: STCompoundLine_sng
          algn: STPenAlignment_ctr
        }
        ln {
          w { value: 19050 }
          eg_line_fill_properties {
            solid_fill { eg_color_choice { scheme_clr { val: STSchemeColorVal_phClr } } }
          }
          eg_line_dash_properties { prst_dash { val: STPresetLineDashVal_solid } }
          eg_line_join_properties { miter { lim { value: 800000 } } }
          cap: STLineCap_flat
          cmpd: STCompoundLine_sng
          algn: STPenAlignment_ctr
        }
      }
      effect_style_lst {
        effect_style { effect_lst {} }
        effect_style { effect_lst {} }
        effect_style {
          effect_lst {
            outer_shdw {
              blur_rad { value: 57150 }
              dist { value: 19050 }
              dir { value: 5400000 }
              algn: STRectAlignment_ctr
              rot_with_shape { value: false }
              srgb_clr {
                val { value: "000000" }
                eg_color_transform { alpha { val { value: 63000 } } }
              }
            }
          }
        }
      }
      bg_fill_style_lst {
        eg_fill_properties {
          solid_fill { eg_color_choice { scheme_clr { val: STSchemeColorVal_phClr } } }
        }
        eg_fill_properties {
          solid_fill {
            eg_color_choice {
              scheme_clr {
                val: STSchemeColorVal_phClr
                eg_color_transform { tint { val { value: 95000 } } }
                eg_color_transform { sat_mod { val { value: 170000 } } }
              }
            }
          }
        }
        eg_fill_properties {
          grad_fill {
            gs_lst {
              gs {
                pos { value: 0 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { tint { val { value: 93000 } } }
                  eg_color_transform { sat_mod { val { value: 150000 } } }
                  eg_color_transform { shade { val { value: 98000 } } }
                  eg_color_transform { lum_mod { val { value: 102000 } } }
                }
              }
              gs {
                pos { value: 50000 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { tint { val { value: 98000 } } }
                  eg_color_transform { sat_mod { val { value: 130000 } } }
                  eg_color_transform { shade { val { value: 90000 } } }
                  eg_color_transform { lum_mod { val { value: 103000 } } }
                }
              }
              gs {
                pos { value: 100000 }
                scheme_clr {
                  val: STSchemeColorVal_phClr
                  eg_color_transform { shade { val { value: 63000 } } }
                  eg_color_transform { sat_mod { val { value: 120000 } } }
                }
              }
            }
            eg_shade_properties {
              lin {
                ang { value: 5400000 }
                scaled { value: false }
              }
            }
            rot_with_shape { value: true }
          }
        }
      }
    }
  }
  object_defaults {}
  extra_clr_scheme_lst {}
  ext_lst {
    ext {
      uri { value: "{05A4C25C-085E-4340-85A3-A5531E510DB2}" }
      theme_family {
        name { value: "Office Theme" }
        id { value: "{62F939B6-93AF-4DB8-9C6B-D6C7DFDC589F}" }
        vid { value: "{4A3C46E8-61CC-4603-A589-7422A47A8E4A}" }
      }
    }
  }
)pb";

// The supplemental font of each script in the theme's major (headings) and
// minor (body) font, in the order the theme lists them.
struct ScriptFonts {
  // The four-letter tag of the script, such as "Jpan". The same tag goes into the major and the
  // minor entry, which keeps the two lists parallel. No two rows share a tag; the loop does not
  // look for repeats, so a second row for a script would put a second entry for it in both lists.
  const char* script;
  // The typeface for headings. It has to be filled in even where it equals `minor`, as it does in
  // 40 of the 47 rows: the loop copies both without a check, and a null pointer cannot be made
  // into a string.
  const char* major;
  // The typeface for body text. It differs from `major` in seven rows: Jpan, Hans, Arab, Hebr,
  // Thai, Khmr and Viet. Thai, for one, has Angsana New for headings and Cordia New for body text.
  const char* minor;
};
// Row order is the order of the entries in the finished theme, so a row added in the middle shifts
// those after it in both lists. The Hans row names the typefaces that the theme text also gives as
// its latin fonts, 等线 Light and 等线. These are separate literals: a change to one leaves the other
// as it was, so a new base font may need an edit in both places.
constexpr ScriptFonts kScriptFonts[] = {
    {"Jpan", "游ゴシック Light", "游明朝"},
    {"Hang", "맑은 고딕", "맑은 고딕"},
    {"Hans", "等线 Light", "等线"},
    {"Hant", "新細明體", "新細明體"},
    {"Arab", "Times New Roman", "Arial"},
    {"Hebr", "Times New Roman", "Arial"},
    {"Thai", "Angsana New", "Cordia New"},
    {"Ethi", "Nyala", "Nyala"},
    {"Beng", "Vrinda", "Vrinda"},
    {"Gujr", "Shruti", "Shruti"},
    {"Khmr", "MoolBoran", "DaunPenh"},
    {"Knda", "Tunga", "Tunga"},
    {"Guru", "Raavi", "Raavi"},
    {"Cans", "Euphemia", "Euphemia"},
    {"Cher", "Plantagenet Cherokee", "Plantagenet Cherokee"},
    {"Yiii", "Microsoft Yi Baiti", "Microsoft Yi Baiti"},
    {"Tibt", "Microsoft Himalaya", "Microsoft Himalaya"},
    {"Thaa", "MV Boli", "MV Boli"},
    {"Deva", "Mangal", "Mangal"},
    {"Telu", "Gautami", "Gautami"},
    {"Taml", "Latha", "Latha"},
    {"Syrc", "Estrangelo Edessa", "Estrangelo Edessa"},
    {"Orya", "Kalinga", "Kalinga"},
    {"Mlym", "Kartika", "Kartika"},
    {"Laoo", "DokChampa", "DokChampa"},
    {"Sinh", "Iskoola Pota", "Iskoola Pota"},
    {"Mong", "Mongolian Baiti", "Mongolian Baiti"},
    {"Viet", "Times New Roman", "Arial"},
    {"Uigh", "Microsoft Uighur", "Microsoft Uighur"},
    {"Geor", "Sylfaen", "Sylfaen"},
    {"Armn", "Arial", "Arial"},
    {"Bugi", "Leelawadee UI", "Leelawadee UI"},
    {"Bopo", "Microsoft JhengHei", "Microsoft JhengHei"},
    {"Java", "Javanese Text", "Javanese Text"},
    {"Lisu", "Segoe UI", "Segoe UI"},
    {"Mymr", "Myanmar Text", "Myanmar Text"},
    {"Nkoo", "Ebrima", "Ebrima"},
    {"Olck", "Nirmala UI", "Nirmala UI"},
    {"Osma", "Ebrima", "Ebrima"},
    {"Phag", "Phagspa", "Phagspa"},
    {"Syrn", "Estrangelo Edessa", "Estrangelo Edessa"},
    {"Syrj", "Estrangelo Edessa", "Estrangelo Edessa"},
    {"Syre", "Estrangelo Edessa", "Estrangelo Edessa"},
    {"Sora", "Nirmala UI", "Nirmala UI"},
    {"Tale", "Microsoft Tai Le", "Microsoft Tai Le"},
    {"Talu", "Microsoft New Tai Lue", "Microsoft New Tai Lue"},
    {"Tfng", "Ebrima", "Ebrima"},
};

}  // namespace

// Returns the whole theme by value. Nothing is cached: a call parses the text and walks the table
// again, so a caller that needs the theme often does better to keep the result. In return the
// caller may change its message freely without touching what a later call gets.
model::CTOfficeStyleSheet DefaultTheme() {
  // Starts empty and is filled in two steps, the parse and then the loop. Anything set on it
  // before the parse would be lost, because TextFormat's parse clears its output, unlike its
  // merge.
  model::CTOfficeStyleSheet theme;
  // The text is ours; a test makes sure that it parses.
  (void)google::protobuf::TextFormat::ParseFromString(kDefaultTheme, &theme);
  // A reference into `theme`, not a copy, so what the loop adds ends up in the returned message.
  // The mutable accessors hand back the parts that the parse created, with their latin, ea and cs
  // fonts in place, and would create a part that is absent.
  model::CTFontSchemeDmlA& fonts = *theme.mutable_theme_elements()->mutable_font_scheme();
  // One row yields two entries, one for each font, so the 47 rows give 94 in all. The theme text
  // holds no script entries itself; the lists therefore start empty and match the table row for
  // row. An entry written into the text as well would come first and then appear twice.
  for (const ScriptFonts& row : kScriptFonts) {
    // Appends a blank entry to the headings font and keeps a reference to fill it. The later
    // add_font() goes to the other font's list, so it does not disturb this entry.
    model::CTSupplementalFont& major = *fonts.mutable_major_font()->add_font();
    major.mutable_script()->set_value(row.script);
    // For the row {"Jpan", "游ゴシック Light", "游明朝"} this entry becomes Jpan with 游ゴシック Light, and its
    // partner below becomes Jpan with 游明朝.
    major.mutable_typeface()->set_value(row.major);
    // The body font gets its entry in the same pass, which gives the two lists equal length and
    // puts a script at the same index in both.
    model::CTSupplementalFont& minor = *fonts.mutable_minor_font()->add_font();
    minor.mutable_script()->set_value(row.script);
    // Takes the third column. The entry is written even when the typeface is the same as for
    // headings, since the two fonts are separate messages and neither refers to the other.
    minor.mutable_typeface()->set_value(row.minor);
  }
  // The message owns its strings: set_value() copied them from the literals, so the result does
  // not point back into the table.
  return theme;
}

}  // namespace brevane::docs::ooxml
