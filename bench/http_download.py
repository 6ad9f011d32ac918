"""Fetches a 200 MB body from a loopback server with the HTTP client and with curl, and prints the
ratio of their times and the client's peak memory growth.

Usage: http_download.py BENCH_PROGRAM
"""
import json
import os
import socket
import subprocess
import sys
import threading
import time

SIZE = 200 * 1000 * 1000
BLOCK = b"x" * (1 << 20)
RUNS = 3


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
