"""The HTML tree against html5lib's reading of the same bytes, and selector matching against
BeautifulSoup's select() over the same tree."""

import pathlib
import random
import sys
import tempfile

import bs4

from html_judges import first_difference, probe, probe_tree, reference_tree

TAGS = ["p", "div", "span", "b", "i", "u", "a", "em", "strong", "table", "ul", "li",
        "ol", "h1", "h2", "pre", "code", "blockquote", "section", "font", "small", "sub", "br",
        "img", "hr", "my-el", "dl", "dt", "dd", "label", "s"]
WORDS = ["a", "b c", "x&amp;y", "&lt;", "&nbsp;", "caf\u00e9", "\U0001F600", "\u4e2d\u6587", "  ",
         "\n", "&#128512;", "&copy", "z"]
CLASSES = ["nav", "navbar", "x", "item", "a-b"]


def text(rng):
    return rng.choice(WORDS)


def fragment(rng, depth):
    parts = []
    for _ in range(rng.randint(1, 4)):
        roll = rng.random()
        if roll < 0.35 or depth > 6:
            parts.append(text(rng))
        elif roll < 0.4:
            parts.append("<!-- " + text(rng) + " -->")
        elif roll < 0.45:
            parts.append(rng.choice(["\0", "\xff", "\xc3", "\xed\xa0\x80"]))
        else:
            tag = rng.choice(TAGS)
            attributes = ""
            if rng.random() < 0.5:
                attributes += ' class="' + " ".join(rng.sample(CLASSES, rng.randint(1, 2))) + '"'
            if rng.random() < 0.2:
                attributes += ' id="i%d"' % rng.randint(0, 3)
            if rng.random() < 0.2:
                attributes += ' lang="%s"' % rng.choice(["en", "en-us", "fr"])
            inner = fragment(rng, depth + 1)
            if tag == "table":
                cells = "".join("<td>%s</td>" % fragment(rng, depth + 2) for _ in range(2))
                parts.append("<table%s><tr>%s</tr><tr><td>%s</td></tr></table>" % (
                    attributes, cells, inner))
                continue
            close = "" if tag in ("br", "img", "hr") else "</%s>" % tag
            parts.append("<%s%s>%s%s" % (tag, attributes, inner, close))
    return "".join(parts)


def document(rng):
    head = "<title>%s</title><style>%s</style>" % (text(rng), RULES)
    body = fragment(rng, 0)
    shape = rng.random()
    if shape < 0.3:
        return "<!DOCTYPE html><html><head>%s</head><body>%s</body></html>" % (head, body)
    if shape < 0.6:
        return "<!-- first -->" + head + body
    return body


# Rules that contend for the same elements, so that their order decides what each one gets.
RULES = ("p {color: red} .nav {color: blue; font-size: 9pt} div p {color: green} "
         ".x {font-size: 10pt !important} #i1 {color: navy} li:nth-child(odd) {color: teal} "
         "p.nav {color: olive} span {font-size: 12pt} .navbar span {font-size: 11pt} "
         "#i2 {font-size: 8pt} b {color: maroon !important} li {color: gray}")


SELECTORS = [
    "p", "div p", "div > p", "span + b", "p ~ div", ".nav", ".navbar", ".nav.x", "#i1", "p#i2",
    "[class]", "[class~=x]", "[class^=nav]", "[class$=bar]", "[class*=av]", "[lang|=en]",
    "[lang=fr]", "li:first-child", "li:last-child", "td:only-child", "p:first-of-type",
    "span:last-of-type", "li:nth-child(2n+1)", "li:nth-child(odd)", "li:nth-child(even)",
    "li:nth-child(-n+3)", "li:nth-child(3n - 2)", "li:nth-child(3)", "p:nth-last-child(2)",
    "div:nth-of-type(2n)", "b:nth-last-of-type(1)", "ul li", "ul > li > b", "table td", "*",
    "div *", "body > *", "h1, h2", "div.item span", "a[class] + span", ":root", "html > body",
    "my-el", "div ~ p > span", "i:empty", "p, li:nth-child(2)",
]


# Pages whose trees hang on one rule each: the doctypes that do and do not put a page in quirks
# mode, where a table stays in the paragraph before it, and texts that the probe must escape.
FIXTURES = [
    '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"><p>a<table><tr><td>b</table>',
    '<!-- first --> <!doctype html public "-//w3c//dtd html 3.2 final//en"><p><table></table>',
    '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" '
    '"http://www.w3.org/TR/html4/loose.dtd"><p><table></table>',
    '<!DOCTYPE html><p><table></table>',
    '<p>a<table></table>',
    '<pre>printf("\\n"); a\\\\nb</pre><p>c&#13;d&#13;</p>',
]


def reference_select(data, selectors):
    # BeautifulSoup's links between siblings can go stale where html5lib moves misnested nodes;
    # its reading of its own serialisation has none of that.
    soup = bs4.BeautifulSoup(data.decode("utf-8", "replace"), "html5lib")
    soup = bs4.BeautifulSoup(str(soup), "html5lib")
    elements = [element for element in soup.descendants if isinstance(element, bs4.Tag)]
    number = {id(element): index for index, element in enumerate(elements)}
    names = " ".join(element.name.lower() for element in elements)
    # soupsieve 2.3 misses an only child for an ":nth-...()" other than a plain number; such
    # elements are left out of those comparisons.
    only = {index for index, element in enumerate(elements)
            if element.parent is not None and
            sum(isinstance(sibling, bs4.Tag) for sibling in element.parent.children) == 1}
    return [names, only] + [" ".join(str(number[id(found)]) for found in soup.select(selector))
                            for selector in selectors]


def without(numbers, left_out):
    return " ".join(n for n in numbers.split() if int(n) not in left_out)


def main():
    rng = random.Random(43)
    checked = selected = differing = 0
    with tempfile.TemporaryDirectory() as folder:
        for page in FIXTURES:
            path = pathlib.Path(folder, "fixture.html")
            path.write_text(page)
            difference = first_difference(probe_tree(path), reference_tree(page.encode()))
            assert difference is None, "tree of %r differs at line %d: %r, not %r" % (
                (page,) + difference)
        for index in range(300):
            # The generator's "\xff", "\xc3" and the encoded surrogate stand for invalid bytes.
            data = document(rng).encode("utf-8")
            for stand_in, raw in ((b"\xc3\xbf", b"\xff"), (b"\xc3\x83", b"\xc3"),
                                  (b"\xc3\xad\xc2\xa0\xc2\x80", b"\xed\xa0\x80")):
                data = data.replace(stand_in, raw)
            path = pathlib.Path(folder, "page%d.html" % index)
            path.write_bytes(data)
            difference = first_difference(probe_tree(path), reference_tree(data))
            if difference:
                sys.exit("tree of %r differs at line %d: %r, not %r" % ((data,) + difference))
            assert probe("styled", path) == probe("styled", path), data
            if index % 3 == 0:
                answers = probe("select", path, "\n".join(SELECTORS).encode() + b"\n").splitlines()
                references = reference_select(data, SELECTORS)
                # BeautifulSoup builds a tree of its own from html5lib's events, and mends some
                # misnested markup otherwise; those trees are no judge of the selectors.
                if answers[0] != references[0]:
                    differing += 1
                    continue
                selected += 1
                only = references.pop(1)
                for selector, answer, reference in zip(SELECTORS, answers[1:], references[1:]):
                    if "nth-" in selector:
                        answer, reference = without(answer, only), without(reference, only)
                    assert answer == reference, "%s over %r: %s, not %s" % (
                        selector, data, answer, reference)
            checked += 1
    assert selected > 80, (selected, differing)
    print("%d trees agree; %d selectors agree over %d documents (%d other trees skipped)" % (
        checked, len(SELECTORS), selected, differing))


main()
