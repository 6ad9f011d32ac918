"""Where the content of the texts departs from the published schemas.

Names are the published ones, with our prefixes. Stored model files carry the messages made from
the texts: a change here that moves a field needs a line in tables/kept_numbers.txt.
"""

from dialect import UNBOUNDED, Node

OPTIONAL = {"minOccurs": "0"}
MANY = {"minOccurs": "0", "maxOccurs": UNBOUNDED}


def _construct(tag):
    return lambda *children, **attrs: Node(tag, attrs, list(children))


choice, sequence, any_order = _construct("choice"), _construct("sequence"), _construct("all")
complex_type, group, wildcard = _construct("complexType"), _construct("group"), _construct("any")


def element(name, type_name, **attrs):
    return Node("element", {"name": name, "type": type_name, **attrs})


def attribute(name, type_name, **attrs):
    return Node("attribute", {"name": name, "type": type_name, **attrs})


def elements(names):
    """References to published top-level elements."""
    return [Node("element", {"ref": name}) for name in names.split()]


def enumeration(*literals):
    values = [Node("enumeration", {"value": literal}) for literal in literals]
    return Node("simpleType", {}, [Node("restriction", {"base": "xsd:string"}, values)])


# Only these types, and what they refer to, are mirrored.
ROOT_TYPES = {
    "w": "Document GlossaryDocument Comments Footnotes Endnotes HdrFtr Settings WebSettings "
         "FontsList Numbering Styles Recipients",
    "x": "Workbook Worksheet Chartsheet Stylesheet Sst Comments Table CalcChain ExternalLink "
         "pivotTableDefinition PivotCacheDefinition PivotCacheRecords",
    "p": "Presentation PresentationProperties ViewProperties Slide SlideLayout SlideMaster "
         "NotesSlide NotesMaster HandoutMaster CommentList CommentAuthorList TagList",
    "a": "OfficeStyleSheet BaseStylesOverride TableStyleList",
    "c": "ChartSpace",
    "cx": "ChartSpace",
    "cs": "ChartStyle ColorStyle",
    "dgm": "DataModel DiagramDefinition StyleDefinition ColorTransform",
    "dsp": "Drawing",
    "inkml": "Ink",
    "p14": "ContentPartNonVisual FlyThroughTransition GlitterTransition PrismTransition "
           "LeftRightDirectionTransition RevealTransition RippleTransition ShredTransition",
    "p15": "PresetTransition",
    "tc2018": "PersonList ThreadedComments",
    "xdr": "Drawing",
}

# References that the extension schemas make to types under names that ECMA-376 does not have.
TYPE_ALIASES = {"w:BooleanDefaultTrue": "w:CT_OnOff", "mathml:math.type": "mathml:CT_Math"}

_VML_CONTENT = (
    "v:shapetype v:shape v:group v:background v:fill v:formulas v:handles v:imagedata v:path "
    "v:textbox v:shadow v:stroke v:textpath v:arc v:curve v:image v:line v:oval v:polyline "
    "v:rect v:roundrect")
_OFFICE_VML_CONTENT = (
    "o:shapedefaults o:shapelayout o:signatureline o:ink o:diagram o:equationxml o:skew "
    "o:extrusion o:callout o:lock o:OLEObject o:complex o:left o:top o:right o:bottom o:column "
    "o:clippath o:fill")
_SKETCH_KINDS = ("None", "Curved", "Freehand", "Scribble")

# Definitions that no published schema has.
ADDED_DEFINITIONS = {
    "v:EG_VmlContent": group(choice(*elements(_VML_CONTENT))),
    "o:EG_OfficeVmlContent": group(choice(*elements(_OFFICE_VML_CONTENT))),
    "w:EG_SdtPr": group(sequence(
        element("sdtPr", "w:CT_SdtPr"), element("sdtEndPr", "w:CT_SdtEndPr"))),
    "c:CT_BooleanDefaultFalse": complex_type(attribute("val", "xsd:boolean")),
    "cx:ST_Automatic": enumeration("auto"),
    # The published schema leaves autoUpdate unqualified; Office writes and reads cx:autoUpdate.
    "cx:CT_ExternalData": complex_type(
        attribute("r:id", "xsd:string"), attribute("cx:autoUpdate", "xsd:boolean")),
    "mathml:CT_Math": complex_type(sequence(wildcard(**MANY))),
    "ask:CT_Empty": complex_type(),
    "ask:EG_LineSketchType": group(choice(
        *(element("lineSketch" + kind, "ask:CT_Empty") for kind in _SKETCH_KINDS))),
    "ask:CT_LineSketchTypeProperties": complex_type(sequence(
        group(ref="ask:EG_LineSketchType", **OPTIONAL))),
    "ask:CT_LineSketchStyleProperties": complex_type(
        sequence(
            group(ref="a:EG_Geometry"),
            element("type", "ask:CT_LineSketchTypeProperties"),
            element("seed", "xsd:unsignedInt"),
            element("extLst", "a:CT_OfficeArtExtensionList")),
        attribute("sd", "xsd:unsignedInt")),
    "xr:CT_RevisionPtr": complex_type(
        attribute("revIDLastSave", "xsd:integer"),
        attribute("documentId", "xsd:string"),
        attribute("xr6:coauthVersionLast", "xsd:unsignedInt"),
        attribute("xr6:coauthVersionMax", "xsd:unsignedInt"),
        attribute("xr10:uidLastSave", "xsd:string")),
}

# Definitions that are mirrored although nothing above refers to them.
EXTRA_ROOTS = ("w:EG_SdtPr", "w:CT_TrackChangeRange", "x:CT_TableMissing")

# An optional reference to one of these groups loses its bounds, so that the group's members are
# fields of the referring type.
INLINED_WHEN_OPTIONAL = """
    a:EG_Geometry a:EG_FillProperties a:EG_EffectProperties a:EG_TextAutofit a:EG_TextBullet
    a:EG_TextBulletColor a:EG_TextBulletSize a:EG_TextBulletTypeface a:EG_TextUnderlineFill
    a:EG_TextUnderlineLine w:EG_RPrContent w:EG_SectPrContents
""".split()

# Every reference to these groups loses its bounds.
ALWAYS_INLINED = ("w:EG_RPrBase",)

# The repeating choice of these is a set of properties: each at most once, in any order.
PROPERTY_SETS = (
    "w:CT_Drawing", "w:CT_FFData", "w:CT_TrPrBase", "w:EG_RPrBase", "x:CT_Font", "x:EG_RPrElt")

# The order in which the members of these property sets are written where it is not the published
# one: Office writes a font's children so, and validators built on its schema hold to it.
PROPERTY_ORDERS = {
    "x:CT_Font": "b i strike condense extend outline shadow u vertAlign sz color name family charset "
                 "scheme",
}

# The order within these repeating choices matters, so each becomes a group of the given name, and
# so a list of messages that hold one member each.
CHOICE_GROUPS = {
    "a:CT_Path2D": ["EG_Path2D"],
    "c:CT_PlotArea": ["EG_Plot", "EG_Axis"],
    "dsp:CT_GroupShape": ["EG_GroupShape"],
    "p:CT_GroupShape": ["EG_GroupShape"],
    "p:CT_TimeNodeList": ["EG_TimeNodeChoice"],
    "w:CT_RunTrackChange": ["EG_RunTrackChangeContent"],
    "wp:CT_WordprocessingCanvas": ["EG_WordprocessingCanvas"],
    "wp:CT_WordprocessingGroup": ["EG_WordprocessingGroup"],
    "wpc:CT_WordprocessingCanvas": ["EG_WordprocessingCanvas"],
    "wpg:CT_WordprocessingGroup": ["EG_WordprocessingGroup"],
    "x:CT_GroupItems": ["EG_GroupItems"],
    "x:CT_Record": ["EG_Record"],
    "x:CT_RPrElt": ["EG_RPrElt"],
    "x:CT_SharedItems": ["EG_SharedItems"],
    "xdr:CT_GroupShape": ["EG_GrpSpShape"],
}


def _vml(*groups):
    uris = {"v:EG_VmlContent": "v", "o:EG_OfficeVmlContent": "o"}
    references = [group(ref=name) for name in groups]
    return choice(*references, *(wildcard(namespace=uris[name]) for name in groups), **MANY)


def _extension(*members, **bounds):
    return choice(*members, wildcard(), **bounds)


# What stands in place of a type's wildcards (of the compositor that holds them).
WILDCARD_CONTENT = {
    "w:CT_Background": _vml("v:EG_VmlContent", "o:EG_OfficeVmlContent"),
    "w:CT_Object": _vml("v:EG_VmlContent", "o:EG_OfficeVmlContent"),
    "w:CT_Picture": _vml("v:EG_VmlContent", "o:EG_OfficeVmlContent"),
    "w:CT_ShapeDefaults": _vml("o:EG_OfficeVmlContent"),
    "a:CT_GraphicalObjectData": _extension(
        *elements("pic:pic wp:wsp wps:wsp wp:wgp wpg:wgp dgm:relIds c:chart wp:wpc wpc:wpc "
                  "w14:contentPart cx:chart a:tbl p:oleObj"),
        element("am3d:model3d", "am3d:CT_Model3D")),
    "a:CT_OfficeArtExtension": _extension(
        *elements("dsp:dataModelExt a14:imgProps"),
        element("ask:lineSketchStyleProps", "ask:CT_LineSketchStyleProperties"),
        *elements("asvg:svgBlip ahyp:hlinkClr thm15:themeFamily"), **MANY),
    "c:CT_Extension": _extension(*elements(
        "c15:tx c15:numFmt c15:spPr c15:layout c15:dlblFieldTable c15:xForSave "
        "c15:showDataLabelsRange c15:showLeaderLines c15:leaderLines c15:datalabelsRange "
        "c15:fullRef c15:levelRef c15:formulaRef c15:autoCat c15:categoryFilterExceptions "
        "c15:filteredSeriesTitle c15:filteredCategoryTitle"), **MANY),
    "p:CT_Extension": _extension(*elements("p14:sectionLst p15:sldGuideLst p14:media"), **MANY),
    "x:CT_Extension": _extension(*elements(
        "x14:id x14:conditionalFormattings x14:dataValidations x14:table x14:pivotTableDefinition "
        "x14:pivotCacheDefinition")),
}

# (type, member, particles): the particles follow that element or group reference of the type.
INSERTED_PARTICLES = (
    ("c:CT_ChartSpace", "roundedCorners", elements("c14:style")),
    ("w:CT_Settings", "listSeparator", [any_order(*elements(
        "w14:conflictMode w14:docId w14:discardImageEditingData w14:defaultImageDpi "
        "w15:chartTrackingRefBased w15:docId"))]),
    # A paragraph mark keeps no text effects, but they must not hide the revision behind them.
    ("w:CT_ParaRPr", "w:EG_RPrBase", [wildcard(namespace="w14", **MANY)]),
    ("w:CT_SdtPr", "tabIndex", [choice(*elements(
        "w14:entityPicker w14:checkbox w15:repeatingSection w15:repeatingSectionItem "
        "w15:appearance w15:color w15:dataBinding w15:webExtensionLinked "
        "w15:webExtensionCreated"), **MANY)]),
    ("w:EG_RPrContent", "w:EG_RPrBase", [
        group(ref="w14:EG_RPrTextEffects", **OPTIONAL),
        group(ref="w14:EG_RPrOpenType", **OPTIONAL)]),
    ("wpg:CT_WordprocessingGroup", "pic:pic", elements("w14:contentPart")),
    ("x:CT_Workbook", "workbookPr", [element("xr:revisionPtr", "xr:CT_RevisionPtr")]),
)

# (type, member, particle): the particle replaces that element or group reference of the type.
REPLACED_PARTICLES = (
    ("a:CT_InnerShadowEffect", "a:EG_ColorChoice", group(ref="a:EG_ColorChoice", **OPTIONAL)),
    ("c:CT_DLbls", "delete", element("delete", "c:CT_BooleanDefaultFalse")),
    ("w:CT_SectPr", "w:EG_HdrFtrReferences", choice(group(ref="w:EG_HdrFtrReferences"), **MANY)),
    # Real themes hold fewer than the three fill styles asked for; read the ones they hold.
    ("a:CT_FillStyleList", "a:EG_FillProperties",
     group(ref="a:EG_FillProperties", maxOccurs=UNBOUNDED)),
    ("a:CT_BackgroundFillStyleList", "a:EG_FillProperties",
     group(ref="a:EG_FillProperties", maxOccurs=UNBOUNDED)),
)

_PARAGRAPH_IDS = Node("attributeGroup", {"ref": "w14:AG_Parids"})

ADDED_ATTRIBUTES = {
    # PowerPoint marks a sound of its own gallery so; its 2010 schema has the attribute.
    "a:CT_EmbeddedWAVAudioFile": [
        attribute("builtIn", "xsd:boolean", use="optional", default="false")],
    "w:CT_AbstractNum": [attribute("w15:restartNumberingAfterBreak", "xsd:boolean")],
    "w:CT_Object": [attribute("w14:anchorId", "xsd:string")],
    "w:CT_P": [_PARAGRAPH_IDS, attribute("w14:noSpellErr", "xsd:boolean")],
    "w:CT_Picture": [attribute("w14:anchorId", "xsd:string")],
    "w:CT_Row": [_PARAGRAPH_IDS],
    "x:CT_BookView": [attribute("xr2:uid", "xsd:string")],
}

# Literals that the model has beyond the published ones.
ADDED_LITERALS = {"x:ST_CellType": ["d"], "w:ST_NumberFormat": ["task"]}
