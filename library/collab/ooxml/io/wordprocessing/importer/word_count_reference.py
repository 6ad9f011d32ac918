"""Counts the words of .docx files by the suite's rule, from their XML alone: the main story and
the text boxes, without field codes, with one word for each non-empty numbered paragraph. Where
the model carries an element otherwise than as text (a hyperlink or simple field becomes a field,
ruby an EQ field, deleted text and charts go), it follows the model.

Usage: word_count_reference.py FILE...   prints one count a line, -1 for a file it cannot read
"""
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
STRICT_W = "http://purl.oclc.org/ooxml/wordprocessingml/main"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
M = "http://schemas.openxmlformats.org/officeDocument/2006/math"
CHART = "http://schemas.openxmlformats.org/drawingml/2006/chart"
STRICT_M = "http://purl.oclc.org/ooxml/officeDocument/math"


def q(name, ns=None):
    return "{%s}%s" % (ns or W, name)


SPACES = set(range(0x09, 0x0E)) | {0x20, 0x85, 0xA0, 0x1680, 0x2014, 0x2028, 0x2029, 0x202F,
                                   0x205F, 0x3000, 0xFEFF} | set(range(0x2000, 0x200B))
PLACEHOLDERS = {0} | set(range(2, 9)) | set(range(10, 24)) | set(range(26, 32))
WORD = {0x200B, 0x200D, 0x2018, 0x2019, 0x201C, 0x201D, 0x20E3, 0xFE0F}


def kind(c):
    if c in SPACES or c in PLACEHOLDERS:
        return 0
    if c <= 0xFF or c in WORD or 0x2500 <= c <= 0x257F or 0x2700 <= c <= 0x27BF or \
            0x2800 <= c <= 0x28FF:
        return 1
    return 2


def count_words(text):
    count, in_word = 0, False
    for ch in text:
        k = kind(ord(ch))
        if k == 0:
            count += in_word
            in_word = False
        elif k == 1:
            in_word = True
        else:
            count += 2 if in_word else 1
            in_word = False
    return count + in_word


class Numbering:
    def __init__(self, package):
        self.nums = {}
        self.styles = {}
        try:
            root = etree.fromstring(package.read("word/numbering.xml"))
        except KeyError:
            root = None
        if root is not None:
            abstracts = {}
            for a in root.iter(q("abstractNum")):
                abstracts[a.get(q("abstractNumId"))] = {l.get(q("ilvl")) for l in a.iter(q("lvl"))}
            for n in root.iter(q("num")):
                ref = n.find(q("abstractNumId"))
                if ref is not None and ref.get(q("val")) in abstracts:
                    self.nums[n.get(q("numId"))] = abstracts[ref.get(q("val"))]
        try:
            styles = etree.fromstring(package.read("word/styles.xml"))
        except KeyError:
            styles = None
        if styles is not None:
            for s in styles.iter(q("style")):
                ppr = s.find(q("pPr"))
                num = ppr.find(q("numPr")) if ppr is not None else None
                if num is not None:
                    self.styles[s.get(q("styleId"))] = num

    @staticmethod
    def val(num, name):
        e = num.find(q(name)) if num is not None else None
        return e.get(q("val")) if e is not None else None

    def numbered(self, p):
        ppr = p.find(q("pPr"))
        own = ppr.find(q("numPr")) if ppr is not None else None
        style = ppr.find(q("pStyle")) if ppr is not None else None
        inherited = self.styles.get(style.get(q("val"))) if style is not None else None
        num_id = self.val(own, "numId") or self.val(inherited, "numId")
        if not num_id or num_id == "0" or num_id not in self.nums:
            return False
        # A paragraph that names no level has one only through a numbered style.
        level = self.val(own, "ilvl")
        if level is None and inherited is not None:
            level = self.val(inherited, "ilvl") or "0"
        return level is not None and level in self.nums[num_id]


# The elements around runs that are no paragraphs.
RUN_HOLDERS = ("p", "hyperlink", "fldSimple", "sdt", "sdtContent", "smartTag", "customXml", "ins",
               "del", "moveTo", "moveFrom", "ruby", "rt", "rubyBase", "dir", "bdo")


class Counter:
    """Walks a story's paragraphs, leaving out field codes and the stories of text boxes."""

    def __init__(self, numbering):
        self.numbering = numbering
        self.words = 0
        self.boxes = []

    def story(self, root):
        self.units = []
        for p in self.paragraphs(root):
            self.paragraph(p)
        self.words += segment_words(self.units)

    def paragraphs(self, root):
        out = []
        holders = {q(name) for name in RUN_HOLDERS}

        def is_paragraph(e):
            # An element that the schema lacks but that holds runs is read as a paragraph too.
            return e.tag == q("p") or (isinstance(e.tag, str) and e.tag.startswith("{%s}" % W) and
                                       e.tag not in holders and e.find(q("r")) is not None)

        def walk(e):
            for child in e:
                if child.tag == q("Fallback", MC):
                    continue
                if child.tag == q("txbxContent"):
                    self.boxes.append(child)
                    continue
                if is_paragraph(child):
                    out.append(child)
                walk(child)

        walk(root)
        return out

    def paragraph(self, p):
        units = self.units
        content = [False]

        def walk(e):
            for c in e:
                if c.tag in (q("Fallback", MC), q("txbxContent"), q("pPr"), q("rPr"), q("p")):
                    continue
                if c.tag == q("fldChar"):
                    content[0] = True
                    units.append(c.get(q("fldCharType")) or "other")
                    continue
                if c.tag in (q("hyperlink"), q("fldSimple")):
                    # A field of its own in the model: code, separator, the text shown, end.
                    units.extend(["begin", "H", "separate"])
                    walk(c)
                    units.append("end")
                    continue
                if c.tag == q("ruby"):
                    # Written as an EQ field whose code holds both texts, with no result.
                    units.extend(["begin", "E", "separate", "end"])
                    content[0] = True
                    continue
                if c.tag == q("drawing") and c.find(".//{%s}chart" % CHART) is not None:
                    continue  # Charts are not carried in the text.
                if c.tag == q("softHyphen"):
                    units.append("\u00ad")
                    content[0] = True
                elif c.tag == q("noBreakHyphen"):
                    units.append("\u2011")
                    content[0] = True
                elif c.tag == q("delText"):
                    content[0] = True
                elif c.tag == q("sym"):
                    content[0] = True
                    try:
                        units.append(chr(int(c.get(q("char")), 16)))
                    except (TypeError, ValueError):
                        units.append("other")
                elif c.tag in (q("t"), q("instrText"), q("t", M), q("t", STRICT_M)):
                    content[0] = True
                    units.extend(c.text or "")
                elif c.tag in (q("tab"), q("br"), q("cr"), q("drawing"), q("pict"), q("object"),
                               q("footnoteReference"), q("endnoteReference"),
                               q("commentReference")):
                    content[0] = True
                    units.append("other")
                walk(c)

        walk(p)
        if content[0] and self.numbering.numbered(p):
            self.words += 1
        units.append("other")  # The paragraph mark.


def segment_words(units):
    """The rule of the document counter: the text between place-holders is one segment, left out
    when it starts in the code of the innermost field around it, the code running from the
    field's begin to the first separator after it at any depth."""
    fields = []  # (begin, end, first separator)
    stack = []
    for i, u in enumerate(units):
        if u == "begin":
            stack.append(i)
        elif u == "end" and stack:
            b = stack.pop()
            sep = next((k for k in range(b + 1, i) if units[k] == "separate"), i)
            fields.append((b, i, sep))
    fields.sort()
    words = 0
    start = 0
    for i, u in enumerate(units):
        if len(u) == 1:
            continue
        if i > start:
            inner = None
            for b, e, sep in fields:
                if b <= start <= e and (inner is None or b > inner[0]):
                    inner = (b, e, sep)
            code = inner is not None and inner[0] < start < inner[2]
            if not code:
                words += count_words("".join(units[start:i]))
        start = i + 1
    return words


def main_part(package):
    rels = etree.fromstring(package.read("_rels/.rels"))
    for rel in rels:
        if rel.get("Type", "").endswith("/officeDocument"):
            return rel.get("Target").lstrip("/")
    return "word/document.xml"


def count(path):
    global W
    with zipfile.ZipFile(path) as package:
        root = etree.fromstring(package.read(main_part(package)))
        W = STRICT_W if root.tag.startswith("{%s}" % STRICT_W) else \
            "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
        numbering = Numbering(package)
        body = root.find(q("body"))
        main = Counter(numbering)
        main.story(body)
        words = main.words
        boxes = Counter(numbering)
        pending = list(main.boxes)
        for name in package.namelist():
            base = name.rsplit("/", 1)[-1]
            stories = ("header", "footer", "footnotes", "endnotes", "comments")
            if name.startswith("word/") and name.count("/") == 1 and base.startswith(stories) \
                    and base.endswith(".xml"):
                other = Counter(numbering)
                other.story(etree.fromstring(package.read(name)))
                pending.extend(other.boxes)
        while pending:
            box = pending.pop(0)
            boxes.story(box)
            pending.extend(boxes.boxes)
            boxes.boxes = []
        return words + boxes.words


if __name__ == "__main__":
    for path in sys.argv[1:]:
        try:
            print(count(path))
        except Exception:  # A file the reference cannot read is left out.
            print(-1)
