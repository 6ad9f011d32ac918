"""Small word packages, written with Python's own ZIP module for the tests of this folder."""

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


def content_types(parts):
    overrides = "".join(
        f'<Override PartName="/word/{p.name}" ContentType="{CONTENT_TYPE}.{p.content_type}"/>'
        for p in parts
    )
    return f"""<Types xmlns="{OPENXML}/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Default Extension="png" ContentType="image/png"/>
  <Override PartName="/word/document.xml" ContentType="{CONTENT_TYPE}.document.main+xml"/>
  {overrides}
</Types>"""


ROOT_RELATIONSHIPS = f"""<Relationships xmlns="{OPENXML}/package/2006/relationships">
  <Relationship Id="rId1" Target="word/document.xml"
    Type="{RELATIONSHIPS}/officeDocument"/>
</Relationships>"""

INLINE_PICTURE = f"""<w:r><w:drawing><wp:inline
  xmlns:wp="{DRAWING}/wordprocessingDrawing"><wp:extent cx="9525" cy="9525"/>
  <wp:docPr id="1" name="Picture 1"/>
  <a:graphic xmlns:a="{DRAWING}/main"><a:graphicData uri="{DRAWING}/picture">
  <pic:pic xmlns:pic="{DRAWING}/picture"><pic:nvPicPr><pic:cNvPr id="1" name="p.png"/>
  <pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rId7"/></pic:blipFill>
  <pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="9525" cy="9525"/></a:xfrm>
  <a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic>
  </wp:inline></w:drawing></w:r>"""


def paragraphs(*texts):
    return "".join(f"<w:p><w:r><w:t>{text}</w:t></w:r></w:p>" for text in texts)


class Part(NamedTuple):
    """A part beside the main document, related to it by `rid`."""

    name: str  # under word/
    content_type: str  # after the word prefix, as "header+xml"
    relationship: str  # the last segment of the relationship type
    rid: str
    xml: str


def header(rid, *texts):
    """A header part whose paragraphs hold `texts`."""
    return Part("header1.xml", "header+xml", "header", rid,
                f'<w:hdr xmlns:w="{MAIN}">{paragraphs(*texts)}</w:hdr>')


def write(path, body, picture=False, parts=(), section=""):
    """A package whose body holds `body` (WordprocessingML), with an image part if asked, the
    `parts` beside it, and `section` inside the last section's properties."""
    document = (
        f'<w:document xmlns:w="{MAIN}" xmlns:r="{RELATIONSHIPS}"><w:body>{body}'
        f'<w:sectPr>{section}<w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>'
    )
    relationships = [(p.rid, p.name, p.relationship) for p in parts]
    if picture:
        relationships.append(("rId7", "media/image1.png", "image"))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml", content_types(parts))
        package.writestr("_rels/.rels", ROOT_RELATIONSHIPS)
        package.writestr("word/document.xml", document)
        for part in parts:
            package.writestr(f"word/{part.name}", part.xml)
        if relationships:
            package.writestr("word/_rels/document.xml.rels", "".join(
                [f'<Relationships xmlns="{OPENXML}/package/2006/relationships">']
                + [f'<Relationship Id="{i}" Target="{t}" Type="{RELATIONSHIPS}/{k}"/>'
                   for i, t, k in relationships]
                + ["</Relationships>"]))
        if picture:
            package.writestr("word/media/image1.png", PICTURE_BYTES)
    return path
