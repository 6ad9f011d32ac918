"""Tests of register_on_demand.py."""

import unittest

from register_on_demand import rewrite

_RUNNER = (
    "// Force running AddDescriptors() at dynamic initialization time.\n"
    "PROTOBUF_ATTRIBUTE_INIT_PRIORITY2 static ::_pbi::AddDescriptorsRunner "
    "dynamic_init_dummy_a_2eproto(&descriptor_table_a_2eproto);\n")


class RewriteTest(unittest.TestCase):
    def test_lists_the_table_in_place_of_the_initialiser(self):
        before, after = "const int kBefore = 1;\n", "namespace a {\n}  // namespace a\n"
        result = rewrite(before + _RUNNER + after)
        self.assertTrue(result.startswith(before) and result.endswith(after))
        self.assertNotIn("AddDescriptorsRunner", result)
        self.assertIn('section("brevane_pb_files")', result)
        self.assertIn("brevane_pb_file = &descriptor_table_a_2eproto;", result)

    def test_refuses_a_file_without_one_initialiser(self):
        for text in ("namespace a {}\n", _RUNNER + _RUNNER):
            with self.subTest(text), self.assertRaises(ValueError):
                rewrite(text)


if __name__ == "__main__":
    unittest.main()
