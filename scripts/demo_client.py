#!/usr/bin/python3
"""A short client session for the demo: identifies the server, takes SET 1 of the given ECRs
and prints every notification the server sends, until interrupted."""
import socket
import sys
import time


def frame(set_no, cmd, ecr, text=b""):
    m = bytes([set_no, cmd, 0, ecr, 0]) + text
    return bytes([len(m)]) + m


def read_message(sock):
    head = sock.recv(1)
    if not head:
        raise EOFError
    n = head[0]
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def show(m):
    set_no, cmd, extra_len, ecr, code = m[0], m[1], m[2], m[3], m[4]
    text = m[5 + extra_len:].decode("cp1251", "replace")
    print(f"client: SET {set_no} cmd {cmd} ECR {ecr} code {code}: {text}", flush=True)


def main():
    port = int(sys.argv[1])
    ecrs = [int(x) for x in sys.argv[2].split(",")]
    for _ in range(100):
        try:
            sock = socket.create_connection(("127.0.0.1", port))
            break
        except OSError:
            time.sleep(0.1)
    else:
        sys.exit("client: the server does not answer")
    sock.sendall(frame(255, 1, 1))
    show(read_message(sock))
    for ecr in ecrs:
        sock.sendall(frame(1, 1, ecr))
        show(read_message(sock))
    try:
        while True:
            m = read_message(sock)
            show(m)
            # Requests that wait for an answer get "1;" (accepted) at once.
            if m[0] == 1 and m[1] in (129, 132, 144, 145):
                sock.sendall(frame(1, 4, m[3], b"1;"))
    except (EOFError, KeyboardInterrupt):
        pass


if __name__ == "__main__":
    main()
