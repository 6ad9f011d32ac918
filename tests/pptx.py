"""Writes small presentation packages for the tests of this folder."""

import pathlib
import posixpath
import xml.etree.ElementTree as ElementTree
import zipfile
from xml.sax.saxutils import escape

P = "http://schemas.openxmlformats.org/presentationml/2006/main"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
REL = "http://schemas.openxmlformats.org/package/2006/relationships"
SVG = "http://schemas.microsoft.com/office/drawing/2016/SVG/main"
SVG_EXTENSION = "96DAC541-7B7A-43D3-8B79-37D633B846F1"
TYPE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
CONTENT = "application/vnd.openxmlformats-officedocument.presentationml."
NAMESPACES = f'xmlns:a="{A}" xmlns:r="{R}" xmlns:p="{P}"'

TREE_HEAD = (
    '<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
)


def rels(*targets):
    body = "".join(
        f'<Relationship Id="rId{i}" Type="{TYPE}{kind}" Target="{target}"/>'
        for i, (kind, target) in enumerate(targets, 1)
    )
    return f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{REL}">{body}</Relationships>'


def text_box(paragraphs, shape_id=2):
    """A p:sp text box whose paragraphs are lists of run texts."""
    body = "".join(
        "<a:p>" + "".join(f"<a:r><a:rPr lang=\"en-US\"/><a:t>{escape(t)}</a:t></a:r>" for t in runs)
        + "</a:p>"
        for runs in paragraphs
    )
    return (
        f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="TextBox {shape_id}"/>'
        '<p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x="914400" y="914400"/>'
        '<a:ext cx="4572000" cy="914400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
        f"</p:spPr><p:txBody><a:bodyPr wrap=\"square\"/><a:lstStyle/>{body}</p:txBody></p:sp>"
    )


THEME = (
    f'<a:theme xmlns:a="{A}" name="Office"><a:themeElements><a:clrScheme name="Office">'
    + "".join(
        f'<a:{name}><a:srgbClr val="{value}"/></a:{name}>'
        for name, value in [
            ("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "44546A"), ("lt2", "E7E6E6"),
            ("accent1", "4472C4"), ("accent2", "ED7D31"), ("accent3", "A5A5A5"),
            ("accent4", "FFC000"), ("accent5", "5B9BD5"), ("accent6", "70AD47"),
            ("hlink", "0563C1"), ("folHlink", "954F72"),
        ]
    )
    + '</a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri"/>'
    '<a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/>'
    '<a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>'
    '<a:fmtScheme name="Office"><a:fillStyleLst>'
    + '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>' * 3
    + "</a:fillStyleLst><a:lnStyleLst>"
    + '<a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>' * 3
    + "</a:lnStyleLst><a:effectStyleLst>"
    + "<a:effectStyle><a:effectLst/></a:effectStyle>" * 3
    + "</a:effectStyleLst><a:bgFillStyleLst>"
    + '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>' * 3
    + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>"
)


def picture(relationship, shape_id=3):
    """A p:pic whose blip names the slide's relationship `relationship` (media of `write`)."""
    return (
        f'<p:pic><p:nvPicPr><p:cNvPr id="{shape_id}" name="Picture {shape_id}"/><p:cNvPicPr/>'
        f'<p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="{relationship}"/><a:stretch>'
        '<a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x="0" y="0"/>'
        '<a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>'
        "</a:prstGeom></p:spPr></p:pic>"
    )


def svg_picture(raster, svg, shape_id=3):
    """A p:pic whose blip shows the SVG of relationship `svg`, with the raster rendition of
    relationship `raster` for readers without SVG, as PowerPoint writes it."""
    return picture(raster, shape_id).replace(
        f'<a:blip r:embed="{raster}"/>',
        f'<a:blip r:embed="{raster}"><a:extLst><a:ext uri="{{{SVG_EXTENSION}}}"><asvg:svgBlip '
        f'xmlns:asvg="{SVG}" r:embed="{svg}"/></a:ext></a:extLst></a:blip>',
    )


class Slide:
    """A slide's shape elements, the elements that follow its p:cSld (p:timing, say), and its own
    relationships, each (id, type, target) or (id, type, target, "External")."""

    def __init__(self, shapes, after="", relationships=()):
        self.shapes, self.after, self.relationships = shapes, after, relationships


def relationship(relationship_id, kind, target, mode=None):
    """One relationship element; `kind` is a type under TYPE or a whole URI."""
    uri = kind if "://" in kind else TYPE + kind
    extra = f' TargetMode="{mode}"' if mode else ""
    return f'<Relationship Id="{relationship_id}" Type="{uri}" Target="{target}"{extra}/>'


def write(path, slides, media=(), presentation_extensions="", parts=(),
          presentation_relationships=(), master=(), layout=()):
    """A package of one master and layout and one slide per entry of `slides`, each a list of
    shape elements (text_box, picture) or a Slide. Each (name, bytes) of `media` is a PNG, SVG or
    WAV file that every slide relates as "rIdM1", "rIdM2" and so on. `presentation_extensions`
    is the content of the presentation's p:extLst; each (name, bytes, content type) of `parts`
    is one more part, which the (type, target) of `presentation_relationships` may name. `master`
    and `layout` are the shape elements of the master and the layout, which relate the media as
    the slides do."""
    slides = [s if isinstance(s, Slide) else Slide(s) for s in slides]
    count = len(slides)
    types = "".join(
        f'<Override PartName="/ppt/slides/slide{i}.xml" ContentType="{CONTENT}slide+xml"/>'
        for i in range(1, count + 1)
    )
    content_types = (
        '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
        'package/2006/content-types"><Default Extension="rels" ContentType="application/'
        'vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" '
        'ContentType="application/xml"/>'
        f'<Override PartName="/ppt/presentation.xml" ContentType="{CONTENT}presentation.main+xml"/>'
        f'<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="{CONTENT}'
        'slideMaster+xml"/>'
        f'<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="{CONTENT}'
        'slideLayout+xml"/>'
        '<Override PartName="/ppt/theme/theme1.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.theme+xml"/><Default Extension="png" '
        'ContentType="image/png"/><Default Extension="svg" ContentType="image/svg+xml"/>'
        '<Default Extension="wav" ContentType="audio/wav"/>'
        + types
        + "".join(f'<Override PartName="/{name}" ContentType="{kind}"/>' for name, _, kind in parts)
        + "</Types>"
    )
    slide_list = "".join(f'<p:sldId id="{255 + i}" r:id="rId{i + 1}"/>' for i in range(1, count + 1))
    presentation = (
        f'<p:presentation {NAMESPACES}><p:sldMasterIdLst><p:sldMasterId id="2147483648" '
        f'r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>{slide_list}</p:sldIdLst>'
        '<p:sldSz cx="9144000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/>'
        + (f"<p:extLst>{presentation_extensions}</p:extLst>" if presentation_extensions else "")
        + "</p:presentation>"
    )
    pictures = "".join(
        relationship(f"rIdM{n}", "audio" if name.endswith(".wav") else "image", f"../media/{name}")
        for n, (name, _) in enumerate(media, 1))
    master = (
        f'<p:sldMaster {NAMESPACES}><p:cSld><p:spTree>{TREE_HEAD}{"".join(master)}</p:spTree>'
        "</p:cSld>"
        '<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" '
        'accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" '
        'folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/>'
        "</p:sldLayoutIdLst></p:sldMaster>"
    )
    layout = (
        f'<p:sldLayout {NAMESPACES} type="blank"><p:cSld name="Blank"><p:spTree>{TREE_HEAD}'
        f'{"".join(layout)}</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>'
        "</p:sldLayout>"
    )
    with zipfile.ZipFile(path, "w") as archive:
        archive.writestr("[Content_Types].xml", content_types)
        archive.writestr("_rels/.rels", rels(("officeDocument", "ppt/presentation.xml")))
        archive.writestr("ppt/presentation.xml", presentation)
        archive.writestr(
            "ppt/_rels/presentation.xml.rels",
            rels(
                ("slideMaster", "slideMasters/slideMaster1.xml"),
                *[("slide", f"slides/slide{i}.xml") for i in range(1, count + 1)],
                *presentation_relationships,
            ),
        )
        archive.writestr("ppt/slideMasters/slideMaster1.xml", master)
        archive.writestr(
            "ppt/slideMasters/_rels/slideMaster1.xml.rels",
            rels(("slideLayout", "../slideLayouts/slideLayout1.xml"), ("theme", "../theme/theme1.xml"))
            .replace("</Relationships>", pictures + "</Relationships>"),
        )
        archive.writestr("ppt/slideLayouts/slideLayout1.xml", layout)
        archive.writestr(
            "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
            rels(("slideMaster", "../slideMasters/slideMaster1.xml"))
            .replace("</Relationships>", pictures + "</Relationships>"),
        )
        archive.writestr("ppt/theme/theme1.xml", THEME)
        for i, slide in enumerate(slides, 1):
            archive.writestr(
                f"ppt/slides/slide{i}.xml",
                f'<p:sld {NAMESPACES}><p:cSld><p:spTree>{TREE_HEAD}{"".join(slide.shapes)}'
                f"</p:spTree></p:cSld>{slide.after}</p:sld>",
            )
            own = pictures + "".join(relationship(*r) for r in slide.relationships)
            archive.writestr(
                f"ppt/slides/_rels/slide{i}.xml.rels",
                rels(("slideLayout", "../slideLayouts/slideLayout1.xml")).replace(
                    "</Relationships>", own + "</Relationships>"),
            )
        for name, data in media:
            archive.writestr(f"ppt/media/{name}", data)
        for name, data, _ in parts:
            archive.writestr(name, data)
    return path


def patched(source, target, name, old, new):
    """A copy of the package `source` at `target` whose part `name` has its first `old` (bytes)
    replaced by `new`."""
    with zipfile.ZipFile(source) as plain, zipfile.ZipFile(target, "w") as copy:
        for item in plain.infolist():
            data = plain.read(item)
            copy.writestr(item, data.replace(old, new, 1) if item.filename == name else data)
    return target


def paragraphs(package, part="ppt/slides/slide1.xml"):
    """The text of each paragraph of each text body of a part, in order."""
    with zipfile.ZipFile(package) as archive:
        root = ElementTree.fromstring(archive.read(part))
    return [
        "".join(t.text or "" for t in p.iter(f"{{{A}}}t")) for p in root.iter(f"{{{A}}}p")
    ]


def round_trips(source, folder):
    """The exports of `source` by both roads, as {"model": path, "w2w": path}: imported into a
    model file with its resources below URL patterns and exported from that, and in one step.
    Fails unless every job answers 0."""
    import program

    folder = pathlib.Path(folder)
    resources = {name: folder / "res" for name in ("tmp_path", "img_uri_pattern", "att_uri_pattern")}
    model, outputs = folder / "model.pb", {"model": folder / "model.pptx", "w2w": folder / "w2w.pptx"}
    jobs = [
        {"cmd_type": program.IMPORT, "out_type": program.BYTES, "src_path": source, "dst_path": model,
         **resources},
        {"cmd_type": program.EXPORT, "src_path": model, "dst_path": outputs["model"], **resources},
        {"cmd_type": program.W2W, "src_path": source, "dst_path": outputs["w2w"],
         "tmp_path": folder / "w2w"},
    ]
    for flags in jobs:
        answer = program.respond({"doc_type": 4, **flags})
        if answer["retCode"] != 0:
            raise AssertionError(f"command {flags['cmd_type']} failed: {answer}")
    return outputs


def part(package, name):
    """The root element of a part of `package`."""
    with zipfile.ZipFile(package) as archive:
        return ElementTree.fromstring(archive.read(name))


def related(package, name):
    """The relationships of the part `name`: id -> (type's last segment, target, external)."""
    folder, file = posixpath.split(name)
    try:
        root = part(package, f"{folder}/_rels/{file}.rels")
    except KeyError:
        return {}
    return {r.get("Id"): (r.get("Type").rsplit("/", 1)[-1], r.get("Target"),
                          r.get("TargetMode") == "External") for r in root}
