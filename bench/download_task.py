"""Downloads a 1 GB resource into the file cache and, with curl, into a file, from a loopback
server, and prints the ratio of their times and the downloader's peak resident memory.

Usage: download_task.py BENCH_PROGRAM
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

SIZE = 1000 * 1000 * 1000
BLOCK = b"x" * (1 << 20)
RUNS = 2


def serve(listener):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=answer, args=(connection,), daemon=True).start()


def answer(connection):
    with connection:
        pending = b""
        while True:
            while b"\r\n\r\n" not in pending:
                data = connection.recv(65536)
                if not data:
                    return
                pending += data
            pending = pending[pending.index(b"\r\n\r\n") + 4:]
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n"
                               b"Cache-Control: max-age=600\r\n"
                               b"Connection: keep-alive\r\n\r\n" % SIZE)
            left = SIZE
            view = memoryview(BLOCK)
            while left > 0:
                n = min(left, len(BLOCK))
                connection.sendall(view[:n])
                left -= n


def main():
    program = sys.argv[1]
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    threading.Thread(target=serve, args=(listener,), daemon=True).start()
    url = "http://127.0.0.1:%d/body" % listener.getsockname()[1]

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
