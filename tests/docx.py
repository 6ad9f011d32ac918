"""Small word packages, written with Python's own ZIP module for the tests of this folder."""

import posixpath
import zipfile
from typing import NamedTuple

OPENXML = "http://schemas.openxmlformats.org"
MAIN = f"{OPENXML}/wordprocessingml/2006/main"
RELATIONSHIPS = f"{OPENXML}/officeDocument/2006/relationships"
DRAWING = f"{OPENXML}/drawingml/2006"
PICTURE_BYTES = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360000002000100e221bc330000000049454e44ae426082"
)

CONTENT_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml"
W14 = "http://schemas.microsoft.com/office/word/2010/wordml"
W15 = "http://schemas.microsoft.com/office/word/2012/wordml"


def content_types(parts):
    overrides = "".join(
        f'<Override PartName="/word/{p.name}" ContentType="{p.content_type}"/>'
        if p.content_type.startswith("application/") else
        f'<Override PartName="/word/{p.name}" ContentType="{CONTENT_TYPE}.{p.content_type}"/>'
        for p in parts
    )
    return f"""<Types xmlns="{OPENXML}/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Default Extension="png" ContentType="image/png"/>
  <Default Extension="svg" ContentType="image/svg+xml"/>
  <Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.oleObject"/>
  <Default Extension="wdp" ContentType="image/vnd.ms-photo"/>
  <Default Extension="xlsb" ContentType="application/vnd.ms-excel.sheet.binary.macroEnabled.12"/>
  <Default Extension="odttf" ContentType="application/vnd.openxmlformats-officedocument.obfuscatedFont"/>
  <Override PartName="/word/document.xml" ContentType="{CONTENT_TYPE}.document.main+xml"/>
  {overrides}
</Types>"""


ROOT_RELATIONSHIPS = f"""<Relationships xmlns="{OPENXML}/package/2006/relationships">
  <Relationship Id="rId1" Target="word/document.xml"
    Type="{RELATIONSHIPS}/officeDocument"/>
</Relationships>"""

VML = "urn:schemas-microsoft-com:vml"
WORD_GROUP = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"


def _picture(rid):
    return (f'<pic:pic xmlns:pic="{DRAWING}/picture"><pic:nvPicPr><pic:cNvPr id="1" name="p.png"/>'
            f'<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="{rid}"/></pic:blipFill>'
            '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="9525" cy="9525"/></a:xfrm>'
            '<a:prstGeom prst="rect"/></pic:spPr></pic:pic>')


def drawing(uri, graphic):
    """A run holding a drawing that stands in the line, of the `graphic` of the kind `uri`."""
    return (f'<w:r><w:drawing><wp:inline xmlns:wp="{DRAWING}/wordprocessingDrawing">'
            '<wp:extent cx="9525" cy="9525"/><wp:docPr id="1" name="Picture 1"/>'
            f'<a:graphic xmlns:a="{DRAWING}/main"><a:graphicData uri="{uri}">{graphic}'
            '</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>')


def inline_picture(rid):
    """A run holding a DrawingML picture of the image related by `rid`."""
    return drawing(f"{DRAWING}/picture", _picture(rid))


INLINE_PICTURE = inline_picture("rId7")  # the image of write(picture=True)


def grouped_picture(rid):
    """A run holding a group of shapes with one picture in it."""
    return drawing(WORD_GROUP, f'<wpg:wgp xmlns:wpg="{WORD_GROUP}"><wpg:cNvGrpSpPr/>'
                    f'<wpg:grpSpPr/>{_picture(rid)}</wpg:wgp>')


WORD_SHAPE = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"


def text_box_shape(text, shape_id=None):
    """A DrawingML shape whose text box holds `text`, with its own id if `shape_id` is given."""
    own = f'<wps:cNvPr id="{shape_id}" name="Box {shape_id}"/>' if shape_id is not None else ""
    return (f'<wps:wsp xmlns:wps="{WORD_SHAPE}">{own}<wps:cNvSpPr txBox="1"/><wps:spPr>'
            '<a:prstGeom prst="rect"/></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r>'
            f"<w:t>{text}</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>")


def text_box(text):
    """A run holding a DrawingML shape standing alone, whose text box holds `text`."""
    return drawing(WORD_SHAPE, text_box_shape(text))


def anchored(run):
    """The drawing of `run` anchored to its paragraph instead of standing in the line."""
    inline = f'<wp:inline xmlns:wp="{DRAWING}/wordprocessingDrawing">'
    return (run.replace(inline, f'<wp:anchor xmlns:wp="{DRAWING}/wordprocessingDrawing" '
                        'simplePos="0" relativeHeight="1" behindDoc="0" locked="0" '
                        'layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
                        '<wp:positionH relativeFrom="margin"><wp:align>center</wp:align>'
                        '</wp:positionH><wp:positionV relativeFrom="page"><wp:posOffset>0'
                        '</wp:posOffset></wp:positionV>')
            .replace('<wp:docPr ', '<wp:wrapSquare wrapText="bothSides"/><wp:docPr ')
            .replace("</wp:inline>", "</wp:anchor>"))


def group(*shapes):
    """A run holding a group of the DrawingML `shapes`."""
    return drawing(WORD_GROUP, f'<wpg:wgp xmlns:wpg="{WORD_GROUP}"><wpg:cNvGrpSpPr/>'
                    f'<wpg:grpSpPr/>{"".join(shapes)}</wpg:wgp>')


WORD_CANVAS = "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"
MARKUP_COMPATIBILITY = "http://schemas.openxmlformats.org/markup-compatibility/2006"


def alternatives(run, prefix, uri, fallback):
    """The drawing of `run` (a run holding a w:drawing) as the choice that requires `uri` under
    `prefix`, beside the markup `fallback`."""
    drawing = run.removeprefix("<w:r>").removesuffix("</w:r>")
    return (f'<w:r><mc:AlternateContent xmlns:mc="{MARKUP_COMPATIBILITY}">'
            f'<mc:Choice Requires="{prefix}" xmlns:{prefix}="{uri}">{drawing}</mc:Choice>'
            f"<mc:Fallback>{fallback}</mc:Fallback></mc:AlternateContent></w:r>")


def canvas(*shapes):
    """A run holding a canvas of the DrawingML `shapes`."""
    return drawing(WORD_CANVAS, f'<wpc:wpc xmlns:wpc="{WORD_CANVAS}"><wpc:bg/><wpc:whole/>'
                    f'{"".join(shapes)}</wpc:wpc>')


def vml_text_box(text):
    """A w:pict of a VML shape whose text box holds `text`, as Word writes a text box for readers
    that do not know DrawingML shapes."""
    return (f'<w:pict><v:shape xmlns:v="{VML}" id="box" style="width:9pt;height:9pt"><v:textbox>'
            f"<w:txbxContent><w:p><w:r><w:t>{text}</w:t></w:r></w:p></w:txbxContent></v:textbox>"
            "</v:shape></w:pict>")


def _vml_shape(rid, name):
    return (f'<v:shape xmlns:v="{VML}" id="{name}" style="width:9pt;height:9pt">'
            f'<v:imagedata r:id="{rid}"/></v:shape>')


def vml_picture(rid):
    """A run holding a VML shape filled by the image related by `rid`."""
    return f"<w:r><w:pict>{_vml_shape(rid, 'vml1')}</w:pict></w:r>"


def embedded_object(preview_rid, object_rid):
    """A run holding an embedded object: its payload related by `object_rid`, its preview image by
    `preview_rid`."""
    return (f"<w:r><w:object>{_vml_shape(preview_rid, 'ole1')}"
            '<o:OLEObject xmlns:o="urn:schemas-microsoft-com:office:office" Type="Embed" '
            f'ProgID="Package" ShapeID="ole1" DrawAspect="Icon" ObjectID="_1" r:id="{object_rid}"/>'
            "</w:object></w:r>")


def paragraphs(*texts):
    return "".join(f"<w:p><w:r><w:t>{text}</w:t></w:r></w:p>" for text in texts)


class Part(NamedTuple):
    """A part beside the main document, related to it by `rid`."""

    name: str  # under word/
    content_type: str  # after the word prefix, as "header+xml", or whole
    relationship: str  # the last segment of the relationship type, or the whole type
    rid: str
    xml: str
    media: tuple = ()  # the Media that this part refers to


class Media(NamedTuple):
    """A binary part (a picture, an embedded object) that a part relates to by `rid`, or, where
    `content` is None, a file outside the package that it links to."""

    rid: str
    name: str  # under word/, as "media/image1.png", or the address of a linked file
    relationship: str  # the last segment of the relationship type, or the whole type
    content: bytes | None


def relationships_xml(rows):
    """A relationship part of (id, target, type) rows, or (id, target, type, external) rows."""
    return "".join(
        [f'<Relationships xmlns="{OPENXML}/package/2006/relationships">']
        + [f'<Relationship Id="{i}" Target="{t}" Type="{k if "://" in k else f"{RELATIONSHIPS}/{k}"}"'
           + (' TargetMode="External"/>' if external else "/>")
           for i, t, k, *external in rows]
        + ["</Relationships>"])


def comments(rid, *rows):
    """A comments part of (w:id, author, w14:paraId, text) rows, one paragraph each."""
    return Part("comments.xml", "comments+xml", "comments", rid,
                f'<w:comments xmlns:w="{MAIN}" xmlns:w14="{W14}">' + "".join(
                    f'<w:comment w:id="{number}" w:author="{author}"><w:p w14:paraId="{paragraph}">'
                    f"<w:r><w:t>{text}</w:t></w:r></w:p></w:comment>"
                    for number, author, paragraph, text in rows) + "</w:comments>")


def comments_extended(rid, *rows):
    """A commentsExtended part of (w15:paraId, w15:paraIdParent or None) rows, none of them done."""
    entries = "".join(
        f'<w15:commentEx w15:paraId="{paragraph}"'
        + (f' w15:paraIdParent="{parent}"' if parent else "") + ' w15:done="0"/>'
        for paragraph, parent in rows)
    return Part("commentsExtended.xml", "commentsExtended+xml",
                "http://schemas.microsoft.com/office/2011/relationships/commentsExtended", rid,
                f'<w15:commentsEx xmlns:w15="{W15}">{entries}</w15:commentsEx>')


def commented_texts(document):
    """The text that each comment range of `document`, an element tree, covers, by comment id."""
    tag = "{" + MAIN + "}"
    open_ranges, covered = set(), {}
    for element in document.iter():
        if element.tag == tag + "commentRangeStart":
            open_ranges.add(element.get(tag + "id"))
        elif element.tag == tag + "commentRangeEnd":
            open_ranges.discard(element.get(tag + "id"))
        elif element.tag == tag + "t":
            for open_id in open_ranges:
                covered[open_id] = covered.get(open_id, "") + element.text
    return covered


def header(rid, *texts, body="", media=()):
    """A header part whose paragraphs hold `texts`, then `body`."""
    return Part("header1.xml", "header+xml", "header", rid,
                f'<w:hdr xmlns:w="{MAIN}" xmlns:r="{RELATIONSHIPS}">{paragraphs(*texts)}{body}</w:hdr>',
                tuple(media))


CHART = f"{DRAWING}/chart"


def chart(rid, workbook):
    """A chart part whose data lies in the embedded `workbook` (a Media), and a run showing it."""
    xml = (f'<c:chartSpace xmlns:c="{CHART}" xmlns:r="{RELATIONSHIPS}"><c:chart><c:plotArea>'
           f'<c:layout/></c:plotArea></c:chart><c:externalData r:id="{workbook.rid}">'
           '<c:autoUpdate val="0"/></c:externalData></c:chartSpace>')
    part = Part("charts/chart1.xml",
                "application/vnd.openxmlformats-officedocument.drawingml.chart+xml", "chart", rid,
                xml, (workbook,))
    return part, drawing(CHART, f'<c:chart xmlns:c="{CHART}" r:id="{rid}"/>')


def picture_bullets(rid, media):
    """A numbering part whose one list uses a picture bullet of the image in `media`, and a
    paragraph of that list."""
    xml = (f'<w:numbering xmlns:w="{MAIN}" xmlns:r="{RELATIONSHIPS}">'
           f'<w:numPicBullet w:numPicBulletId="0"><w:pict>{_vml_shape(media.rid, "bullet1")}'
           '</w:pict></w:numPicBullet><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0">'
           '<w:numFmt w:val="bullet"/><w:lvlText w:val="\uf0b7"/><w:lvlPicBulletId w:val="0"/>'
           '</w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
           "</w:numbering>")
    paragraph = ('<w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>'
                 "<w:r><w:t>item</w:t></w:r></w:p>")
    return Part("numbering.xml", "numbering+xml", "numbering", rid, xml, (media,)), paragraph


THEME_COLOURS = ("dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5",
                 "accent6", "hlink", "folHlink")


def theme(rid, media=None, styles=3, font="Calibri"):
    """A theme part whose lists of styles hold `styles` entries each (the schema asks for three),
    the last background fill being the image in `media` if there is one."""
    colours = "".join(f'<a:{c}><a:srgbClr val="1F497D"/></a:{c}>' for c in THEME_COLOURS)
    fonts = f'<a:latin typeface="{font}"/><a:ea typeface=""/><a:cs typeface=""/>'
    solid = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    line = f'<a:ln w="9525">{solid}</a:ln>'
    backgrounds = solid * styles
    if media:
        backgrounds = solid * (styles - 1) + (
            f'<a:blipFill><a:blip r:embed="{media.rid}"/><a:stretch><a:fillRect/></a:stretch>'
            "</a:blipFill>")
    xml = (f'<a:theme xmlns:a="{DRAWING}/main" xmlns:r="{RELATIONSHIPS}" name="Pictured">'
           f'<a:themeElements><a:clrScheme name="Colours">{colours}</a:clrScheme>'
           f'<a:fontScheme name="Fonts"><a:majorFont>{fonts}</a:majorFont>'
           f'<a:minorFont>{fonts}</a:minorFont></a:fontScheme><a:fmtScheme name="Formats">'
           f"<a:fillStyleLst>{solid * styles}</a:fillStyleLst>"
           f"<a:lnStyleLst>{line * styles}</a:lnStyleLst>"
           f'<a:effectStyleLst>{"<a:effectStyle><a:effectLst/></a:effectStyle>" * styles}'
           f"</a:effectStyleLst><a:bgFillStyleLst>{backgrounds}</a:bgFillStyleLst>"
           "</a:fmtScheme></a:themeElements></a:theme>")
    return Part("theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml",
                "theme", rid, xml, (media,) if media else ())


def layered_picture(rid, layer_rid):
    """A run holding a picture with artistic effects: the image related by `rid`, drawn from the
    HD photo related by `layer_rid`."""
    layer = (f'<a:extLst><a:ext uri="{{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}}">'
             f'<a14:imgProps xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main">'
             f'<a14:imgLayer r:embed="{layer_rid}"/></a14:imgProps></a:ext></a:extLst>')
    return inline_picture(rid).replace(f'<a:blip r:embed="{rid}"/>',
                                       f'<a:blip r:embed="{rid}">{layer}</a:blip>')


def svg_picture(rid, svg_rid):
    """A run holding an SVG picture: the SVG related by `svg_rid`, with the raster rendition
    related by `rid` for readers without SVG."""
    svg = ('<a:extLst><a:ext uri="{96DAC541-7B7A-43D3-8B79-37D633B846F1}">'
           '<asvg:svgBlip xmlns:asvg="http://schemas.microsoft.com/office/drawing/2016/SVG/main"'
           f' r:embed="{svg_rid}"/></a:ext></a:extLst>')
    return inline_picture(rid).replace(f'<a:blip r:embed="{rid}"/>',
                                       f'<a:blip r:embed="{rid}">{svg}</a:blip>')


# The URIs of ISO/IEC 29500 Strict for the transitional ones, as Word's Strict files have them:
# the namespaces of WordprocessingML, DrawingML and relationships, and the relationship types.
# Word's own extensions (wps, wpg, wp14 and the like) keep their URIs.
STRICT = {
    MAIN: "http://purl.oclc.org/ooxml/wordprocessingml/main",
    f"{DRAWING}/main": "http://purl.oclc.org/ooxml/drawingml/main",
    f"{DRAWING}/picture": "http://purl.oclc.org/ooxml/drawingml/picture",
    f"{DRAWING}/wordprocessingDrawing": "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing",
    RELATIONSHIPS: "http://purl.oclc.org/ooxml/officeDocument/relationships",
}


def strict(path):
    """Rewrites the package at `path` in Strict conformance, as Word saves it, and returns it."""
    with zipfile.ZipFile(path) as package:
        items = [(info.filename, package.read(info)) for info in package.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, content in items:
            if name.endswith((".xml", ".rels")):
                text = content.decode()
                for transitional, strict_uri in STRICT.items():
                    text = text.replace(f'"{transitional}"', f'"{strict_uri}"')
                    text = text.replace(f'"{transitional}/', f'"{strict_uri}/')
                content = text.replace("<w:document ", '<w:document w:conformance="strict" ', 1)
            package.writestr(name, content)
    return path


def _related(media, folder):
    if media.content is None:
        return media.rid, media.name, media.relationship, True
    return media.rid, posixpath.relpath(media.name, folder or "."), media.relationship


def write(path, body, picture=False, parts=(), section="", media=(), body_section=True):
    """A package whose body holds `body` (WordprocessingML), with an image part if asked, the
    `parts` and `media` beside it, and `section` inside the last section's properties; without
    `body_section` the body ends without properties of its own."""
    own = f'<w:sectPr>{section}<w:pgSz w:w="11906" w:h="16838"/></w:sectPr>' if body_section else ""
    document = (f'<w:document xmlns:w="{MAIN}" xmlns:r="{RELATIONSHIPS}"><w:body>{body}{own}'
                "</w:body></w:document>")
    media = list(media)
    if picture:
        media.append(Media("rId7", "media/image1.png", "image", PICTURE_BYTES))
    relationships = [(p.rid, p.name, p.relationship) for p in parts]
    relationships += [_related(m, "") for m in media]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml", content_types(parts))
        package.writestr("_rels/.rels", ROOT_RELATIONSHIPS)
        package.writestr("word/document.xml", document)
        for part in parts:
            package.writestr(f"word/{part.name}", part.xml)
            if part.media:
                folder, name = posixpath.split(part.name)
                package.writestr(posixpath.join("word", folder, "_rels", name + ".rels"),
                                 relationships_xml([_related(m, folder) for m in part.media]))
            media += part.media
        if relationships:
            package.writestr("word/_rels/document.xml.rels", relationships_xml(relationships))
        for item in {m.name: m for m in media if m.content is not None}.values():
            package.writestr(f"word/{item.name}", item.content)
    return path
