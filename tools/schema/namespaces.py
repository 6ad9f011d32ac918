"""The XML namespaces that have a schema text, in the order in which the texts are loaded."""

from typing import NamedTuple

WORD, SHEET, SLIDE = "word", "sheet", "slide"

_T = "http://schemas.openxmlformats.org/"
_DML = _T + "drawingml/2006/"
_DOC = _T + "officeDocument/2006/"
_M = "http://schemas.microsoft.com/office/"
_SML = _M + "spreadsheetml/"
_W3C = "http://www.w3.org/"
_URN = "urn:schemas-microsoft-com:"


class Namespace(NamedTuple):
    ns_id: int
    prefix: str  # Also the name of its text.
    uri: str
    package: str  # The .proto file of its messages.
    suffix: str = ""  # Ends each of its type names that another namespace has too.
    family: str = WORD  # What several kinds of document share counts as WORD.


NAMESPACES = tuple(Namespace(*row) for row in (
    (29, "c", _DML + "chart", "dmlchart", "DmlC"),
    (30, "cdr", _DML + "chartDrawing", "dmlchartdrawing", "DmlCdr"),
    (31, "dgm", _DML + "diagram", "dmldiagram", "DmlDgm"),
    (32, "lc", _DML + "lockedCanvas", "dmllockedcanvas"),
    (33, "a", _DML + "main", "dmlmain", "DmlA"),
    (34, "pic", _DML + "picture", "dmlpicture", "DmlPct"),
    (35, "xdr", _DML + "spreadsheetDrawing", "dmlspreadsheetdrawing", "DmlXdr", SHEET),
    (36, "wp", _DML + "wordprocessingDrawing", "dmlwordprocessingdrawing", "DmlWp"),
    (9, "ahyp", _M + "drawing/2018/hyperlinkcolor", "msahyp2018"),
    (10, "ask", _M + "drawing/2018/sketchyshapes", "msask2018", "MsAsk"),
    (7, "asvg", _M + "drawing/2016/SVG/main", "msasvg2016"),
    (0, "c14", _M + "drawing/2007/8/2/chart", "msc2007", "MsC2007"),
    (3, "c15", _M + "drawing/2012/chart", "msc2012"),
    (5, "cx", _M + "drawing/2014/chartex", "mschartex", "MsChartEx"),
    (4, "cs", _M + "drawing/2012/chartStyle", "mscs2012", "MsCs"),
    (2, "a14", _M + "drawing/2010/main", "msdm2010", "MsA14"),
    (6, "a1611", _M + "drawing/2016/11/main", "msa1611"),
    (8, "am3d", _M + "drawing/2017/model3d", "msam3d2017"),
    (1, "dsp", _M + "drawing/2008/diagram", "msdsp2008", "MsDsp"),
    (11, "xm", _M + "excel/2006/main", "msexcel2006", "", SHEET),
    (12, "p14", _M + "powerpoint/2010/main", "msppt2010", "", SLIDE),
    (13, "p15", _M + "powerpoint/2012/main", "msppt2012", "", SLIDE),
    (14, "x14", _SML + "2009/9/main", "mssml2009", "MsSml09", SHEET),
    (15, "x15", _SML + "2010/11/main", "mssml2010", "MsSml10", SHEET),
    (17, "xr", _SML + "2014/revision", "mssml2014r", "", SHEET),
    (16, "x19", _SML + "2014/11/main", "mssml2014", "", SHEET),
    (18, "xr2", _SML + "2015/revision2", "mssml2015r2", "", SHEET),
    (19, "xr10", _SML + "2016/revision10", "mssml2016r10", "", SHEET),
    (20, "xr6", _SML + "2016/revision6", "mssml2016r6", "", SHEET),
    (23, "thm15", _M + "thememl/2012/main", "mstheme2012"),
    (21, "tc2018", _SML + "2018/threadedcomments", "msthreadedcomments2018", "", SHEET),
    (22, "tc2020", _SML + "2020/threadedcomments2", "msthreadedcomments2020", "", SHEET),
    (24, "w14", _M + "word/2010/wordml", "mswml2010", "MsW14"),
    (28, "w15", _M + "word/2012/wordml", "mswml2012", "MsW15"),
    (25, "wpc", _M + "word/2010/wordprocessingCanvas", "mswpc2010", "MsWpc"),
    (26, "wpg", _M + "word/2010/wordprocessingGroup", "mswpg2010", "MsWpg"),
    (27, "wps", _M + "word/2010/wordprocessingShape", "mswps2010", "MsWps"),
    (46, "p", _T + "presentationml/2006/main", "pml", "Pml", SLIDE),
    (38, "ac", _DOC + "characteristics", "sharedcharacteristics"),
    (37, "b", _DOC + "bibliography", "sharedbibliography"),
    (45, "s", _DOC + "sharedTypes", "sharedcommonsimpletypes"),
    (40, "ds", _DOC + "customXml", "sharedcustomxmldataproperties"),
    (47, "sl", _T + "schemaLibrary/2006/main", "sharedcustomxmlschemaproperties", "ShdSl"),
    (39, "op", _DOC + "custom-properties", "sharedcustomproperties", "ShdCP"),
    (42, "ap", _DOC + "extended-properties", "sharedextendedproperties", "ShdEpr"),
    (41, "vt", _DOC + "docPropsVTypes", "sharedvarianttypes", "ShdVt"),
    (43, "m", _DOC + "math", "sharedmath", "ShdM"),
    (44, "r", _DOC + "relationships", "sharedrelationships"),
    (48, "x", _T + "spreadsheetml/2006/main", "sml", "Sml", SHEET),
    (63, "v", _URN + "vml", "vmlmain", "VmlM"),
    (60, "o", _URN + "office:office", "vmlofficedrawing", "VmlO"),
    (61, "pvml", _URN + "office:powerpoint", "vmlpresentationdrawing", "VmlP"),
    (59, "xv", _URN + "office:excel", "vmlspreadsheetdrawing"),
    (62, "w10", _URN + "office:word", "vmlwordprocessingdrawing", "VmlW10"),
    (57, "inkml", _W3C + "2003/InkML", "inkml", "InkML"),
    (55, "mathml", _W3C + "1998/Math/MathML", "mathml", "MathML"),
    (49, "w", _T + "wordprocessingml/2006/main", "wml", "Wml"),
    (58, "xml", _W3C + "XML/1998/namespace", "xml"),
))

BY_PREFIX = {namespace.prefix: namespace for namespace in NAMESPACES}

# Packages that no text describes: the program's own types, and PowerPoint's morph transition.
_TEXTLESS_FAMILIES = {
    "brevanedocumentword": WORD,
    "brevanedocumentcommon": WORD,
    "brevanedocumentdml": WORD,
    "brevanedocumentsheet": SHEET,
    "brevanedocumentslide": SLIDE,
    "msppt201509": SLIDE,
}

FAMILY_OF_PACKAGE = {n.package: n.family for n in NAMESPACES} | _TEXTLESS_FAMILIES
