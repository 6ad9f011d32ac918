"""What a presentation keeps through both roads of the program: each case is a small package of
the kind that real decks hold, sent through the model and in one step, and judged by its XML."""

import base64
import itertools
import json
import pathlib
import posixpath
import re
import shutil
import tempfile
import unittest
import zipfile

import pptx
import program

A, P, R = (f"{{{ns}}}" for ns in (pptx.A, pptx.P, pptx.R))
WAV = b"RIFF\x24\x00\x00\x00WAVEfmt "


def effect(node, shape, node_type, preset="10", sound="", group=0):
    """An entrance effect of `node_type` on `shape` in build group `group`, whose cTn ids start at
    `node`."""
    return (
        f'<p:par><p:cTn id="{node}" presetID="{preset}" presetClass="entr" presetSubtype="0" '
        f'fill="hold" grpId="{group}" nodeType="{node_type}"><p:stCondLst><p:cond delay="0"/>'
        "</p:stCondLst>"
        f'<p:childTnLst><p:set><p:cBhvr><p:cTn id="{node + 1}" dur="1" fill="hold"><p:stCondLst>'
        f'<p:cond delay="0"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid="{shape}"/></p:tgtEl>'
        "<p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr>"
        f'<p:to><p:strVal val="visible"/></p:to></p:set></p:childTnLst>{sound}</p:cTn></p:par>'
    )


def group(node, delay, children, node_type="", conditions=""):
    kind = f' nodeType="{node_type}"' if node_type else ""
    return (f'<p:par><p:cTn id="{node}" fill="hold"{kind}><p:stCondLst><p:cond delay="{delay}"/>'
            f"{conditions}</p:stCondLst><p:childTnLst>{children}</p:childTnLst></p:cTn></p:par>")


SOUND = (
    '<p:subTnLst><p:audio><p:cMediaNode vol="80000"><p:cTn id="9" display="0"><p:stCondLst>'
    '<p:cond delay="0"/></p:stCondLst></p:cTn><p:tgtEl><p:sndTgt r:embed="rIdM1" '
    'name="applause.wav" builtIn="1"/></p:tgtEl></p:cMediaNode></p:audio></p:subTnLst>'
)
SLIDE_TARGET = "<p:tgtEl><p:sldTgt/></p:tgtEl>"
ON_CLICK_3 = '<p:cond evt="onClick" delay="0"><p:tgtEl><p:spTgt spid="3"/></p:tgtEl></p:cond>'

# A main sequence that starts with the slide (its first click group waits for the sequence's
# beginning) with a sound, a second click group, an interactive sequence that a click on shape 3
# starts with its first click group, and the build list of their shapes, as PowerPoint writes
# them.
TIMING = (
    '<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" nodeType="tmRoot">'
    '<p:childTnLst><p:seq concurrent="1" nextAc="seek"><p:cTn id="2" dur="indefinite" '
    'nodeType="mainSeq"><p:childTnLst>'
    + group(3, "indefinite", group(4, "0", effect(5, 2, "withEffect", sound=SOUND)),
            conditions='<p:cond evt="onBegin" delay="0"><p:tn val="2"/></p:cond>')
    + group(10, "indefinite", group(11, "0", effect(12, 3, "clickEffect")))
    + f'</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt="onPrev" delay="0">{SLIDE_TARGET}'
    f'</p:cond></p:prevCondLst><p:nextCondLst><p:cond evt="onNext" delay="0">{SLIDE_TARGET}'
    "</p:cond></p:nextCondLst></p:seq>"
    '<p:seq concurrent="1" nextAc="seek"><p:cTn id="14" restart="whenNotActive" fill="hold" '
    f'evtFilter="cancelBubble" nodeType="interactiveSeq"><p:stCondLst>{ON_CLICK_3}</p:stCondLst>'
    '<p:endSync evt="end" delay="0"><p:rtn val="all"/></p:endSync><p:childTnLst>'
    + group(15, "0", group(16, "0", effect(17, 2, "clickEffect", preset="1", group=1)))
    + f"</p:childTnLst></p:cTn><p:nextCondLst>{ON_CLICK_3}</p:nextCondLst></p:seq>"
    "</p:childTnLst></p:cTn></p:par></p:tnLst><p:bldLst>"
    '<p:bldP spid="2" grpId="0"/><p:bldP spid="2" grpId="1"/><p:bldP spid="3" grpId="0" '
    'animBg="1"/></p:bldLst></p:timing>'
)

# Click groups as PowerPoint writes them: box 2 enters on a click, box 3 after it and box 2 again
# after that, with box 3 once more, each group starting when the one before it ends (each effect
# lasts 1 ms); a second click group brings box 3 in and times its after group from its own start.
CHAINED = (
    '<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" nodeType="tmRoot">'
    '<p:childTnLst><p:seq concurrent="1" nextAc="seek"><p:cTn id="2" dur="indefinite" '
    'nodeType="mainSeq"><p:childTnLst>'
    + group(3, "indefinite", group(4, "0", effect(5, 2, "clickEffect"))
            + group(7, "1", effect(8, 3, "afterEffect"))
            + group(10, "2", effect(11, 2, "afterEffect", group=1)
                    + effect(13, 3, "withEffect", preset="10", group=1)))
    + group(15, "indefinite", group(16, "0", effect(17, 3, "clickEffect", group=2))
            + group(19, "1", effect(20, 2, "afterEffect", group=2)))
    + f'</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt="onPrev" delay="0">{SLIDE_TARGET}'
    f'</p:cond></p:prevCondLst><p:nextCondLst><p:cond evt="onNext" delay="0">{SLIDE_TARGET}'
    "</p:cond></p:nextCondLst></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst><p:bldLst>"
    + "".join(f'<p:bldP spid="{shape}" grpId="{n}"/>' for shape in (2, 3) for n in (0, 1, 2))
    + "</p:bldLst></p:timing>"
)


def timed(node_type, children, own=""):
    """An entrance effect of `node_type` whose behaviours are `children`, with the attributes `own`
    on its common time node."""
    return (f'<p:par><p:cTn presetID="10" presetClass="entr" presetSubtype="0" fill="hold"{own} '
            f'nodeType="{node_type}"><p:stCondLst><p:cond delay="0"/></p:stCondLst><p:childTnLst>'
            f"{children}</p:childTnLst></p:cTn></p:par>")


def shown(shape, delay="0", dur=' dur="1"'):
    """A behaviour that makes `shape` visible after `delay`."""
    return (f'<p:set><p:cBhvr><p:cTn{dur} fill="hold"><p:stCondLst><p:cond delay="{delay}"/>'
            f'</p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid="{shape}"/></p:tgtEl><p:attrNameLst>'
            "<p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr><p:to>"
            '<p:strVal val="visible"/></p:to></p:set>')


def faded(shape, dur="500"):
    """A behaviour that fades `shape` in over `dur`."""
    return (f'<p:animEffect transition="in" filter="fade"><p:cBhvr><p:cTn dur="{dur}"/><p:tgtEl>'
            f'<p:spTgt spid="{shape}"/></p:tgtEl></p:cBhvr></p:animEffect>')


def sequences(main, interactive=""):
    """A timing of a main sequence of the click groups `main`, and of an interactive sequence of
    the click groups `interactive` that a click on shape 3 starts, where there are any."""
    if interactive:
        interactive = (
            '<p:seq concurrent="1" nextAc="seek"><p:cTn restart="whenNotActive" fill="hold" '
            f'evtFilter="cancelBubble" nodeType="interactiveSeq"><p:stCondLst>{ON_CLICK_3}'
            '</p:stCondLst><p:endSync evt="end" delay="0"><p:rtn val="all"/></p:endSync>'
            f"<p:childTnLst>{interactive}</p:childTnLst></p:cTn><p:nextCondLst>{ON_CLICK_3}"
            "</p:nextCondLst></p:seq>")
    return (
        '<p:timing><p:tnLst><p:par><p:cTn dur="indefinite" restart="never" nodeType="tmRoot">'
        '<p:childTnLst><p:seq concurrent="1" nextAc="seek"><p:cTn dur="indefinite" '
        f'nodeType="mainSeq"><p:childTnLst>{main}</p:childTnLst></p:cTn><p:prevCondLst>'
        f'<p:cond evt="onPrev" delay="0">{SLIDE_TARGET}</p:cond></p:prevCondLst><p:nextCondLst>'
        f'<p:cond evt="onNext" delay="0">{SLIDE_TARGET}</p:cond></p:nextCondLst></p:seq>'
        f"{interactive}</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>")



MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
P14 = "http://schemas.microsoft.com/office/powerpoint/2010/main"
PNG = b"\x89PNG\r\n\x1a\na picture"
OLE_PART = ("ppt/embeddings/oleObject1.bin", b"\xd0\xcf\x11\xe0 an OLE payload",
            "application/vnd.openxmlformats-officedocument.oleObject")
# An embedded object as PowerPoint writes it: the frame holds its place and its click action, the
# picture that older readers show holds neither.
OLE_FRAME = (
    '<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="4" name="Object 3" descr="A sheet">'
    '<a:hlinkClick r:id="" action="ppaction://ole?verb=0"/></p:cNvPr><p:cNvGraphicFramePr>'
    '<a:graphicFrameLocks noChangeAspect="1"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr>'
    '<p:xfrm rot="5400000" flipH="1"><a:off x="1000000" y="2000000"/><a:ext cx="3000000" '
    'cy="1500000"/></p:xfrm><a:graphic><a:graphicData '
    'uri="http://schemas.openxmlformats.org/presentationml/2006/ole">'
    f'<mc:AlternateContent xmlns:mc="{MC}"><mc:Choice xmlns:v="urn:schemas-microsoft-com:vml" '
    'Requires="v"><p:oleObj spid="_x0000_s1026" name="Worksheet" r:id="rIdO1" imgW="914400" '
    'imgH="457200" progId="Excel.Sheet.12"><p:embed/></p:oleObj></mc:Choice><mc:Fallback>'
    '<p:oleObj name="Worksheet" r:id="rIdO1" imgW="914400" imgH="457200" progId="Excel.Sheet.12">'
    '<p:embed/><p:pic><p:nvPicPr><p:cNvPr id="0" name=""/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>'
    '<p:blipFill><a:blip r:embed="rIdM1"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>'
    '<p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></a:xfrm><a:prstGeom prst="rect">'
    "<a:avLst/></a:prstGeom></p:spPr></p:pic></p:oleObj></mc:Fallback></mc:AlternateContent>"
    "</a:graphicData></a:graphic></p:graphicFrame>"
)


def legacy_ole_frame(shape_id, spid, x, picture=""):
    """An embedded chart as Office 2007 writes it: no alternative content, and no picture in the
    object, which names the shape of the slide's legacy VML drawing that holds its picture; or,
    as others write it, with its own `picture`."""
    return (
        f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape_id}" name="Chart {shape_id}"/>'
        '<p:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect="1"/></p:cNvGraphicFramePr>'
        f'<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="{x}" y="2000000"/>'
        '<a:ext cx="3000000" cy="2000000"/></p:xfrm><a:graphic><a:graphicData '
        'uri="http://schemas.openxmlformats.org/presentationml/2006/ole">'
        f'<p:oleObj spid="{spid}" name="Chart" r:id="rIdO{shape_id}" imgW="3000000" '
        'imgH="2000000" progId="MSGraph.Chart.8"><p:embed followColorScheme="full"/>'
        f"{picture}</p:oleObj></a:graphicData></a:graphic></p:graphicFrame>")


# The drawing that holds the two objects' pictures, in the other order than the slide's frames,
# the second inside a group.
LEGACY_DRAWING = (
    '<xml xmlns:v="urn:schemas-microsoft-com:vml" '
    'xmlns:o="urn:schemas-microsoft-com:office:office" '
    'xmlns:p="urn:schemas-microsoft-com:office:powerpoint"><o:shapelayout v:ext="edit">'
    '<o:idmap v:ext="edit" data="1"/></o:shapelayout><v:group id="_x0000_s1030">'
    '<v:shape id="_x0000_s1028" type="#_x0000_t75" style="position:absolute"><v:imagedata '
    'o:relid="rIdI2" o:title=""/></v:shape></v:group><v:shape id="_x0000_s1026" '
    'type="#_x0000_t75" style="position:absolute"><v:imagedata o:relid="rIdI1" o:title=""/>'
    "</v:shape></xml>")


C = "http://schemas.openxmlformats.org/drawingml/2006/chart"
# A bar chart whose axis ids Office wrote negative, with the workbook of its data embedded.
CHART = (
    f'<c:chartSpace xmlns:c="{C}" xmlns:a="{pptx.A}" xmlns:r="{pptx.R}"><c:chart><c:plotArea>'
    '<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:ser><c:idx val="0"/>'
    '<c:order val="0"/><c:val><c:numRef><c:f>Sheet1!$B$2:$B$3</c:f><c:numCache><c:ptCount val="2"/>'
    '<c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="1"><c:v>2</c:v></c:pt></c:numCache></c:numRef>'
    '</c:val></c:ser><c:axId val="-2024185240"/><c:axId val="1517036080"/></c:barChart>'
    '<c:catAx><c:axId val="-2024185240"/><c:scaling><c:orientation val="minMax"/></c:scaling>'
    '<c:delete val="0"/><c:axPos val="b"/><c:crossAx val="1517036080"/></c:catAx><c:valAx>'
    '<c:axId val="1517036080"/><c:scaling><c:orientation val="minMax"/></c:scaling>'
    '<c:delete val="0"/><c:axPos val="l"/><c:crossAx val="-2024185240"/></c:valAx></c:plotArea>'
    '</c:chart><c:externalData r:id="rId1"><c:autoUpdate val="0"/></c:externalData></c:chartSpace>'
)
CHART_FRAME = (
    '<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="5" name="Chart 4"/><p:cNvGraphicFramePr/>'
    '<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="4000000" cy="3000000"/>'
    '</p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">'
    f'<c:chart xmlns:c="{C}" r:id="rIdC1"/></a:graphicData></a:graphic></p:graphicFrame>'
)
# A video of the package, which a click plays.
VIDEO = (
    '<p:pic><p:nvPicPr><p:cNvPr id="6" name="movie.mp4"><a:hlinkClick r:id="" '
    'action="ppaction://media"/></p:cNvPr><p:cNvPicPr><a:picLocks noChangeAspect="1"/>'
    '</p:cNvPicPr><p:nvPr><a:videoFile r:link="rIdV1"/><p:extLst><p:ext '
    'uri="{DAA4B4D4-6D71-4841-9C94-3DE7FCFB9230}"><p14:media '
    'xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main" r:embed="rIdV2"/>'
    '</p:ext></p:extLst></p:nvPr></p:nvPicPr><p:blipFill><a:blip r:embed="rIdM1"/><a:stretch>'
    '<a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" '
    'cy="914400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>'
)
# The main sequence of a slide whose first click plays the video of shape 2, as PowerPoint writes
# it, with `effects` after it; the video's own node follows the sequence, starting on `start`.
def media_timing(effects="", start='<p:stCondLst><p:cond delay="indefinite"/></p:stCondLst>'):
    play = (
        '<p:par><p:cTn id="5" presetID="1" presetClass="mediacall" presetSubtype="0" fill="hold" '
        'nodeType="clickEffect"><p:stCondLst><p:cond delay="0"/></p:stCondLst><p:childTnLst>'
        '<p:cmd type="call" cmd="playFrom(0.0)"><p:cBhvr><p:cTn id="6" dur="5000" fill="hold"/>'
        '<p:tgtEl><p:spTgt spid="2"/></p:tgtEl></p:cBhvr></p:cmd></p:childTnLst></p:cTn></p:par>')
    return (
        '<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" '
        'nodeType="tmRoot"><p:childTnLst><p:seq concurrent="1" nextAc="seek"><p:cTn id="2" '
        'dur="indefinite" nodeType="mainSeq"><p:childTnLst>'
        + group(3, "indefinite", group(4, "0", play)) + effects
        + f'</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt="onPrev" delay="0">{SLIDE_TARGET}'
        f'</p:cond></p:prevCondLst><p:nextCondLst><p:cond evt="onNext" delay="0">{SLIDE_TARGET}'
        '</p:cond></p:nextCondLst></p:seq><p:video><p:cMediaNode vol="80000"><p:cTn id="30" '
        f'fill="hold" display="0">{start}</p:cTn>'
        '<p:tgtEl><p:spTgt spid="2"/></p:tgtEl></p:cMediaNode></p:video></p:childTnLst></p:cTn>'
        "</p:par></p:tnLst></p:timing>")


DGM = "http://schemas.openxmlformats.org/drawingml/2006/diagram"
DSP = "http://schemas.microsoft.com/office/drawing/2008/diagram"


def diagram_frame(shape, data, x, parts="rIdNone"):
    """A diagram's frame, whose layout, style and colours are the parts that `parts` followed by
    L, S and C relates, or none for "rIdNone"."""
    kinds = ("", "", "") if parts == "rIdNone" else ("L", "S", "C")
    return (
        f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape}" name="Diagram {shape}"/>'
        '<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm>'
        f'<a:off x="{x}" y="500000"/><a:ext cx="2000000" cy="1000000"/></p:xfrm><a:graphic>'
        f'<a:graphicData uri="{DGM}"><dgm:relIds xmlns:dgm="{DGM}" r:dm="{data}" '
        f'r:lo="{parts}{kinds[0]}" r:qs="{parts}{kinds[1]}" r:cs="{parts}{kinds[2]}"/>'
        "</a:graphicData></a:graphic></p:graphicFrame>"
    )


DOC_POINT = "{00000000-0000-0000-0000-000000000001}"


def diagram_data(drawn):
    """A diagram's data model, whose drawn shapes, when `drawn`, its second extension names."""
    extension = (f'<dgm:extLst><a:ext uri="{{0A1B2C3D-0000-0000-0000-000000000000}}"/>'
                 f'<a:ext uri="http://schemas.microsoft.com/office/drawing/2008/diagram">'
                 f'<dsp:dataModelExt xmlns:dsp="{DSP}" relId="rIdW1" minVer="12.0"/></a:ext>'
                 "</dgm:extLst>") if drawn else ""
    return (f'<dgm:dataModel xmlns:dgm="{DGM}" xmlns:a="{pptx.A}"><dgm:ptLst><dgm:pt '
            'modelId="{00000000-0000-0000-0000-000000000001}" type="doc"/></dgm:ptLst>'
            f"<dgm:cxnLst/>{extension}</dgm:dataModel>")


DIAGRAM_DRAWING = (
    f'<dsp:drawing xmlns:dsp="{DSP}" xmlns:a="{pptx.A}"><dsp:spTree><dsp:nvGrpSpPr>'
    '<dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/><dsp:sp '
    'modelId="{00000000-0000-0000-0000-000000000002}"><dsp:nvSpPr><dsp:cNvPr id="0" name=""/>'
    '<dsp:cNvSpPr/></dsp:nvSpPr><dsp:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="2000000" '
    'cy="1000000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></dsp:spPr>'
    "<dsp:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>Step one</a:t></a:r></a:p></dsp:txBody>"
    "</dsp:sp></dsp:spTree></dsp:drawing>"
)


# A whole diagram on a slide: its data as rIdD1 and drawing as rIdW1, its layout, style and
# colours as rIdDL, rIdDS and rIdDC.
DIAGRAM_RELATIONSHIPS = [
    ("rIdD1", "diagramData", "../diagrams/data1.xml"),
    ("rIdDL", "diagramLayout", "../diagrams/layout1.xml"),
    ("rIdDS", "diagramQuickStyle", "../diagrams/quickStyle1.xml"),
    ("rIdDC", "diagramColors", "../diagrams/colors1.xml"),
    ("rIdW1", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing",
     "../diagrams/drawing1.xml")]


OFFICE_ART = "urn:microsoft.com/office/officeart/2005/8"
LAYOUT, STYLE, COLORS = (f"{OFFICE_ART}/{kind}" for kind in (
    "layout/default", "quickstyle/simple1", "colors/accent1_2"))


def diagram_parts(data):
    kind = "application/vnd.openxmlformats-officedocument.drawingml.diagram"
    return [("ppt/diagrams/data1.xml", data, f"{kind}Data+xml"),
            ("ppt/diagrams/layout1.xml", f'<dgm:layoutDef xmlns:dgm="{DGM}" uniqueId="{LAYOUT}"/>',
             f"{kind}Layout+xml"),
            ("ppt/diagrams/quickStyle1.xml", f'<dgm:styleDef xmlns:dgm="{DGM}" uniqueId="{STYLE}"/>',
             f"{kind}Style+xml"),
            ("ppt/diagrams/colors1.xml", f'<dgm:colorsDef xmlns:dgm="{DGM}" uniqueId="{COLORS}"/>',
             f"{kind}Colors+xml"),
            ("ppt/diagrams/drawing1.xml", DIAGRAM_DRAWING,
             "application/vnd.ms-office.drawingml.diagramDrawing+xml")]


A14 = "http://schemas.microsoft.com/office/drawing/2010/main"
M = "http://schemas.openxmlformats.org/officeDocument/2006/math"


def equation_shape(x, body, fill, text):
    return (
        f'<p:sp><p:nvSpPr><p:cNvPr id="9" name="TextBox 8"/><p:cNvSpPr txBox="1"/><p:nvPr/>'
        f'</p:nvSpPr><p:spPr><a:xfrm><a:off x="{x}" y="1966008"/><a:ext cx="2583656" '
        f'cy="619337"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>{fill}</p:spPr>'
        f"<p:txBody>{body}<a:lstStyle/><a:p>{text}</a:p></p:txBody></p:sp>"
    )


# An equation as PowerPoint writes it: the box that holds the math fits it, without insets or
# wrapping; the shape that stands for it in older readers shows a picture of the math and no text
# settings of its own. Here the stand-in also lies elsewhere.
EQUATION = (
    f'<mc:AlternateContent xmlns:mc="{MC}" xmlns:a14="{A14}"><mc:Choice Requires="a14">'
    + equation_shape(
        4254599, '<a:bodyPr wrap="none" lIns="0" tIns="0" rIns="0" bIns="0" rtlCol="0">'
        "<a:spAutoFit/></a:bodyPr>", "<a:noFill/>",
        f'<a14:m><m:oMathPara xmlns:m="{M}"><m:oMath><m:r><m:t>x+1</m:t></m:r></m:oMath>'
        '</m:oMathPara></a14:m><a:endParaRPr lang="en-US" sz="3600"/>')
    + '</mc:Choice><mc:Fallback xmlns="">'
    + equation_shape(
        1000000, "<a:bodyPr/>", '<a:blipFill><a:blip r:embed="rIdM1"/><a:stretch><a:fillRect/>'
        "</a:stretch></a:blipFill>", '<a:r><a:rPr lang="en-US"><a:noFill/></a:rPr><a:t> </a:t></a:r>')
    + "</mc:Fallback></mc:AlternateContent>"
)

def table_frame(widths, row):
    """A table frame of one row of the given cells, or of no row for None, over a grid of the
    given column widths."""
    grid = "".join(f'<a:gridCol w="{w}"/>' for w in widths)
    row = "" if row is None else f'<a:tr h="370840">{row}</a:tr>'
    return (
        '<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="5" name="T"/><p:cNvGraphicFramePr/>'
        '<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="0" y="0"/><a:ext cx="3000000" '
        'cy="370840"/></p:xfrm><a:graphic><a:graphicData uri="http://schemas.openxmlformats.'
        f'org/drawingml/2006/table"><a:tbl><a:tblGrid>{grid}</a:tblGrid>{row}</a:tbl>'
        "</a:graphicData></a:graphic></p:graphicFrame>")


def graphic_timing(clicks, build):
    """A main sequence of `clicks` on the graphic frame 2, whose build list entry is `build`."""
    return (
        '<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" '
        'nodeType="tmRoot"><p:childTnLst><p:seq concurrent="1" nextAc="seek"><p:cTn id="2" '
        f'dur="indefinite" nodeType="mainSeq"><p:childTnLst>{clicks}</p:childTnLst></p:cTn>'
        f'<p:prevCondLst><p:cond evt="onPrev" delay="0">{SLIDE_TARGET}</p:cond></p:prevCondLst>'
        f'<p:nextCondLst><p:cond evt="onNext" delay="0">{SLIDE_TARGET}</p:cond></p:nextCondLst>'
        "</p:seq></p:childTnLst></p:cTn></p:par></p:tnLst><p:bldLst><p:bldGraphic spid=\"2\" "
        f'grpId="0"><p:bldSub>{build}</p:bldSub></p:bldGraphic></p:bldLst></p:timing>')


def tree(element):
    """An element's tag, attributes and children, without time node ids, the numbers that name
    them (see references) and relationship ids, and with booleans in one form."""
    numbers = ("id", f"{R}embed", "val") if element.tag == f"{P}tn" else ("id", f"{R}embed")
    attributes = {k: {"1": "true", "0": "false"}.get(v, v) for k, v in element.attrib.items()
                  if k not in numbers}
    return (element.tag, sorted(attributes.items()), [tree(e) for e in element])


def references(timing):
    """Where the time node that each condition names stands among the time nodes, in document
    order, or None for a number that names none."""
    places = {node.get("id"): place for place, node in enumerate(timing.iter(f"{P}cTn"))}
    return [places.get(reference.get("val")) for reference in timing.iter(f"{P}tn")]


class SlideFidelityTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def assert_timing_comes_back(self, source, **case):
        """The slide's timing comes back by both roads as `source` has it, but for node numbers."""
        timing = pptx.part(source, "ppt/slides/slide1.xml").find(f"{P}timing")
        expected = (tree(timing), references(timing))
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(**case, road=road):
                found = pptx.part(output, "ppt/slides/slide1.xml").find(f"{P}timing")
                self.assertEqual((tree(found), references(found)), expected)

    def test_the_timing_tree_and_build_list_come_back_as_read_but_for_node_numbers(self):
        filled = pptx.text_box([["b"]], 3).replace(
            "</a:prstGeom>", '</a:prstGeom><a:solidFill><a:srgbClr val="4472C4"/></a:solidFill>')
        slide = pptx.Slide([pptx.text_box([["a"]], 2), filled], TIMING)
        source = pptx.write(self.folder / "in.pptx", [slide], media=[("applause.wav", WAV)])
        expected = tree(pptx.part(source, "ppt/slides/slide1.xml").find(f"{P}timing"))
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                timing = pptx.part(output, "ppt/slides/slide1.xml").find(f"{P}timing")
                self.assertEqual(tree(timing), expected)
                ids = [int(e.get("id")) for e in timing.iter(f"{P}cTn")]
                self.assertEqual(ids, list(range(ids[0], ids[0] + len(ids))))
                main = timing.find(f".//{P}seq/{P}cTn").get("id")
                self.assertEqual(timing.find(f".//{P}tn").get("val"), main)
                sound = timing.find(f".//{P}sndTgt").get(f"{R}embed")
                kind, target, _ = pptx.related(output, "ppt/slides/slide1.xml")[sound]
                self.assertEqual(kind, "audio")

    def test_groups_after_effects_start_when_the_group_before_them_ends(self):
        # Effects of 1 ms, and of 1,500,000 ms, which are whole numbers too.
        long = (CHAINED.replace('dur="1" fill', 'dur="1500000" fill')
                .replace('<p:cond delay="1"/>', '<p:cond delay="1500000"/>')
                .replace('<p:cond delay="2"/>', '<p:cond delay="3000000"/>'))
        for name, timing_xml in (("short", CHAINED), ("long", long)):
            slide = pptx.Slide([pptx.text_box([["a"]], 2), pptx.text_box([["b"]], 3)], timing_xml)
            source = pptx.write(self.folder / "in.pptx", [slide])
            self.assert_timing_comes_back(source, name=name)

    def test_groups_that_start_at_a_time_of_their_own_keep_it(self):
        # Each click group: a first group, then groups whose starts differ from the end of what
        # plays before them, as the effects' times count it.
        fade = timed("clickEffect", shown(2) + faded(2))
        after = timed("afterEffect", shown(3) + faded(3))
        with_after = timed("withEffect", shown(2) + faded(2))
        cases = {
            # The set of an exit ends at 1001, 1 ms after the group that follows it starts.
            "a set that ends late": group(1, "indefinite", group(2, "0", timed(
                "clickEffect", faded(2) + shown(2, delay="1000"))) + group(3, "1000", after)),
            "an effect without end": group(1, "indefinite", group(2, "0", timed(
                "clickEffect", shown(2) + faded(2, "indefinite"))) + group(3, "2000", after)),
            "a behaviour without a length": group(1, "indefinite", group(2, "0", timed(
                "clickEffect", shown(2, dur=""))) + group(3, "0", after)),
            "repeats counted once": group(1, "indefinite", group(2, "0", timed(
                "clickEffect", shown(2) + faded(2), ' repeatCount="3000"'))
                + group(3, "500", after)),
            "a reverse counted once": group(1, "indefinite", group(2, "0", timed(
                "clickEffect", shown(2) + faded(2), ' autoRev="1"')) + group(3, "500", after)),
            "a group inside the effect": group(1, "indefinite", group(2, "0", timed(
                "clickEffect", shown(2) + group(4, "0", faded(2, "2000"))))
                + group(3, "2000", after)),
            # The group after the one that starts late starts when that one ends.
            "a first group and a with effect": group(1, "indefinite", group(2, "250", fade)
                + group(3, "1000", after + with_after) + group(5, "1500", after)),
            "a later click group": group(1, "indefinite", group(2, "0", fade))
                + group(3, "indefinite", group(4, "0", fade) + group(5, "700", after)),
            # A with effect that opens a group starts it from the start of the group before it;
            # the after effect then waits for the end of both.
            "a with effect that opens a group": group(1, "indefinite", group(2, "0", fade)
                + group(3, "250", with_after) + group(4, "750", after)),
            "a with effect that opens a group at once": group(1, "indefinite", group(
                2, "0", fade) + group(3, "0", with_after)),
        }
        triggered = group(1, "0", group(2, "0", fade) + group(3, "1000", after))
        timings = {name: sequences(clicks) for name, clicks in cases.items()}
        timings["a trigger's sequence"] = sequences(group(6, "indefinite", group(7, "0", fade)),
                                                    triggered)
        for name, timing_xml in timings.items():
            slide = pptx.Slide([pptx.text_box([["a"]], 2), pptx.text_box([["b"]], 3)], timing_xml)
            source = pptx.write(self.folder / "in.pptx", [slide])
            self.assert_timing_comes_back(source, name=name)

    def test_an_object_shown_as_its_picture_keeps_the_frames_place_and_click_action(self):
        slide = pptx.Slide([OLE_FRAME], relationships=[
            ("rIdO1", "oleObject", "../embeddings/oleObject1.bin")])
        source = pptx.write(self.folder / "in.pptx", [slide], media=[("a.png", PNG)],
                            parts=[OLE_PART])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                picture = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}pic")
                xfrm = picture.find(f"{P}spPr/{A}xfrm")
                self.assertEqual((xfrm.get("rot"), xfrm.get("flipH")), ("5400000", "true"))
                self.assertEqual(xfrm.find(f"{A}off").attrib, {"x": "1000000", "y": "2000000"})
                self.assertEqual(xfrm.find(f"{A}ext").attrib, {"cx": "3000000", "cy": "1500000"})
                properties = picture.find(f"{P}nvPicPr/{P}cNvPr")
                self.assertEqual((properties.get("name"), properties.get("descr")),
                                 ("Object 3", "A sheet"))
                link = properties.find(f"{A}hlinkClick")
                self.assertEqual(link.attrib, {f"{R}id": "", "action": "ppaction://ole?verb=0"})

    def test_an_object_whose_picture_lies_in_the_legacy_drawing_keeps_it_in_its_place(self):
        vml = "application/vnd.openxmlformats-officedocument.vmlDrawing"
        pictures = {"ppt/media/chart1.png": PNG + b" one", "ppt/media/chart2.png": PNG + b" two"}
        own = ('<p:pic><p:nvPicPr><p:cNvPr id="0" name=""/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>'
               '<p:blipFill><a:blip r:embed="rIdM1"/><a:stretch><a:fillRect/></a:stretch>'
               '</p:blipFill><p:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>'
               "</p:pic>")
        # Each case: the drawing, the picture that the package lacks, whether the slide relates
        # the drawing, the shape id of the second object, and what the warnings name, one each.
        whole = LEGACY_DRAWING.encode()
        cases = {
            "well formed": (whole, None, True, "_x0000_s1028", []),
            "not well formed": (b"<xml><v:shape>", None, True, "_x0000_s1028",
                                ["shape _x0000_s1026", "shape _x0000_s1028"]),
            "a picture that the package lacks": (whole, "ppt/media/chart2.png", True,
                                                 "_x0000_s1028", ["/ppt/media/chart2.png"]),
            "no relationship to the drawing": (whole, None, False, "_x0000_s1028",
                                               ["relates no legacy drawing"] * 2),
            "a shape id that the drawing lacks": (whole, None, True, "_x0000_s1099",
                                                  ["shape _x0000_s1099"]),
        }
        for case, (drawing, missing, related, second, said) in cases.items():
            slide = pptx.Slide(
                [legacy_ole_frame(4, "_x0000_s1026", 1000000),
                 legacy_ole_frame(5, second, 5000000),
                 legacy_ole_frame(6, "", 200000, own),
                 # No picture anywhere, as LibreOffice writes an object it has no picture of.
                 legacy_ole_frame(7, "", 8000000)],
                relationships=[*[(f"rIdO{n}", "oleObject", "../embeddings/oleObject1.bin")
                                 for n in (4, 5, 6, 7)],
                               *[("rIdV1", "vmlDrawing", "../drawings/vmlDrawing1.vml")] * related])
            parts = [OLE_PART, ("ppt/drawings/vmlDrawing1.vml", drawing, vml),
                     ("ppt/drawings/_rels/vmlDrawing1.vml.rels",
                      pptx.rels(("image", "../media/chart1.png"), ("image", "../media/chart2.png"))
                      .replace('Id="rId1"', 'Id="rIdI1"').replace('Id="rId2"', 'Id="rIdI2"'),
                      "application/vnd.openxmlformats-package.relationships+xml"),
                     *[(name, data, "image/png") for name, data in pictures.items()
                       if name != missing]]
            source = pptx.write(self.folder / f"{case}.pptx", [slide], parts=parts,
                                media=[("own.png", PNG + b" own")])
            # A drawing that cannot be read costs its pictures, not the deck; an object without
            # a picture, or whose picture the package lacks, keeps its frame's place as an empty
            # shape.
            expected, empty = {"200000": PNG + b" own"}, {"8000000"}
            if case in ("not well formed", "no relationship to the drawing"):
                empty |= {"1000000", "5000000"}
            else:
                expected["1000000"] = pictures["ppt/media/chart1.png"]
                if said:
                    empty.add("5000000")
                else:
                    expected["5000000"] = pictures["ppt/media/chart2.png"]
            answer = program.respond({
                "doc_type": 4, "cmd_type": program.IMPORT, "out_type": program.BYTES,
                "src_path": source, "dst_path": self.folder / "model.pb",
                "tmp_path": self.folder / "res"})
            self.assertEqual(answer["retCode"], 0, answer)
            warnings = [line for line in answer["retMsg"].splitlines()
                        if "] W/" in line and "OLE object" in line]
            self.assertEqual(len(warnings), len(said), answer["retMsg"])
            for warning, named in zip(warnings, said):
                for words in (named, "/ppt/slides/slide1.xml", "empty shape"):
                    self.assertIn(words, warning)
            if missing:
                self.assertIn("/ppt/drawings/vmlDrawing1.vml", warnings[0])
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(case=case, road=road):
                    links = pptx.related(output, "ppt/slides/slide1.xml")
                    found = {}
                    root = pptx.part(output, "ppt/slides/slide1.xml")
                    places = [shape.find(f"{P}spPr/{A}xfrm/{A}off")
                              for shape in root.iter(f"{P}sp")]
                    self.assertEqual({getattr(off, "attrib", {}).get("x") for off in places}, empty)
                    for picture in root.iter(f"{P}pic"):
                        x = picture.find(f"{P}spPr/{A}xfrm/{A}off").get("x")
                        embed = picture.find(f"{P}blipFill/{A}blip").get(f"{R}embed")
                        target = posixpath.normpath(posixpath.join("ppt/slides", links[embed][1]))
                        with zipfile.ZipFile(output) as archive:
                            found[x] = archive.read(target)
                    self.assertEqual(found, expected)

    def test_a_picture_linked_to_a_file_keeps_its_address(self):
        linked = pptx.picture("rIdM1").replace(
            '<a:blip r:embed="rIdM1"/>', '<a:blip r:embed="rIdM1" r:link="rIdX1"/>')
        address = "file:///C:/Users/me/project-logo.jpg"
        slide = pptx.Slide([linked], relationships=[("rIdX1", "image", address, "External")])
        source = pptx.write(self.folder / "in.pptx", [slide], media=[("a.png", PNG)])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                blip = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{A}blip")
                relations = pptx.related(output, "ppt/slides/slide1.xml")
                self.assertEqual(relations[blip.get(f"{R}link")], ("image", address, True))

    def test_a_link_to_a_place_keeps_its_target_or_the_slide_it_names(self):
        # (relationship, action, expected relationship (type, target, external) or None)
        cases = [
            (("hyperlink", "#_ftn1"), "", ("hyperlink", "#_ftn1", False)),
            (("hyperlink", "other.pptx#3. Results", "External"), "ppaction://hlinkpres?slideindex=3",
             ("hyperlink", "other.pptx#3. Results", True)),
            (("slide", "slide3.xml"), "ppaction://hlinksldjump", "slide 3"),
            (None, "ppaction://customshow?id=0&return=true", None),
            (None, "ppaction://hlinkshowjump?jump=nextslide", None),
        ]
        for relationship, action, expected in cases:
            attributes = f'r:id="{"rIdL1" if relationship else ""}"' + (
                f' action="{action.replace("&", "&amp;")}"' if action else "")
            box = pptx.text_box([["see"]]).replace(
                '<a:rPr lang="en-US"/>', f'<a:rPr lang="en-US"><a:hlinkClick {attributes}/></a:rPr>')
            first = pptx.Slide([box], relationships=[("rIdL1", *relationship)] if relationship else [])
            slides = [first] + [[pptx.text_box([[f"slide {n}"]])] for n in (2, 3)]
            source = pptx.write(self.folder / "in.pptx", slides)
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(action=action, road=road):
                    link = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{A}hlinkClick")
                    self.assertEqual(link.get("action"), action or None)
                    relations = pptx.related(output, "ppt/slides/slide1.xml")
                    if expected is None:
                        self.assertEqual(link.get(f"{R}id"), "")
                        continue
                    found = relations[link.get(f"{R}id")]
                    if expected == "slide 3":
                        target = posixpath.normpath(posixpath.join("ppt/slides", found[1]))
                        self.assertEqual(found[0], "slide")
                        self.assertEqual(pptx.paragraphs(output, target), ["slide 3"])
                    else:
                        self.assertEqual(found, expected)

    def test_a_sound_that_a_click_plays_keeps_its_file_and_its_mark(self):
        for built_in in ("1", None):
            mark = f' builtIn="{built_in}"' if built_in else ""
            box = pptx.text_box([["ring"]]).replace(
                'name="TextBox 2"/>', 'name="TextBox 2"><a:hlinkClick r:id="" '
                f'action="ppaction://noaction"><a:snd r:embed="rIdM1" name="chime.wav"{mark}/>'
                "</a:hlinkClick></p:cNvPr>")
            source = pptx.write(self.folder / "in.pptx", [[box]], media=[("chime.wav", WAV)])
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(built_in=built_in, road=road):
                    sound = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{A}snd")
                    self.assertEqual({"1": "true"}.get(sound.get("builtIn"), sound.get("builtIn")),
                                     {"1": "true"}.get(built_in))
                    kind, target, _ = pptx.related(output, "ppt/slides/slide1.xml")[
                        sound.get(f"{R}embed")]
                    self.assertEqual(kind, "audio")
                    with zipfile.ZipFile(output) as archive:
                        self.assertEqual(archive.read(posixpath.normpath(
                            posixpath.join("ppt/slides", target))), WAV)

    def test_a_sound_whose_file_is_missing_goes_with_what_holds_it(self):
        # Both elements require their relationship: the link keeps its action without the sound,
        # and the effect keeps its entrance without the node that plays the sound.
        box = pptx.text_box([["ring"]], 4).replace(
            'name="TextBox 4"/>', 'name="TextBox 4"><a:hlinkClick r:id="" '
            'action="ppaction://noaction"><a:snd r:embed="rIdS" name="chime.wav"/>'
            "</a:hlinkClick></p:cNvPr>")
        slide = pptx.Slide([pptx.text_box([["a"]], 2), pptx.text_box([["b"]], 3), box],
                           TIMING.replace("rIdM1", "rIdS"),
                           relationships=[("rIdS", "audio", "../media/gone.wav")])
        source = pptx.write(self.folder / "in.pptx", [slide])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                root = pptx.part(output, "ppt/slides/slide1.xml")
                self.assertIsNone(root.find(f".//{A}snd"))
                self.assertIsNone(root.find(f".//{P}sndTgt"))
                self.assertIsNone(root.find(f".//{P}subTnLst"))
                self.assertEqual(root.find(f".//{A}hlinkClick").get("action"),
                                 "ppaction://noaction")
                self.assertEqual(len(root.findall(f".//{P}set")), 3)

    def test_a_grid_wider_than_the_first_row_keeps_the_widths_of_its_columns(self):
        cell = "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p/></a:txBody><a:tcPr/></a:tc>"
        frame = table_frame([1000000, 2000000, 3000000], cell * 2)
        source = pptx.write(self.folder / "in.pptx", [[frame]])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                grid = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{A}tblGrid")
                self.assertEqual([c.get("w") for c in grid], ["1000000", "2000000"])

    def test_a_cell_whose_span_is_below_one_keeps_its_properties(self):
        def cell(attributes, anchor):
            return (f"<a:tc{attributes}><a:txBody><a:bodyPr/><a:lstStyle/><a:p/></a:txBody>"
                    f'<a:tcPr anchor="{anchor}"/></a:tc>')
        frame = table_frame([1000000, 2000000],
                            cell(' gridSpan="0"', "ctr") + cell(' rowSpan="-1"', "b"))
        source = pptx.write(self.folder / "in.pptx", [[frame]])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                cells = pptx.part(output, "ppt/slides/slide1.xml").findall(f".//{A}tc")
                self.assertEqual([c.find(f"{A}tcPr").get("anchor") for c in cells], ["ctr", "b"])

    def test_an_export_without_the_files_of_its_pictures_names_each_once_by_its_url(self):
        # Three slides use one picture and one slide another: two pictures are left out, each
        # named by the URL that the model gives it, which is what a caller can map.
        other = PNG + b" other"
        slides = [[pptx.picture("rIdM1")]] * 3 + [[pptx.picture("rIdM2")]]
        source = pptx.write(self.folder / "in.pptx", slides, media=[("a.png", PNG), ("b.png", other)])
        model = self.folder / "model.pb"
        urls = {"img_uri_pattern": "https://store/img", "att_uri_pattern": "https://store/att"}
        answer = program.respond({"doc_type": 4, "cmd_type": program.IMPORT,
                                  "out_type": program.BYTES, "src_path": source, "dst_path": model,
                                  "tmp_path": self.folder / "copies", **urls})
        self.assertEqual(answer["retCode"], 0, answer)
        answer = program.respond({"doc_type": 4, "cmd_type": program.EXPORT, "src_path": model,
                                  "dst_path": self.folder / "out.pptx"})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertRegex(program.printed(answer),
                         r"2 pictures have no image file and are left out, the first being "
                         r"https://store/img/[0-9A-F]{40}\.png")

    def test_an_extension_left_without_content_is_not_written(self):
        # An extension must hold an element: one whose only child the mapping does not know goes,
        # with the list that it leaves empty, in a shape's properties as in a picture's blip.
        unknown = ('<a:ext uri="{5B4B3C2A-0000-4000-8000-000000000001}"><x:mark '
                   'xmlns:x="urn:example:unknown" v="1"/></a:ext>')
        places = {
            "shape properties": pptx.text_box([["kept"]]).replace(
                "</p:spPr>", f"<a:extLst>{unknown}</a:extLst></p:spPr>"),
            "blip": pptx.picture("rIdM1").replace(
                'r:embed="rIdM1"/>', f'r:embed="rIdM1"><a:extLst>{unknown}</a:extLst></a:blip>'),
        }
        for name, shape in places.items():
            with self.subTest(name):
                folder = self.folder / name
                folder.mkdir()
                source = pptx.write(folder / "in.pptx", [[shape]], media=[("a.png", PNG)])
                for road, output in pptx.round_trips(source, folder).items():
                    root = pptx.part(output, "ppt/slides/slide1.xml")
                    self.assertEqual([(e.tag, e.attrib) for lst in root.iter(f"{A}extLst")
                                      for e in [lst, *lst] if len(e) == 0], [], road)

    def test_a_table_that_the_model_refuses_is_left_out_and_counted_in_the_answers_data(self):
        # The model takes no table of no rows, nor one wider than 2,000 columns: the table and
        # every change to it are left out, and the rest of the slide is kept.
        cell = "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p/></a:txBody><a:tcPr/></a:tc>"
        frame = ("1 add_shape, 1 transform_shape, 1 set_shape_properties, 1 set_table_col_widths, "
                 "1 set_table_row_heights")
        cases = {
            "no rows": (table_frame([1000000], None),
                        f"5 mutations are left out ({frame}), the first: [13002][13002]msg:mutation "
                        "arguments invalid.",
                        "\ncaused by [13002][13002]row_count or col_count is invalid"),
            # Each cell's paragraph is a change of its text, its run and paragraph settings and
            # its body's settings.
            "2,001 columns": (table_frame([1000] * 2001, cell * 2001),
                              f"10010 mutations are left out ({frame}, 2001 "
                              "set_table_cell_properties, 2001 insert_text, 4002 "
                              "set_text_properties, 2001 set_text_body_properties), the first: "
                              "[13072]", "msg:exceed table limit."),
            "nothing refused": (None, None, None),
        }
        resources = {name: self.folder / "res" for name in ("tmp_path", "img_uri_pattern",
                                                            "att_uri_pattern")}
        for name, (table, words, cause) in cases.items():
            shapes = [pptx.text_box([["kept"]])] + ([table] if table else [])
            source = pptx.write(self.folder / "in.pptx", [shapes])
            model, output = self.folder / "model.pb", self.folder / "out.pptx"
            jobs = {
                "import": {"cmd_type": program.IMPORT, "out_type": program.BYTES,
                           "src_path": source, "dst_path": model, **resources},
                "w2w": {"cmd_type": program.W2W, "src_path": source, "dst_path": output,
                        "tmp_path": self.folder / "w2w"},
            }
            for road, flags in jobs.items():
                with self.subTest(name, road=road):
                    answer = program.respond({"doc_type": 4, **flags})
                    self.assertEqual(answer["retCode"], 0, answer)
                    warning = answer.get("data", {}).get("warning")
                    if words is None:
                        self.assertIsNone(warning, answer)
                        self.assertNotIn("ImportWarn-slide", answer["retMsg"])
                        continue
                    self.assertIsNotNone(warning, answer)
                    self.assertTrue(warning.startswith("ImportWarn-slide: " + words), warning)
                    self.assertIn(cause, warning)
                    self.assertIn(warning, program.printed(answer))
            if words is None:
                continue
            exported = self.folder / "exported.pptx"
            self.assertEqual(program.respond(
                {"doc_type": 4, "cmd_type": program.EXPORT, "src_path": model,
                 "dst_path": exported, **resources})["retCode"], 0)
            for road, package in {"model": exported, "w2w": output}.items():
                with self.subTest(name, road=road):
                    root = pptx.part(package, "ppt/slides/slide1.xml")
                    self.assertIsNone(root.find(f".//{P}graphicFrame"))
                    self.assertEqual(pptx.paragraphs(package), ["kept"])

    def test_sections_keep_their_order_and_empty_ones_their_place(self):
        def section(name, *slides):
            listed = "".join(f'<p14:sldId id="{255 + n}"/>' for n in slides)
            return f'<p14:section name="{name}" id="{{{name}}}"><p14:sldIdLst>{listed}</p14:sldIdLst></p14:section>'

        sections = (
            '<p:ext uri="{521415D9-36F7-43E2-AB2F-B90AF26B5E84}"><p14:sectionLst '
            'xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main">'
            + section("Empty first") + section("Intro", 1, 2) + section("Empty middle")
            + section("Body", 3) + section("Empty last") + "</p14:sectionLst></p:ext>"
        )
        slides = [[pptx.text_box([[f"slide {n}"]])] for n in (1, 2, 3)]
        source = pptx.write(self.folder / "in.pptx", slides, presentation_extensions=sections)
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                root = pptx.part(output, "ppt/presentation.xml")
                order = [s.get("id") for s in root.iter(f"{P}sldId")]
                found = [(s.get("name"), [order.index(i.get("id")) + 1 for i in s.iter()
                                          if i.tag.endswith("}sldId")])
                         for s in root.iter("{http://schemas.microsoft.com/office/powerpoint/2010/main}section")]
                self.assertEqual(found, [("Empty first", []), ("Intro", [1, 2]), ("Empty middle", []),
                                         ("Body", [3]), ("Empty last", [])])

    def test_a_part_that_the_import_does_not_read_fails_nothing(self):
        source = pptx.write(self.folder / "in.pptx", [[pptx.text_box([["kept"]])]],
                            parts=[("ppt/customXML/item.xml", b"<root><unclosed></root>",
                                    "application/xml")],
                            presentation_relationships=[("customXml", "customXML/item.xml")])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                self.assertEqual(pptx.paragraphs(output), ["kept"])

    def test_a_custom_xml_part_that_is_not_well_formed_is_left_out_with_a_warning(self):
        # Related from the package, or from a slide or a master, whose custom XML parts are read
        # as ink: custom XML data is left out unread, ink that is not well formed once read.
        items = {
            "data": (b"<root><unclosed></root>", "application/xml",
                     "custom XML part /customXml/item1.xml is left out"),
            "ink": (b'<inkml:ink xmlns:inkml="http://www.w3.org/2003/InkML"><unclosed>'
                    b"</inkml:ink>", "application/inkml+xml",
                    "custom XML part /customXml/item1.xml is not well formed"),
        }
        referrers = {"package": "_rels/.rels", "slide": "ppt/slides/_rels/slide1.xml.rels",
                     "master": "ppt/slideMasters/_rels/slideMaster1.xml.rels"}
        for (referrer, rels), (form, (xml, content_type, warning)) in itertools.product(
                referrers.items(), items.items()):
            item = ("customXml/item1.xml", xml, content_type)
            plain = pptx.write(self.folder / "plain.pptx", [[pptx.text_box([["kept"]])]],
                               parts=[item])
            source = self.folder / "in.pptx"
            with zipfile.ZipFile(plain) as original, zipfile.ZipFile(source, "w") as out:
                for name in original.namelist():
                    data = original.read(name)
                    if name == rels:
                        target = "../" * rels.count("/", 0, rels.index("_rels")) + item[0]
                        data = data.replace(b"</Relationships>", pptx.relationship(
                            "rIdX1", "customXml", target).encode() + b"</Relationships>")
                    out.writestr(name, data)
            with self.subTest(referrer=referrer, item=form):
                answer = program.respond({
                    "doc_type": 4, "cmd_type": program.IMPORT, "out_type": program.BYTES,
                    "src_path": source, "dst_path": self.folder / "model.pb",
                    "tmp_path": self.folder / "res"})
                self.assertEqual(answer["retCode"], 0, answer)
                self.assertIn(warning, answer["retMsg"])
                for road, output in pptx.round_trips(source, self.folder).items():
                    self.assertEqual(pptx.paragraphs(output), ["kept"], road)

    def test_a_deck_that_loses_nothing_logs_no_warning_and_one_that_loses_says_what(self):
        chart_type = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"
        rels_type = "application/vnd.openxmlformats-package.relationships+xml"
        chart_slide = pptx.Slide([CHART_FRAME],
                                 relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
        workbook = "file:///D:\\reports\\sales.xlsx"
        linked = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                  'relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/'
                  'officeDocument/2006/relationships/oleObject" Target="' + workbook
                  + '" TargetMode="External"/></Relationships>')
        plain_chart = CHART.replace('<c:externalData r:id="rId1"><c:autoUpdate val="0"/>'
                                    "</c:externalData>", "")
        empty_field = pptx.text_box([["a"]]).replace(
            "</a:p>", '<a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum">'
            '<a:rPr lang="en-US" b="1"/><a:t></a:t></a:fld><a:r><a:rPr lang="en-US"/><a:t>b</a:t>'
            "</a:r></a:p>")
        # Name: (slide, parts, the words of the one warning or None).
        cases = {
            "a chart without style parts": (
                chart_slide, [("ppt/charts/chart1.xml", plain_chart, chart_type)], None),
            "a field of no text": ([empty_field], [], None),
            "a chart that takes its data from a workbook on a disk": (
                chart_slide, [("ppt/charts/chart1.xml", CHART, chart_type),
                              ("ppt/charts/_rels/chart1.xml.rels", linked, rels_type)],
                f"the chart /ppt/charts/chart1.xml takes its data from the workbook {workbook}, "
                "which is not in the package; the link to it is left out"),
            "a chart whose link to its workbook names no relationship of the chart": (
                chart_slide, [("ppt/charts/chart1.xml", CHART, chart_type)],
                "the chart /ppt/charts/chart1.xml takes its data from a workbook that the package "
                "does not hold; the link to it is left out"),
        }
        for name, (slide, parts, words) in cases.items():
            source = pptx.write(self.folder / "in.pptx", [slide], parts=parts)
            jobs = {
                "import": {"cmd_type": program.IMPORT, "out_type": program.BYTES,
                           "src_path": source, "dst_path": self.folder / "model.pb",
                           "tmp_path": self.folder / "res"},
                "w2w": {"cmd_type": program.W2W, "src_path": source,
                        "dst_path": self.folder / "out.pptx", "tmp_path": self.folder / "w2w"},
            }
            for road, flags in jobs.items():
                with self.subTest(name, road=road):
                    answer = program.respond({"doc_type": 4, **flags})
                    self.assertEqual(answer["retCode"], 0, answer)
                    lines = answer["retMsg"].splitlines()
                    said = [line for line in lines if re.search(r"\] [WE]/[^:]", line)]
                    self.assertEqual(len(said), 1 if words else 0, answer["retMsg"])
                    if words:
                        self.assertIn(words, said[0])
            output = self.folder / "out.pptx"
            with self.subTest(name, kept="w2w"):
                root = pptx.part(output, "ppt/slides/slide1.xml")
                if slide is chart_slide:
                    self.assertIsNotNone(root.find(f".//{{{C}}}chart"))
                    continue
                # The field keeps its place, kind and look, and the text after it stays outside.
                self.assertEqual(pptx.paragraphs(output), ["ab"])
                (field,) = root.iter(f"{A}fld")
                self.assertEqual(field.get("type"), "slidenum")
                self.assertIn(field.find(f"{A}rPr").get("b"), ("1", "true"))
    def test_a_charts_negative_axis_ids_and_workbook_come_back_as_written(self):
        slide = pptx.Slide([CHART_FRAME], relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
        chart_type = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"
        workbook = ("ppt/embeddings/Book1.xlsx", b"PK\x05\x06" + b"\0" * 18, "application/"
                    "vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        source = pptx.write(self.folder / "in.pptx", [slide], parts=[
            ("ppt/charts/chart1.xml", CHART, chart_type), workbook,
            ("ppt/charts/_rels/chart1.xml.rels", pptx.rels(("package", "../embeddings/Book1.xlsx")),
             "application/vnd.openxmlformats-package.relationships+xml")])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                ((name, _),) = [(r[1], r) for r in pptx.related(output, "ppt/slides/slide1.xml").values()
                                if r[0] == "chart"]
                location = posixpath.normpath(posixpath.join("ppt/slides", name))
                chart = pptx.part(output, location)
                ids = [e.get("val") for e in chart.iter() if e.tag in (f"{{{C}}}axId", f"{{{C}}}crossAx")]
                self.assertEqual(ids, ["-2024185240", "1517036080", "-2024185240", "1517036080",
                                       "1517036080", "-2024185240"])
                data = chart.find(f"{{{C}}}externalData")
                self.assertIn(data.get(f"{R}id"), pptx.related(output, location))

    def test_a_charts_link_to_a_workbook_that_the_resources_lack_goes_with_the_workbook(self):
        # The link was written without the r:id that the schema requires.
        slide = pptx.Slide([CHART_FRAME], relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
        workbook = ("ppt/embeddings/Book1.xlsx", b"PK\x05\x06" + b"\0" * 18, "application/"
                    "vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        source = pptx.write(self.folder / "in.pptx", [slide], parts=[
            ("ppt/charts/chart1.xml", CHART,
             "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"), workbook,
            ("ppt/charts/_rels/chart1.xml.rels", pptx.rels(("package", "../embeddings/Book1.xlsx")),
             "application/vnd.openxmlformats-package.relationships+xml")])
        resources = {name: self.folder / "res" for name in ("tmp_path", "img_uri_pattern",
                                                              "att_uri_pattern")}
        model, output = self.folder / "model.pb", self.folder / "out.pptx"
        answer = program.respond({"doc_type": 4, "cmd_type": program.IMPORT,
                                  "out_type": program.BYTES, "src_path": source,
                                  "dst_path": model, **resources})
        self.assertEqual(answer["retCode"], 0, answer)
        [kept] = [path for path in (self.folder / "res").rglob("*.xlsx")]
        kept.unlink()
        answer = program.respond({"doc_type": 4, "cmd_type": program.EXPORT, "src_path": model,
                                  "dst_path": output, **resources})
        self.assertEqual(answer["retCode"], 0, answer)
        self.assertIn(f"file({kept}) not exists", answer["retMsg"])
        [chart] = [posixpath.normpath(posixpath.join("ppt/slides", target))
                   for kind, target, _ in pptx.related(output, "ppt/slides/slide1.xml").values()
                   if kind == "chart"]
        self.assertIsNone(pptx.part(output, chart).find(f"{{{C}}}externalData"))
        self.assertEqual([kind for kind, _, _ in pptx.related(output, chart).values()], [])

    def test_a_charts_theme_override_comes_back_with_its_colours(self):
        # The chart's scheme colours resolve against its override, not against the deck's theme.
        colours = "".join(f'<a:{name}><a:srgbClr val="{value}"/></a:{name}>' for name, value in (
            ("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "44546A"), ("lt2", "E7E6E6"),
            ("accent1", "00B050"), ("accent2", "0070C0"), ("accent3", "A5A5A5"),
            ("accent4", "FFC000"), ("accent5", "5B9BD5"), ("accent6", "70AD47"),
            ("hlink", "0563C1"), ("folHlink", "954F72")))
        override = (f'<a:themeOverride xmlns:a="{pptx.A}"><a:clrScheme name="Green">{colours}'
                    "</a:clrScheme></a:themeOverride>")
        kind = "application/vnd.openxmlformats-officedocument.themeOverride+xml"
        slide = pptx.Slide([CHART_FRAME], relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
        source = pptx.write(self.folder / "in.pptx", [slide], parts=[
            ("ppt/charts/chart1.xml", CHART.replace('<c:externalData r:id="rId1"><c:autoUpdate '
                                                    'val="0"/></c:externalData>', ""),
             "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"),
            ("ppt/theme/themeOverride1.xml", override.encode(), kind),
            ("ppt/charts/_rels/chart1.xml.rels",
             pptx.rels(("themeOverride", "../theme/themeOverride1.xml")),
             "application/vnd.openxmlformats-package.relationships+xml")])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                [chart] = [posixpath.normpath(posixpath.join("ppt/slides", target))
                           for kind_name, target, _ in pptx.related(output, "ppt/slides/slide1.xml")
                           .values() if kind_name == "chart"]
                [target] = [posixpath.normpath(posixpath.join(posixpath.dirname(chart), t))
                            for kind_name, t, _ in pptx.related(output, chart).values()
                            if kind_name == "themeOverride"]
                root = pptx.part(output, target)
                accent = root.find(f"{{{pptx.A}}}clrScheme/{{{pptx.A}}}accent1/{{{pptx.A}}}srgbClr")
                self.assertEqual(accent.get("val"), "00B050")
                with zipfile.ZipFile(output) as archive:
                    types = archive.read("[Content_Types].xml").decode()
                self.assertIn(f'PartName="/{target}" ContentType="{kind}"', types)

    def test_a_slides_own_theme_override_is_left_out_with_a_warning(self):
        # The model keeps a chart's theme override, not a page's: the slide's is named as lost.
        override = (f'<a:themeOverride xmlns:a="{pptx.A}"><a:fontScheme name="Other"><a:majorFont>'
                    '<a:latin typeface="Georgia"/><a:ea typeface=""/><a:cs typeface=""/>'
                    '</a:majorFont><a:minorFont><a:latin typeface="Georgia"/><a:ea typeface=""/>'
                    '<a:cs typeface=""/></a:minorFont></a:fontScheme></a:themeOverride>')
        slide = pptx.Slide([pptx.text_box([["kept"]])], relationships=[
            ("rIdT1", "themeOverride", "../theme/themeOverride1.xml")])
        source = pptx.write(self.folder / "in.pptx", [slide], parts=[
            ("ppt/theme/themeOverride1.xml", override.encode(),
             "application/vnd.openxmlformats-officedocument.themeOverride+xml")])
        answer = program.respond({"doc_type": 4, "cmd_type": program.IMPORT,
                                  "out_type": program.BYTES, "src_path": source,
                                  "dst_path": self.folder / "m.pb",
                                  "tmp_path": self.folder / "tmp"})
        self.assertEqual(answer["retCode"], 0, answer)
        warnings = [line for line in answer["retMsg"].splitlines() if "] W/" in line]
        self.assertTrue(any("/ppt/theme/themeOverride1.xml" in line and "/ppt/slides/slide1.xml"
                            in line for line in warnings), warnings)
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                self.assertEqual(pptx.paragraphs(output), ["kept"])

    def test_a_chart_built_by_series_or_category_keeps_its_build(self):
        # The chart's grid and legend first where the build animates them, then each series or
        # category on a click, as PowerPoint writes them.
        def chart_effect(node, series, category, step):
            return effect(node, 2, "clickEffect", group=0).replace(
                '<p:spTgt spid="2"/>', f'<p:spTgt spid="2"><p:graphicEl><a:chart seriesIdx="{series}" '
                f'categoryIdx="{category}" bldStep="{step}"/></p:graphicEl></p:spTgt>')

        cases = [("series", [(-3, -3, "gridLegend"), (0, -4, "series"), (1, -4, "series")], ""),
                 ("category", [(-4, 0, "category"), (-4, 1, "category")], ' animBg="0"')]
        for build, steps, background in cases:
            clicks = "".join(group(10 * n + 3, "indefinite", group(10 * n + 4, "0", chart_effect(
                10 * n + 5, *step))) for n, step in enumerate(steps))
            timing = graphic_timing(clicks, f'<a:bldChart bld="{build}"{background}/>')
            slide = pptx.Slide([CHART_FRAME.replace('id="5"', 'id="2"')], timing,
                               relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
            source = pptx.write(self.folder / "in.pptx", [slide], parts=[
                ("ppt/charts/chart1.xml", CHART.replace('<c:externalData r:id="rId1"><c:autoUpdate '
                                                        'val="0"/></c:externalData>', ""),
                 "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")])
            self.assert_timing_comes_back(source, build=build)

    def test_a_diagram_built_by_its_elements_keeps_its_build(self):
        # A diagram of two top points, the first with a point of its own below it, built step by
        # step as PowerPoint writes each build: a step is a click effect with the with effects
        # that follow it.
        top, below, second, unplaced = (f"{{00000000-0000-0000-0000-00000000000{n}}}"
                                        for n in (2, 3, 4, 9))
        points = "".join(f'<dgm:pt modelId="{i}"><dgm:t><a:bodyPr/><a:p><a:r><a:t>{i[-2]}</a:t>'
                         "</a:r></a:p></dgm:t></dgm:pt>" for i in (top, below, second))
        connections = "".join(
            f'<dgm:cxn modelId="{{10000000-0000-0000-0000-00000000000{n}}}" srcId="{parent}" '
            f'destId="{child}" srcOrd="{order}" destOrd="0"/>'
            for n, (parent, child, order) in enumerate(
                [(DOC_POINT, second, 1), (DOC_POINT, top, 0), (top, below, 0)]))
        data = diagram_data(True).replace(
            "</dgm:ptLst><dgm:cxnLst/>", f"{points}</dgm:ptLst><dgm:cxnLst>{connections}</dgm:cxnLst>")

        def element_effect(node, element, node_type):
            return effect(node, 2, node_type).replace(
                '<p:spTgt spid="2"/>', f'<p:spTgt spid="2"><p:graphicEl><a:dgm id="{element}"/>'
                "</p:graphicEl></p:spTgt>")

        cases = [("", [[top, below, second]]), (' bld="one"', [[top], [below], [second]]),
                 (' bld="one" rev="1"', [[second], [below], [top]]),
                 (' bld="lvlOne"', [[top], [second], [below]]),
                 (' bld="lvlAtOnce"', [[top, second], [below]]),
                 # An element that the data does not place leaves the order unknown, not the
                 # number of elements in each step.
                 (' bld="lvlAtOnce"', [[unplaced], [top, second]])]
        for build, steps in cases:
            clicks = "".join(group(20 * n + 3, "indefinite", group(20 * n + 4, "0", "".join(
                element_effect(20 * n + 5 + 2 * k, element, "withEffect" if k else "clickEffect")
                for k, element in enumerate(step)))) for n, step in enumerate(steps))
            timing = graphic_timing(clicks, f"<a:bldDgm{build}/>")
            source = pptx.write(self.folder / "in.pptx", [pptx.Slide(
                [diagram_frame(2, "rIdD1", 500000, parts="rIdD")], timing,
                relationships=DIAGRAM_RELATIONSHIPS)], parts=diagram_parts(data))
            self.assert_timing_comes_back(source, build=build)

    def test_a_diagram_keeps_the_name_description_and_placeholder_of_its_frame(self):
        frame = diagram_frame(2, "rIdD1", 500000, parts="rIdD").replace(
            'name="Diagram 2"/>', 'name="Steps" descr="Three steps" hidden="1"/>').replace(
            "<p:nvPr/>", '<p:nvPr><p:ph idx="1"/></p:nvPr>')
        source = pptx.write(self.folder / "in.pptx", [pptx.Slide(
            [frame], relationships=DIAGRAM_RELATIONSHIPS)], parts=diagram_parts(diagram_data(True)))
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                found = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}nvGraphicFramePr")
                self.assertEqual({k: v for k, v in found.find(f"{P}cNvPr").attrib.items() if k != "id"},
                                 {"name": "Steps", "descr": "Three steps", "hidden": "true"})
                self.assertEqual(found.find(f"{P}nvPr/{P}ph").attrib, {"idx": "1"})

    def test_the_fonts_of_a_run_keep_their_pitch_and_family(self):
        # Writers spell the byte of a font's pitch and family without its leading zero.
        fonts = ('<a:latin typeface="Cambria Math" pitchFamily="18" charset="0"/>'
                 '<a:ea typeface="SimSun" pitchFamily="2" charset="-122"/>'
                 '<a:cs typeface="Arial" pitchFamily="034" charset="0"/>'
                 '<a:sym typeface="Wingdings" pitchFamily="0" charset="2"/>')
        box = pptx.text_box([["a"]]).replace('<a:rPr lang="en-US"/>',
                                             f'<a:rPr lang="en-US">{fonts}</a:rPr>')
        source = pptx.write(self.folder / "in.pptx", [[box]])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                run = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{A}r/{A}rPr")
                self.assertEqual({e.tag: int(e.get("pitchFamily")) for e in run},
                                 {f"{A}latin": 18, f"{A}ea": 2, f"{A}cs": 34, f"{A}sym": 0})

    def test_a_table_and_a_chart_keep_the_locks_of_their_frames(self):
        locks = '<p:cNvGraphicFramePr><a:graphicFrameLocks noGrp="1" noMove="1"/></p:cNvGraphicFramePr>'
        table = (
            f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="3" name="Table 2"/>{locks}<p:nvPr/>'
            '</p:nvGraphicFramePr><p:xfrm><a:off x="0" y="3000000"/><a:ext cx="2000000" '
            'cy="400000"/></p:xfrm><a:graphic><a:graphicData '
            'uri="http://schemas.openxmlformats.org/drawingml/2006/table"><a:tbl><a:tblGrid>'
            '<a:gridCol w="2000000"/></a:tblGrid><a:tr h="400000"><a:tc><a:txBody><a:bodyPr/>'
            "<a:p><a:r><a:t>x</a:t></a:r></a:p></a:txBody><a:tcPr/></a:tc></a:tr></a:tbl>"
            "</a:graphicData></a:graphic></p:graphicFrame>")
        slide = pptx.Slide([CHART_FRAME.replace("<p:cNvGraphicFramePr/>", locks), table],
                           relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
        source = pptx.write(self.folder / "in.pptx", [slide], parts=[
            ("ppt/charts/chart1.xml", CHART.replace('<c:externalData r:id="rId1"><c:autoUpdate '
                                                    'val="0"/></c:externalData>', ""),
             "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                frames = pptx.part(output, "ppt/slides/slide1.xml").iter(f"{P}graphicFrame")
                self.assertEqual([tree(f.find(f".//{A}graphicFrameLocks")) for f in frames],
                                 [(f"{A}graphicFrameLocks", [("noGrp", "true"), ("noMove", "true")],
                                   [])] * 2)

    def test_a_picture_keeps_its_crop_lock_and_its_resizing(self):
        settings = ('<p:cNvPicPr preferRelativeResize="0"><a:picLocks noCrop="1" '
                    'noChangeAspect="1"/></p:cNvPicPr>')
        source = pptx.write(self.folder / "in.pptx", [[
            pptx.picture("rIdM1").replace("<p:cNvPicPr/>", settings)]], media=[("a.png", PNG)])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                found = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}cNvPicPr")
                self.assertEqual(tree(found), (f"{P}cNvPicPr", [("preferRelativeResize", "false")], [
                    (f"{A}picLocks", [("noChangeAspect", "true"), ("noCrop", "true")], [])]))

    def test_a_field_keeps_its_type_and_its_paragraph_properties(self):
        field = ('<a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum">'
                 '<a:rPr lang="en-US"/><a:pPr algn="r"/><a:t>1</a:t></a:fld>')
        box = pptx.text_box([["Slide "]]).replace("</a:r></a:p>", f"</a:r>{field}</a:p>")
        source = pptx.write(self.folder / "in.pptx", [[box]])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                found = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{A}fld")
                self.assertEqual(found.get("type"), "slidenum")
                self.assertEqual(found.find(f"{A}pPr").attrib, {"algn": "r"})
                self.assertEqual(found.find(f"{A}t").text, "1")

    def test_the_first_slide_number_and_the_title_slide_footers_come_back(self):
        # Their absence means slides numbered from 1 and footers shown on the title slide.
        cases = [('firstSlideNum="0" showSpecialPlsOnTitleSld="0"', ("0", False)),
                 ('firstSlideNum="5"', ("5", True)), ("", ("1", True))]
        for attributes, expected in cases:
            plain = pptx.write(self.folder / "plain.pptx", [[pptx.text_box([["a"]])]])
            source = pptx.patched(plain, self.folder / "in.pptx", "ppt/presentation.xml",
                                  b"<p:presentation ", f"<p:presentation {attributes} ".encode())
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(attributes=attributes, road=road):
                    root = pptx.part(output, "ppt/presentation.xml")
                    shown = root.get("showSpecialPlsOnTitleSld", "1") in ("1", "true")
                    self.assertEqual((root.get("firstSlideNum", "1"), shown), expected)

    def test_a_layout_keeps_the_name_that_matches_it_to_another_templates(self):
        plain = pptx.write(self.folder / "plain.pptx", [[pptx.text_box([["a"]])]])
        source = pptx.patched(plain, self.folder / "in.pptx", "ppt/slideLayouts/slideLayout1.xml",
                              b' type="blank">', b' matchingName="Blank, wide" type="blank">')
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                layout = pptx.part(output, "ppt/slideLayouts/slideLayout1.xml")
                self.assertEqual(layout.get("matchingName"), "Blank, wide")

    def test_a_video_keeps_its_file_and_its_click_action(self):
        # Its file in the package, or outside it with a copy in the package, which plays the same.
        for link in (("../media/media1.mp4",), ("file:///C:/Videos/movie.mp4", "External")):
            slide = pptx.Slide([VIDEO], relationships=[
                ("rIdV1", "video", *link),
                ("rIdV2", "http://schemas.microsoft.com/office/2007/relationships/media",
                 "../media/media1.mp4")])
            source = pptx.write(self.folder / "in.pptx", [slide], media=[("a.png", PNG)], parts=[
                ("ppt/media/media1.mp4", b"\0\0\0\x18ftypmp42", "video/mp4")])
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(link=link[0], road=road):
                    picture = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}pic")
                    relations = pptx.related(output, "ppt/slides/slide1.xml")
                    media = picture.find(f".//{{{P14}}}media")
                    video = picture.find(f".//{A}videoFile")
                    self.assertEqual(relations[media.get(f"{R}embed")][::2], ("media", False))
                    self.assertEqual(relations[video.get(f"{R}link")][::2], ("video", False))
                    self.assertEqual(picture.find(f".//{A}hlinkClick").attrib,
                                     {f"{R}id": "", "action": "ppaction://media"})

    def test_the_timing_of_a_medium_comes_back_as_read_or_goes_with_it(self):
        # In the package, the slide's timing comes back as read, the medium's own start with it;
        # outside it without a copy, the medium's nodes go with the medium and the other effects
        # stay.
        video = VIDEO.replace('<p:cNvPr id="6"', '<p:cNvPr id="2"')
        without_copy = video.replace(video[video.index("<p:extLst>"):video.index("</p:nvPr>")], "")
        box_effect = group(7, "indefinite", group(8, "0", effect(9, 3, "clickEffect")))
        in_package = [("rIdV1", "video", "../media/media1.mp4"),
                      ("rIdV2", "http://schemas.microsoft.com/office/2007/relationships/media",
                       "../media/media1.mp4")]
        cases = [
            (video, media_timing(), in_package, True),
            (video, media_timing(start='<p:stCondLst><p:cond delay="250"/></p:stCondLst>'),
             in_package, True),
            (video, media_timing(start=""), in_package, True),
            # Numbered out of document order, the medium starts with the play effect's command,
            # ends with its effect and stops with the main sequence.
            (video, media_timing(start=(
                '<p:stCondLst><p:cond delay="indefinite"/><p:cond evt="onBegin" delay="0">'
                '<p:tn val="6"/></p:cond></p:stCondLst><p:endCondLst><p:cond evt="onEnd" '
                'delay="0"><p:tn val="40"/></p:cond><p:cond evt="onEnd" delay="0"><p:tn val="2"/>'
                "</p:cond></p:endCondLst>")).replace('<p:cTn id="5"', '<p:cTn id="40"'),
             in_package, True),
            (without_copy, media_timing(box_effect),
             [("rIdV1", "video", "file:///C:/Media/clip.mp4", "External")], False),
        ]
        for shape, timing, relationships, kept in cases:
            slide = pptx.Slide([shape, pptx.text_box([["after"]], 3)], timing, relationships)
            source = pptx.write(self.folder / "in.pptx", [slide], media=[("a.png", PNG)], parts=[
                ("ppt/media/media1.mp4", b"\0\0\0\x18ftypmp42", "video/mp4")])
            timing = pptx.part(source, "ppt/slides/slide1.xml").find(f"{P}timing")
            expected = (tree(timing), references(timing))
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(kept=kept, road=road):
                    found = pptx.part(output, "ppt/slides/slide1.xml").find(f"{P}timing")
                    if kept:
                        self.assertEqual((tree(found), references(found)), expected)
                        continue
                    self.assertIsNone(found.find(f".//{P}video"))
                    classes = [n.get("presetClass") for n in found.iter(f"{P}cTn")
                               if n.get("presetClass")]
                    self.assertEqual(classes, ["entr"])
                    targets = {t.get("spid") for t in found.iter(f"{P}spTgt")}
                    self.assertEqual(targets, {"3"})

    def test_a_medium_outside_the_package_without_a_copy_leaves_its_poster(self):
        # No file can be carried and no r:link may be empty: the picture stays, the medium goes.
        without_copy = VIDEO.replace(VIDEO[VIDEO.index("<p:extLst>"):VIDEO.index("</p:nvPr>")], "")
        for element in ("videoFile", "audioFile"):
            slide = pptx.Slide([without_copy.replace("videoFile", element)], relationships=[
                ("rIdV1", element[:5], "file:///C:/Media/clip.mp4", "External")])
            source = pptx.write(self.folder / "in.pptx", [slide], media=[("a.png", PNG)])
            for road, output in pptx.round_trips(source, self.folder).items():
                with self.subTest(element=element, road=road):
                    picture = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}pic")
                    relations = pptx.related(output, "ppt/slides/slide1.xml")
                    self.assertIsNone(picture.find(f".//{A}{element}"))
                    self.assertIsNone(picture.find(f".//{{{P14}}}media"))
                    # Its click played the medium, which is gone.
                    self.assertIsNone(picture.find(f".//{A}hlinkClick"))
                    blip = picture.find(f".//{A}blip")
                    self.assertEqual(relations[blip.get(f"{R}embed")][0], "image")

    def test_a_model_whose_medium_has_no_file_exports_its_poster(self):
        # A model saved by an older import names an outside medium by its address, which no file
        # of the package holds: the element that requires the relationship is left out, and so is
        # the click and the effects that played it.
        video = VIDEO.replace('<p:cNvPr id="6"', '<p:cNvPr id="2"')
        slide = pptx.Slide([video], media_timing(), relationships=[
            ("rIdV1", "video", "../media/media1.mp4"),
            ("rIdV2", "http://schemas.microsoft.com/office/2007/relationships/media",
             "../media/media1.mp4")])
        source = pptx.write(self.folder / "in.pptx", [slide], media=[("a.png", PNG)], parts=[
            ("ppt/media/media1.mp4", b"\0\0\0\x18ftypmp42", "video/mp4")])
        resources = {name: self.folder / "res"
                     for name in ("tmp_path", "img_uri_pattern", "att_uri_pattern")}
        model = self.folder / "model.json"
        answer = program.respond({"doc_type": 4, "cmd_type": program.IMPORT,
                                  "out_type": program.JSON, "src_path": source,
                                  "dst_path": model, **resources})
        self.assertEqual(answer["retCode"], 0, answer)
        stored = json.loads(model.read_text())
        for page, data in stored["pages"].items():
            content = base64.b64decode(data)
            # The address takes the place of the resource id, at the same length.
            content = re.sub(rb"pptx:/ppt/media/media1\.mp4/\w{6}",
                             lambda found: b"file:///C:/" + b"x" * (len(found[0]) - 15) + b".mp4",
                             content)
            stored["pages"][page] = base64.b64encode(content).decode()
        model.write_text(json.dumps(stored))
        output = self.folder / "out.pptx"
        answer = program.respond({"doc_type": 4, "cmd_type": program.EXPORT, "src_path": model,
                                  "dst_path": output, **resources})
        self.assertEqual(answer["retCode"], 0, answer)
        picture = pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}pic")
        relations = pptx.related(output, "ppt/slides/slide1.xml")
        for element in (f"{A}videoFile", f"{{{P14}}}media", f"{A}hlinkClick"):
            self.assertIsNone(picture.find(f".//{element}"), element)
        self.assertIsNone(pptx.part(output, "ppt/slides/slide1.xml").find(f".//{P}video"))
        for element in picture.iter():
            for name, value in element.attrib.items():
                if name.startswith(R):
                    self.assertIn(value, relations, element.tag)

    def test_a_picture_that_several_parts_show_is_stored_once(self):
        source = pptx.write(self.folder / "in.pptx", [[pptx.picture("rIdM1")]] * 2,
                            media=[("a.png", PNG)], master=[pptx.picture("rIdM1", 4)],
                            layout=[pptx.picture("rIdM1", 5)])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                with zipfile.ZipFile(output) as archive:
                    stored = [n for n in archive.namelist() if archive.read(n) == PNG]
                self.assertEqual(len(stored), 1, stored)
                for name in ("slides/slide1.xml", "slides/slide2.xml", "slideLayouts/slideLayout1.xml",
                             "slideMasters/slideMaster1.xml"):
                    folder = posixpath.dirname(f"ppt/{name}")
                    targets = [posixpath.normpath(posixpath.join(folder, t))
                               for kind, t, _ in pptx.related(output, f"ppt/{name}").values()
                               if kind == "image"]
                    self.assertEqual(targets, stored, name)

    def test_files_of_one_name_in_different_folders_stay_apart(self):
        other = b"\x89PNG\r\n\x1a\nanother picture"
        workbook = b"PK\x05\x06" + b"\0" * 18
        pictures = pptx.Slide([pptx.picture("rIdM1", 3), pptx.picture("rIdP2", 4)],
                              relationships=[("rIdP2", "image", "../media/photos/a.png")])
        chart = pptx.Slide([CHART_FRAME], relationships=[("rIdC1", "chart", "../charts/chart1.xml")])
        source = pptx.write(self.folder / "in.pptx", [pictures, chart], media=[("a.png", PNG)], parts=[
            ("ppt/media/photos/a.png", other, "image/png"),
            ("ppt/charts/chart1.xml", CHART,
             "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"),
            ("ppt/embeddings/Book1.xlsx", workbook,
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
            ("ppt/charts/_rels/chart1.xml.rels", pptx.rels(("package", "../embeddings/Book1.xlsx")),
             "application/vnd.openxmlformats-package.relationships+xml")])

        def content(package, name, relationship):
            target = pptx.related(package, name)[relationship][1]
            with zipfile.ZipFile(package) as archive:
                return archive.read(posixpath.normpath(posixpath.join(posixpath.dirname(name), target)))

        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                with zipfile.ZipFile(output) as archive:
                    names = archive.namelist()
                self.assertEqual(len(names), len(set(names)))
                blips = pptx.part(output, "ppt/slides/slide1.xml").iter(f"{A}blip")
                self.assertEqual([content(output, "ppt/slides/slide1.xml", b.get(f"{R}embed"))
                                  for b in blips], [PNG, other])
                (frame,) = [t for k, t, _ in pptx.related(output, "ppt/slides/slide2.xml").values()
                            if k == "chart"]
                location = posixpath.normpath(posixpath.join("ppt/slides", frame))
                data = pptx.part(output, location).find(f"{{{C}}}externalData")
                self.assertEqual(content(output, location, data.get(f"{R}id")), workbook)

    def test_a_diagram_keeps_its_drawn_shapes_or_else_its_place(self):
        data_type = "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml"
        slide = pptx.Slide([diagram_frame(7, "rIdD1", 500000), diagram_frame(8, "rIdD2", 4000000)],
                           relationships=[
            ("rIdD1", "diagramData", "../diagrams/data1.xml"),
            ("rIdD2", "diagramData", "../diagrams/data2.xml"),
            ("rIdW1", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing",
             "../diagrams/drawing1.xml")])
        source = pptx.write(self.folder / "in.pptx", [slide], parts=[
            ("ppt/diagrams/data1.xml", diagram_data(True), data_type),
            ("ppt/diagrams/data2.xml", diagram_data(False), data_type),
            ("ppt/diagrams/drawing1.xml", DIAGRAM_DRAWING,
             "application/vnd.ms-office.drawingml.diagramDrawing+xml")])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                self.assertIn("Step one", pptx.paragraphs(output))
                offsets = [e.get("x") for e in pptx.part(output, "ppt/slides/slide1.xml").iter(
                    f"{A}off")]
                self.assertIn("4000000", offsets)


    def test_an_equation_keeps_its_math_and_the_text_settings_and_place_of_its_box(self):
        source = pptx.write(self.folder / "in.pptx", [[EQUATION]], media=[("a.png", PNG)])
        for road, output in pptx.round_trips(source, self.folder).items():
            with self.subTest(road=road):
                alternate = pptx.part(output, "ppt/slides/slide1.xml").find(
                    f".//{{{MC}}}AlternateContent")
                box = alternate.find(f"{{{MC}}}Choice/{P}sp")
                body = box.find(f"{P}txBody/{A}bodyPr")
                self.assertEqual(
                    {k: v for k, v in body.attrib.items() if k != "rtlCol"},
                    {"wrap": "none", "lIns": "0", "tIns": "0", "rIns": "0", "bIns": "0"})
                self.assertIsNotNone(body.find(f"{A}spAutoFit"))
                self.assertEqual([t.text for t in box.iter(f"{{{M}}}t")], ["x+1"])
                stand_in = alternate.find(f"{{{MC}}}Fallback/{P}sp")
                self.assertEqual(stand_in.find(f"{P}txBody/{A}bodyPr").attrib, {})
                self.assertIsNone(stand_in.find(f"{P}txBody/{A}bodyPr/{A}spAutoFit"))
                blip = stand_in.find(f"{P}spPr/{A}blipFill/{A}blip")
                relations = pptx.related(output, "ppt/slides/slide1.xml")
                self.assertEqual(relations[blip.get(f"{R}embed")][0], "image")
                for shape in (box, stand_in):
                    self.assertEqual(shape.find(f"{P}spPr/{A}xfrm/{A}off").attrib,
                                     {"x": "4254599", "y": "1966008"})

if __name__ == "__main__":
    unittest.main()
