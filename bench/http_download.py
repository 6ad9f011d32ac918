"""Fetches a 200 MB body from a loopback server with the HTTP client and with curl, and prints the
ratio of their times and the client's peak memory growth.

Usage: http_download.py BENCH_PROGRAM
"""
import json
import os
import subprocess
import sys
import time

from loopback_body import serve_body

SIZE = 200 * 1000 * 1000
RUNS = 3


def main():
    program = sys.argv[1]
    url = serve_body(SIZE)

    curl = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(["curl", "-s", "-o", "/dev/null", url], check=True)
        curl.append(time.perf_counter() - start)

    env = dict(os.environ, HTTP_BENCH_URL=url)
    out = subprocess.run([program, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    run = json.loads(out)["benchmarks"][0]
    if run.get("error_occurred"):
        sys.exit("the client failed: %s" % run.get("error_message"))
    ours = run["real_time"] / 1000.0
    best_curl = min(curl)
    print("200 MB body: client %.3f s, curl %.3f s, ratio %.2f (at most 1.3)"
          % (ours, best_curl, ours / best_curl))
    print("client peak memory growth: %.1f MB (buffers at most 2 MB)"
          % (run["peak_rss_growth_kb"] / 1024.0))


main()
