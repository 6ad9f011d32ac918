"""Small word packages, written with Python's own ZIP module for the tests of this folder."""

import zipfile

OPENXML = "http://schemas.openxmlformats.org"
MAIN = f"{OPENXML}/wordprocessingml/2006/main"
RELATIONSHIPS = f"{OPENXML}/officeDocument/2006/relationships"
DRAWING = f"{OPENXML}/drawingml/2006"
PICTURE_BYTES = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360000002000100e221bc330000000049454e44ae426082"
)

CONTENT_TYPES = f"""<Types xmlns="{OPENXML}/package/2006/content-types">
  <Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
  <Default Extension="png" ContentType="image/png"/>
  <Override PartName="/word/document.xml"
    ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>"""

ROOT_RELATIONSHIPS = f"""<Relationships xmlns="{OPENXML}/package/2006/relationships">
  <Relationship Id="rId1" Target="word/document.xml"
    Type="{RELATIONSHIPS}/officeDocument"/>
</Relationships>"""

PICTURE_RELATIONSHIPS = f"""<Relationships xmlns="{OPENXML}/package/2006/relationships">
  <Relationship Id="rId7" Target="media/image1.png" Type="{RELATIONSHIPS}/image"/>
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


def write(path, body, picture=False):
    """A package whose body holds `body` (WordprocessingML), with an image part if asked."""
    document = (
        f'<w:document xmlns:w="{MAIN}" xmlns:r="{RELATIONSHIPS}"><w:body>{body}'
        '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>'
    )
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        package.writestr("[Content_Types].xml", CONTENT_TYPES)
        package.writestr("_rels/.rels", ROOT_RELATIONSHIPS)
        package.writestr("word/document.xml", document)
        if picture:
            package.writestr("word/_rels/document.xml.rels", PICTURE_RELATIONSHIPS)
            package.writestr("word/media/image1.png", PICTURE_BYTES)
    return path
