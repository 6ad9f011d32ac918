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
        font {
          script { value: "Jpan" }
          typeface { value: "游ゴシック Light" }
        }
        font {
          script { value: "Hang" }
          typeface { value: "맑은 고딕" }
        }
        font {
          script { value: "Hans" }
          typeface { value: "等线 Light" }
        }
        font {
          script { value: "Hant" }
          typeface { value: "新細明體" }
        }
        font {
          script { value: "Arab" }
          typeface { value: "Times New Roman" }
        }
        font {
          script { value: "Hebr" }
          typeface { value: "Times New Roman" }
        }
        font {
          script { value: "Thai" }
          typeface { value: "Angsana New" }
        }
        font {
          script { value: "Ethi" }
          typeface { value: "Nyala" }
        }
        font {
          script { value: "Beng" }
          typeface { value: "Vrinda" }
        }
        font {
          script { value: "Gujr" }
          typeface { value: "Shruti" }
        }
        font {
          script { value: "Khmr" }
          typeface { value: "MoolBoran" }
        }
        font {
          script { value: "Knda" }
          typeface { value: "Tunga" }
        }
        font {
          script { value: "Guru" }
          typeface { value: "Raavi" }
        }
        font {
          script { value: "Cans" }
          typeface { value: "Euphemia" }
        }
        font {
          script { value: "Cher" }
          typeface { value: "Plantagenet Cherokee" }
        }
        font {
          script { value: "Yiii" }
          typeface { value: "Microsoft Yi Baiti" }
        }
        font {
          script { value: "Tibt" }
          typeface { value: "Microsoft Himalaya" }
        }
        font {
          script { value: "Thaa" }
          typeface { value: "MV Boli" }
        }
        font {
          script { value: "Deva" }
          typeface { value: "Mangal" }
        }
        font {
          script { value: "Telu" }
          typeface { value: "Gautami" }
        }
        font {
          script { value: "Taml" }
          typeface { value: "Latha" }
        }
        font {
          script { value: "Syrc" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Orya" }
          typeface { value: "Kalinga" }
        }
        font {
          script { value: "Mlym" }
          typeface { value: "Kartika" }
        }
        font {
          script { value: "Laoo" }
          typeface { value: "DokChampa" }
        }
        font {
          script { value: "Sinh" }
          typeface { value: "Iskoola Pota" }
        }
        font {
          script { value: "Mong" }
          typeface { value: "Mongolian Baiti" }
        }
        font {
          script { value: "Viet" }
          typeface { value: "Times New Roman" }
        }
        font {
          script { value: "Uigh" }
          typeface { value: "Microsoft Uighur" }
        }
        font {
          script { value: "Geor" }
          typeface { value: "Sylfaen" }
        }
        font {
          script { value: "Armn" }
          typeface { value: "Arial" }
        }
        font {
          script { value: "Bugi" }
          typeface { value: "Leelawadee UI" }
        }
        font {
          script { value: "Bopo" }
          typeface { value: "Microsoft JhengHei" }
        }
        font {
          script { value: "Java" }
          typeface { value: "Javanese Text" }
        }
        font {
          script { value: "Lisu" }
          typeface { value: "Segoe UI" }
        }
        font {
          script { value: "Mymr" }
          typeface { value: "Myanmar Text" }
        }
        font {
          script { value: "Nkoo" }
          typeface { value: "Ebrima" }
        }
        font {
          script { value: "Olck" }
          typeface { value: "Nirmala UI" }
        }
        font {
          script { value: "Osma" }
          typeface { value: "Ebrima" }
        }
        font {
          script { value: "Phag" }
          typeface { value: "Phagspa" }
        }
        font {
          script { value: "Syrn" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Syrj" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Syre" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Sora" }
          typeface { value: "Nirmala UI" }
        }
        font {
          script { value: "Tale" }
          typeface { value: "Microsoft Tai Le" }
        }
        font {
          script { value: "Talu" }
          typeface { value: "Microsoft New Tai Lue" }
        }
        font {
          script { value: "Tfng" }
          typeface { value: "Ebrima" }
        }
      }
      minor_font {
        latin {
          typeface { value: "等线" }
          panose { value: "020F0502020204030204" }
        }
        ea { typeface { value: "" } }
        cs { typeface { value: "" } }
        font {
          script { value: "Jpan" }
          typeface { value: "游明朝" }
        }
        font {
          script { value: "Hang" }
          typeface { value: "맑은 고딕" }
        }
        font {
          script { value: "Hans" }
          typeface { value: "等线" }
        }
        font {
          script { value: "Hant" }
          typeface { value: "新細明體" }
        }
        font {
          script { value: "Arab" }
          typeface { value: "Arial" }
        }
        font {
          script { value: "Hebr" }
          typeface { value: "Arial" }
        }
        font {
          script { value: "Thai" }
          typeface { value: "Cordia New" }
        }
        font {
          script { value: "Ethi" }
          typeface { value: "Nyala" }
        }
        font {
          script { value: "Beng" }
          typeface { value: "Vrinda" }
        }
        font {
          script { value: "Gujr" }
          typeface { value: "Shruti" }
        }
        font {
          script { value: "Khmr" }
          typeface { value: "DaunPenh" }
        }
        font {
          script { value: "Knda" }
          typeface { value: "Tunga" }
        }
        font {
          script { value: "Guru" }
          typeface { value: "Raavi" }
        }
        font {
          script { value: "Cans" }
          typeface { value: "Euphemia" }
        }
        font {
          script { value: "Cher" }
          typeface { value: "Plantagenet Cherokee" }
        }
        font {
          script { value: "Yiii" }
          typeface { value: "Microsoft Yi Baiti" }
        }
        font {
          script { value: "Tibt" }
          typeface { value: "Microsoft Himalaya" }
        }
        font {
          script { value: "Thaa" }
          typeface { value: "MV Boli" }
        }
        font {
          script { value: "Deva" }
          typeface { value: "Mangal" }
        }
        font {
          script { value: "Telu" }
          typeface { value: "Gautami" }
        }
        font {
          script { value: "Taml" }
          typeface { value: "Latha" }
        }
        font {
          script { value: "Syrc" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Orya" }
          typeface { value: "Kalinga" }
        }
        font {
          script { value: "Mlym" }
          typeface { value: "Kartika" }
        }
        font {
          script { value: "Laoo" }
          typeface { value: "DokChampa" }
        }
        font {
          script { value: "Sinh" }
          typeface { value: "Iskoola Pota" }
        }
        font {
          script { value: "Mong" }
          typeface { value: "Mongolian Baiti" }
        }
        font {
          script { value: "Viet" }
          typeface { value: "Arial" }
        }
        font {
          script { value: "Uigh" }
          typeface { value: "Microsoft Uighur" }
        }
        font {
          script { value: "Geor" }
          typeface { value: "Sylfaen" }
        }
        font {
          script { value: "Armn" }
          typeface { value: "Arial" }
        }
        font {
          script { value: "Bugi" }
          typeface { value: "Leelawadee UI" }
        }
        font {
          script { value: "Bopo" }
          typeface { value: "Microsoft JhengHei" }
        }
        font {
          script { value: "Java" }
          typeface { value: "Javanese Text" }
        }
        font {
          script { value: "Lisu" }
          typeface { value: "Segoe UI" }
        }
        font {
          script { value: "Mymr" }
          typeface { value: "Myanmar Text" }
        }
        font {
          script { value: "Nkoo" }
          typeface { value: "Ebrima" }
        }
        font {
          script { value: "Olck" }
          typeface { value: "Nirmala UI" }
        }
        font {
          script { value: "Osma" }
          typeface { value: "Ebrima" }
        }
        font {
          script { value: "Phag" }
          typeface { value: "Phagspa" }
        }
        font {
          script { value: "Syrn" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Syrj" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Syre" }
          typeface { value: "Estrangelo Edessa" }
        }
        font {
          script { value: "Sora" }
          typeface { value: "Nirmala UI" }
        }
        font {
          script { value: "Tale" }
          typeface { value: "Microsoft Tai Le" }
        }
        font {
          script { value: "Talu" }
          typeface { value: "Microsoft New Tai Lue" }
        }
        font {
          script { value: "Tfng" }
          typeface { value: "Ebrima" }
        }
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

}  // namespace

model::CTOfficeStyleSheet DefaultTheme() {
  model::CTOfficeStyleSheet theme;
  // The text is ours; a test makes sure that it parses.
  (void)google::protobuf::TextFormat::ParseFromString(kDefaultTheme, &theme);
  return theme;
}

}  // namespace brevane::docs::ooxml
