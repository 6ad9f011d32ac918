"""The HTML tree of real web pages against html5lib's reading of the same bytes: the pages are the
HTML documentation that the system's packages install under /usr/share, which nobody here wrote."""

import pathlib

from html_judges import first_difference, probe_tree, reference_tree

PAGES = pathlib.Path("/usr/share")


def main():
    pages = sorted(page for page in PAGES.rglob("*.html")
                   if page.is_file() and not page.is_symlink())
    if not pages:
        print("no web pages under %s: skipped" % PAGES)
        return
    differing = []
    for page in pages:
        difference = first_difference(probe_tree(page), reference_tree(page.read_bytes()))
        if difference is not None:
            differing.append("%s differs at line %d: %r, not %r" % ((page,) + difference))
    assert not differing, "%d of %d pages differ:\n%s" % (
        len(differing), len(pages), "\n".join(differing))
    print("%d web pages agree" % len(pages))


main()
