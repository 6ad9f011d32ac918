"""The names and annotations of the texts that no rule gives.

A member is written "CTOwner.localName", or "CTOwner.prefix:localName" when it belongs to another
namespace than its owner. Type names here are those of the texts.
"""

# A name that several namespaces define stays without a suffix in the namespace given here.
KEPT_NAMES = {
    "p14": "CTDefaultImageDpi",
    "p15": "CTPresenceInfo",
    "tc2018": "CTPerson",
    "c": "CTChart CTChartSpace CTExternalData CTLegend CTPlotArea CTPrintSettings CTRelId",
    "dgm": "CTDataModel",
    "a": "CTBevel CTCamera CTGradientFillProperties CTGradientStopList CTLightRig "
         "CTLineJoinMiterProperties CTLinearShadeProperties CTPathShadeProperties CTPercentage "
         "CTPositiveFixedPercentage CTPositivePercentage CTPresetLineDashProperties "
         "CTRelativeRect CTSRgbColor CTScene3D CTSchemeColor CTSolidColorFillProperties "
         "CTSphereCoords EGColorChoice EGColorTransform EGFillProperties EGLineDashProperties "
         "EGLineJoinProperties EGShadeProperties",
    "wp": "CTWordprocessingCanvas EGWordprocessingCanvas",
    "ds": "CTDatastoreItem",
    "x": "CTCacheField CTCacheHierarchy CTCalculatedMember CTCfRule CTCfvo CTColorScale "
         "CTConditionalFormat CTConditionalFormats CTConditionalFormatting CTCustomFilter "
         "CTCustomFilters CTDataBar CTDataField CTDataValidation CTDataValidations CTFilter "
         "CTIconFilter CTIconSet CTIgnoredError CTIgnoredErrors CTOleItem CTPivotCacheDefinition "
         "CTPivotField CTPivotFilter CTPivotHierarchy CTPivotTableDefinition CTProtectedRange "
         "CTProtectedRanges CTQueryTable CTRangePr CTSortCondition CTWorkbookPr",
    "w": "CTGuid CTLongHexNumber",
    "o": "CTInk CTOLEObject",
    "v": "CTShadow",
}

# A simple type takes no suffix on account of a namesake in one of these.
JUNIOR_NAMESPACES = ("cx", "w14", "w15", "x14", "x15")

# A field with one of these names takes "_keyword".
KEYWORDS = """
    and auto bool char class default delete double else for if inline int namespace new operator
    protected switch template
""".split()

# Otherwise, of two members with one name, the attribute takes "_attr" if the other is an element,
# and the later one takes "_same" if not.
FIELD_NAMES = {
    "AGId.id": "id_same",
    "CTChartSpace.c14:style": "c14_style",
    "CTGraphicalObjectData.wp:wgp": "wgp_same",
    "CTGraphicalObjectData.wp:wpc": "wpc_same",
    "CTGraphicalObjectData.wp:wsp": "wsp_same",
    "CTImageData.o:href": "href_same",
    "CTRShdM.t": "t_m",
    "CTSdtPr.w15:dataBinding": "data_binding_same",
    "CTSlideIdListEntry.id": "id_same",
    "CTSlideLayoutIdListEntry.id": "id_same",
    "CTSlideMasterIdListEntry.id": "id_same",
    "EGOMathMathElements.r": "r_m",
    "EGOfficeVmlContent.fill": "ofill",
}

MAP_KEYS = {
    "CTAbstractNum.lvl": "ilvl",
    "CTAutoCaptions.autoCaption": "name",
    "CTCaptions.caption": "name",
    "CTCompat.compatSetting": "name",
    "CTDivs.div": "id",
    "CTDocVars.docVar": "name",
    "CTEdnDocProps.endnote": "id",
    "CTFontsList.font": "name",
    "CTFtnDocProps.footnote": "id",
    "CTLatentStyles.lsdException": "name",
    "CTNum.lvlOverride": "ilvl",
    "CTNumbering.abstractNum": "abstractNumId",
    "CTNumbering.num": "numId",
    "CTNumbering.numPicBullet": "numPicBulletId",
    "CTSettings.activeWritingStyle": "vendorID",
    "CTSettings.smartTagType": "url",
    "CTStyleWml.tblStylePr": "type",
    "CTStyles.style": "styleId",
    "EGHdrFtrReferences.footerReference": "type",
    "EGHdrFtrReferences.headerReference": "type",
}

# The key that a map entry takes when its own is missing or not one the schema lists. Word reads a
# header or footer reference of another type ("odd" in real files) as the default one, and a level
# without a number as level 0. The fallback is also the value of the key's own attribute: a level
# without a number comes back with w:ilvl 0, which the schema requires, where leaving it unset
# would write a level that no reader can place, and a reference of no type the schema lists comes
# back as the default one that Word shows.
KEY_FALLBACKS = {
    "CTAbstractNum.lvl": "0",
    "CTNum.lvlOverride": "0",
    "EGHdrFtrReferences.footerReference": "default",
    "EGHdrFtrReferences.headerReference": "default",
}

# The values that an attribute left out stands for. The data labels' delete, of a type of its own,
# is a chart flag as the schema has it: its element without val says true, as it does to every
# other reader, and labels written <c:delete/> are deleted.
DEFAULT_VALUES = {
    "CTBooleanDefaultFalse.val": "true",
    "CTBooleanDmlC.val": "true",
    "CTOnOffWml.val": "true",
    "CTUnderlineProperty.val": "single",
}

# Each convType, and the types whose every use takes it. Besides, a numeric attribute named "id"
# takes STIdString.
_CONVERTED_TYPES = {
    "STIdString": "STDrawingElementId STModelId",
    # WordprocessingML's and Office Math's on/off values: one rule, once white space is collapsed.
    "STOnOff": "STOnOff",
    "STEmptyCTBoolean":
        "CTAlphaCeilingEffect CTAlphaFloorEffect CTAnchorLock CTComplementTransform "
        "CTEmptyElement CTEmptyPml CTEmptyVmlP CTEmptyWml CTGammaTransform CTGrayscaleEffect "
        "CTGrayscaleTransform CTGroupFillProperties CTInverseGammaTransform CTInverseTransform "
        "CTLineJoinBevel CTLineJoinRound CTNoFillProperties CTPath2DClose CTTableMissing "
        "CTTextBulletColorFollowText CTTextBulletSizeFollowText CTTextBulletTypefaceFollowText "
        "CTTextNoAutofit CTTextNoBullet CTTextShapeAutofit CTTextUnderlineFillFollowText "
        "CTTextUnderlineLineFollowText CTWrapNone",
    "CTTwipsMeasurePrecise":
        "CTHpsMeasure CTSignedHpsMeasure CTSignedTwipsMeasure CTTwipsMeasureWml "
        "CTTwipsMeasureShdM",
    "STTwipsMeasurePrecise":
        "STTwipsMeasure STSignedTwipsMeasure STHpsMeasure STSignedHpsMeasure STTextPoint "
        "STMeasurementOrPercent",
    "STCoordinatePrecise": "STCoordinate STCoordinate32",
    "STPercentageDecimal": "STPercentageDmlA",
    "STFixedPercentageDecimal": "STFixedPercentageDmlA",
    "STPositivePercentageDecimal": "STPositivePercentageDmlA",
    "STPositiveFixedPercentageDecimal": "STPositiveFixedPercentageDmlA",
    "STUnqualifiedPercentage": "STDecimalNumberOrPercent",
    "STInteger": "STThickness STPrSetCustVal",
    "STString": "STParameterVal STFunctionValue",
    "CTAdjAngle": "STAdjAngle",
    "CTAdjCoordinate": "STAdjCoordinate",
    "STBooleanProperty": "CTBooleanProperty",
    "STIntProperty": "CTIntProperty",
    "STFontName": "CTFontName",
    "STFontSize": "CTFontSize",
    "STUnderlineValues": "CTUnderlineProperty",
    "STVerticalAlignRun": "CTVerticalAlignFontProperty",
    "STDataValidationTypeExt": "STDataValidationType",
    "STDataValidationOperatorExt": "STDataValidationOperator",
    "STTextSpacingPercent": "STTextSpacingPercentOrPercentString",
    "STTextFontScalePercent": "STTextFontScalePercentOrPercentString",
    "STTextScaleDecimal": "STTextScale",
    "STHPercentUShort": "STHPercent",
    "STDepthPercentUShort": "STDepthPercent",
    "STGapAmountUShort": "STGapAmount",
    "STOverlapByte": "STOverlap",
    "STBubbleScaleUInt": "STBubbleScale",
    "STHoleSizeUByte": "STHoleSize",
    "STSecondPieSizeUShort": "STSecondPieSize",
    "STLblOffsetUShort": "STLblOffset",
}
CONVERSION_OF_TYPE = {t: conv for conv, types in _CONVERTED_TYPES.items() for t in types.split()}

# Members whose convType is not that of their type. None is no conversion.
CONVERSION_OF_MEMBER = {
    "CTAbstractNum.abstractNumId": "STIdString",
    # DrawingML's on/off values keep the plain boolean reading of the other document kinds.
    "CTBooleanDmlA.val": None,
    "CTLvlWml.lvlPicBulletId": "CTIdString",
    "CTNum.abstractNumId": "CTIdString",
    "CTNum.numId": "STIdString",
    "CTNumPicBullet.numPicBulletId": "STIdString",
    "CTNumPr.numId": "CTIdString",
    "CTNumbering.numIdMacAtCleanup": "CTIdString",
    "CTSdtPr.id": "CTIdString",
    "CTSdtPr.w14:entityPicker": None,
    "CTSdtPr.w15:repeatingSectionItem": None,
}

# Unions and lists that hold an enumeration among other things. They keep their name in the texts
# and are stored as text.
TEXT_UNIONS = """
    STBrushPropertyName STBrushPropertyValue STChannelName STChannelPropertyName
    STColorStyleMethod STDefault STDoubleOrAutomatic STGapWidthRatio STHexColor STStyleColorVal
    STStyleEntryModifierList STStyleReferenceModifierList STTLTime STTLTimeAnimateValueTime
    STUnits STValueAxisUnit
""".split()

# Value names of the literals that cannot stand in an identifier or that the model names otherwise.
# Of the others, "a/b" is named A_PER_B and "1,2" is named 1_2.
VALUE_NAMES = {
    "STBreakBinSub": {"--": "MINUS_MINUS", "-+": "MINUS_PLUS", "+-": "PLUS_MINUS"},
    "STCellType": {"b": "bool", "n": "number", "e": "error", "s": "string", "str": "formula",
                   "inlineStr": "richString", "d": "date"},
    "STFillMethod": {"linear sigma": "linearSigma"},
    "STOrientationInkML": {"+ve": "POSITIVE_VE", "-ve": "NEGATIVE_VE"},
    "STScript": {"double-struck": "doubleStruck", "sans-serif": "sansSerif"},
    "STStandardUnits": {"%": "PERCENT", "mm/rad": "MM_PER_RAG"},
}

# Enums that are written out whole in tables/own_types.txt.
HAND_WRITTEN_ENUMS = ("STTrueFalseBlank",)
