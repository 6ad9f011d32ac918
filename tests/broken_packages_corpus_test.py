"""Documents, workbooks and decks of the corpus with a part, a relationship or a part's content
taken out, a sample drawn by a fixed seed: each import and w2w refuses in words, or keeps every
slide, sheet and story whose part remains, says what is missing and gives a model that exports.
Legacy files cut or with a block of their main stream zeroed are refused in words, or their loss
told.
broken_packages.py sweeps the whole corpus, or another seed, by hand."""

import unittest

import broken_packages


class BrokenPackagesTest(unittest.TestCase):
    def test_a_broken_package_is_refused_in_words_or_kept_with_what_it_lacks_told(self):
        faults = broken_packages.sweep(broken_packages.SEED, tuple(broken_packages.KINDS),
                                       broken_packages.PACKAGES_PER_KIND,
                                       broken_packages.BREAKAGES_PER_PACKAGE)
        self.assertEqual(faults, {kind: [] for kind in broken_packages.KINDS})

    def test_a_cut_or_zeroed_legacy_file_is_refused_in_words_or_its_loss_told(self):
        faults = broken_packages.legacy_sweep(broken_packages.SEED,
                                              broken_packages.LEGACY_PER_KIND,
                                              broken_packages.LEGACY_ZEROED_PER_FILE)
        self.assertEqual(faults, {suffix: [] for suffix in broken_packages.LEGACY})


if __name__ == "__main__":
    unittest.main()
