"""A loopback HTTP server that answers every request on a kept-alive connection with a body of
one size, for the benchmarks that compare a download with curl's."""
import socket
import threading

_BLOCK = memoryview(b"x" * (1 << 20))


def _answer(connection, head, size):
    with connection:
        pending = b""
        while True:
            while b"\r\n\r\n" not in pending:
                data = connection.recv(65536)
                if not data:
                    return
                pending += data
            pending = pending[pending.index(b"\r\n\r\n") + 4:]
            connection.sendall(head)
            left = size
            while left > 0:
                n = min(left, len(_BLOCK))
                connection.sendall(_BLOCK[:n])
                left -= n


def _serve(listener, head, size):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=_answer, args=(connection, head, size), daemon=True).start()


def serve_body(size, extra_headers=b""):
    """Starts the server on a free port and returns the URL of its body."""
    head = (b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n" % size + extra_headers
            + b"Connection: keep-alive\r\n\r\n")
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    threading.Thread(target=_serve, args=(listener, head, size), daemon=True).start()
    return "http://127.0.0.1:%d/body" % listener.getsockname()[1]
