"""Downloads a 1 GB resource into the file cache and, with curl, into a file, from a loopback
server, and prints the ratio of their times and the downloader's peak resident memory.

Usage: download_task.py BENCH_PROGRAM
"""
import json
import os
import subprocess
import sys
import tempfile
import time

from loopback_body import serve_body

SIZE = 1000 * 1000 * 1000
RUNS = 2


def main():
    program = sys.argv[1]
    url = serve_body(SIZE, b"Cache-Control: max-age=600\r\n")

    with tempfile.TemporaryDirectory(dir=".") as folder:
        target = os.path.join(folder, "body")
        curl = []
        for _ in range(RUNS):
            start = time.perf_counter()
            subprocess.run(["curl", "-s", "-o", target, url], check=True)
            curl.append(time.perf_counter() - start)
            os.remove(target)

    env = dict(os.environ, DOWNLOAD_BENCH_URL=url)
    out = subprocess.run([program, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    run = json.loads(out)["benchmarks"][0]
    if run.get("error_occurred"):
        sys.exit("the download failed: %s" % run.get("error_message"))
    ours = run["real_time"] / 1000.0
    best_curl = min(curl)
    print("1 GB download into the cache: %.3f s, curl to a file %.3f s, ratio %.2f (at most 1.3)"
          % (ours, best_curl, ours / best_curl))
    print("downloader peak resident memory: %.1f MB (at most 50)" % (run["peak_rss_kb"] / 1024.0))


main()
