"""What `make fuzz` runs, fuzz/run.sh, over stand-ins for the fuzz targets: shell scripts that end
clean, run until stopped, or report a finding the way libFuzzer does."""

import os
import pathlib
import subprocess
import tempfile
import time
import unittest

RUN = pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "run.sh"

# Each stand-in prints a coverage line, then ends as its kind says.
KINDS = {
    "clean": "sleep 0.2; exit 0",
    "endless": "exec sleep 60",
    "finds": 'sleep 0.5; echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"; '
    'echo crash >"${artifact}crash-1234"; exit 1',
}


def stand_in(kind):
    # The artifact prefix is libFuzzer's flag; the stand-in writes its finding there as libFuzzer
    # would.
    return (
        "#!/bin/sh\n"
        'for flag; do case $flag in -artifact_prefix=*) artifact=${flag#*=};; esac; done\n'
        'echo "#2 INITED cov: 17 ft: 20 corp: 1/1b"\n' + KINDS[kind] + "\n"
    )


class FuzzRunTest(unittest.TestCase):
    def run_targets(self, kinds, jobs, picked=None):
        """Runs fuzz/run.sh over targets t0, t1, ... of `kinds`, or those of them that `picked`
        names as FUZZ_TARGETS does; returns (code, output, seconds, folder) where folder stays until
        the test ends."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = pathlib.Path(folder.name)
        (root / "fuzz").mkdir()
        (root / "build" / "fuzz" / "bin").mkdir(parents=True)
        for index, kind in enumerate(kinds):
            (root / "fuzz" / f"t{index}.cc").write_text("")
            program = root / "build" / "fuzz" / "bin" / f"t{index}"
            program.write_text(stand_in(kind))
            program.chmod(0o755)
        environment = dict(os.environ, FUZZ_SECONDS="5", JOBS=str(jobs))
        environment.pop("FUZZ_TARGETS", None)
        if picked is not None:
            environment["FUZZ_TARGETS"] = picked
        began = time.monotonic()
        done = subprocess.run(
            [str(RUN)], cwd=root, env=environment, capture_output=True, text=True, timeout=50
        )
        return done.returncode, done.stdout + done.stderr, time.monotonic() - began, root

    def test_a_clean_pass_reports_each_coverage(self):
        code, output, _, root = self.run_targets(["clean"] * 5, jobs=2)
        self.assertEqual(code, 0, output)
        for index in range(5):
            self.assertIn(f"t{index}: cov: 17", output)
            self.assertTrue((root / "build" / "fuzz" / "logs" / f"t{index}.log").exists())
            self.assertTrue((root / "build" / "fuzz" / "corpus" / f"t{index}").is_dir())

    def test_a_finding_stops_the_running_targets_and_starts_no_more(self):
        code, output, seconds, root = self.run_targets(
            ["endless", "finds", "endless", "clean", "clean"], jobs=3
        )
        self.assertNotEqual(code, 0)
        # The endless ones would have run for a minute.
        self.assertLess(seconds, 30, output)
        self.assertIn("t1 found a fault", output)
        self.assertIn("heap-buffer-overflow", output)
        self.assertIn("t0: stopped", output)
        self.assertIn("t2: stopped", output)
        self.assertNotIn("t3:", output)
        self.assertNotIn("t4:", output)
        self.assertIn("fuzzing stopped at the finding of t1", output)
        self.assertEqual((root / "build" / "fuzz" / "t1-crash-1234").read_text(), "crash\n")

    def test_the_targets_picked_run_alone_and_an_unknown_one_runs_none(self):
        code, output, _, _ = self.run_targets(["clean", "finds", "clean"], jobs=2, picked="t2 t0")
        self.assertEqual(code, 0, output)
        self.assertIn("t0: cov: 17", output)
        self.assertIn("t2: cov: 17", output)
        self.assertNotIn("t1", output)
        code, output, _, _ = self.run_targets(["clean"], jobs=1, picked="t0 t9")
        self.assertNotEqual(code, 0)
        self.assertIn("no fuzz target t9", output)
        self.assertNotIn("t0: cov", output)


if __name__ == "__main__":
    unittest.main()
