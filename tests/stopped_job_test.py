"""A job stopped by a signal, as a service times one out: it ends the converter that it runs,
removes its work folders, leaves dst_path as it was and answers once."""

import json
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import docx
import program
from program import W2W, WORD

# Runs the office program, then stays as long as a converter that hangs would: the stop comes while
# it runs, after it has filled its profile in the job's work folder.
SLOW_CONVERTER = """#!/bin/sh
echo $$ > "{pid_file}"
"{soffice}" "$@"
touch "{pid_file}.converted"
exec sleep 300
"""


def ended(pid):
    """Whether the process is gone, or dead and waiting to be reaped."""
    try:
        state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return True
    return state in ("Z", "X")


@unittest.skipUnless(shutil.which("soffice"), "LibreOffice is not installed")
class StoppedJobTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sources = pathlib.Path(tempfile.mkdtemp())
        package = cls.sources / "legacy.docx"
        docx.write(package, docx.paragraphs("Stopped"))
        cls.source = program.legacy_copy(package, "doc")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sources)

    def test_a_stopped_legacy_round_trip_answers_and_leaves_nothing(self):
        for stop in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=stop.name), tempfile.TemporaryDirectory() as folder:
                folder = pathlib.Path(folder)
                work = folder / "work"
                work.mkdir()
                (work / "kept.txt").write_text("the service's own")
                destination = folder / "out.docx"
                destination.write_bytes(b"an earlier result")
                pid_file = folder / "converter.pid"
                converter = folder / "slow_soffice"
                converter.write_text(SLOW_CONVERTER.format(pid_file=pid_file,
                                                           soffice=shutil.which("soffice")))
                converter.chmod(0o755)
                job = subprocess.Popen(
                    [str(program.PROGRAM.resolve()), f"--doc_type={WORD}", f"--cmd_type={W2W}",
                     f"--src_path={self.source}", f"--dst_path={destination}",
                     f"--tmp_path={work}"],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    env={**os.environ, "DOC_CONVERT_SOFFICE": str(converter)},
                )
                # Until the office program has converted the file into the work folder, then a
                # second more.
                deadline = time.monotonic() + 120
                while not pathlib.Path(f"{pid_file}.converted").exists():
                    self.assertLess(time.monotonic(), deadline, "the converter never ran")
                    if job.poll() is not None:
                        self.fail(f"the job ended first: {job.communicate()}")
                    time.sleep(0.1)
                time.sleep(1)
                job.send_signal(stop)
                output, errors = job.communicate(timeout=60)
                self.assertEqual(job.returncode, 0, errors)
                text = output.decode()
                self.assertEqual(text.count("\n"), 1, text)
                self.assertTrue(text.endswith("\n"), text)
                answer = json.loads(text)
                program.check_message(answer)
                self.assertEqual(answer["retCode"], 1093, answer)
                self.assertIn(f"stopped by {stop.name}", answer["retMsg"])
                self.assertEqual(sorted(path.name for path in work.iterdir()), ["kept.txt"])
                self.assertEqual(destination.read_bytes(), b"an earlier result")
                self.assertEqual(sorted(path.name for path in folder.iterdir()),
                                 ["converter.pid", "converter.pid.converted", "out.docx", "slow_soffice",
                                  "work"])
                pid = int(pid_file.read_text())
                deadline = time.monotonic() + 10
                while not ended(pid) and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertTrue(ended(pid), "the converter runs on")


if __name__ == "__main__":
    unittest.main()
