import unittest

from check_layers import check_file

# A file, one of its lines, and whether that is allowed.
CASES = [
    ("bedrock/a/a.cc", '#include "bedrock/b/b.h"', True),
    ("bedrock/a/a.cc", "#include <google/protobuf/message.h>", True),
    ("bedrock/a/a.cc", '#include "collab/core/base/b/b.h"', False),
    ("bedrock/a/a.cc", "#include <converter/b.h>", False),
    ("bedrock/a/a.cc", '#include "../../converter/b.h"', False),
    ("collab/core/base/a/a.h", '#include "collab/ooxml/custompb/b.pb.h"', True),
    ("collab/core/base/a/a.proto", 'import "collab/ooxml/pb/b.proto";', False),
    ("collab/ooxml/package/a.h", '#include "collab/ooxml/rio/b.h"', False),
    ("collab/ooxml/io/base/a.h", '#include "collab/ooxml/observe/b.h"', False),
    ("collab/ooxml/io/wordprocessing/a.h", '#include "collab/ooxml/observe/b.h"', True),
    ("collab/ooxml/io/html/text/a.h", '#include "collab/ooxml/io/wordprocessing/b.h"', True),
    ("collab/ooxml/io/html/tree/a.h", '#include "collab/ooxml/io/wordprocessing/b.h"', False),
    ("elsewhere/a.h", "", False),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for path, line, allowed in CASES:
            with self.subTest(path=path, line=line):
                self.assertEqual(not list(check_file(path, line)), allowed)


if __name__ == "__main__":
    unittest.main()
