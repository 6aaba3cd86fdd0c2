#!/usr/bin/env python3
"""Checks that the platform's socket, event-loop and terminal headers stay in the seam files.

Usage: check_seams.py SOURCE_ROOT

A header (.h) of the programs and shared modules (common/, server/, tool/, sim/, bridge/,
apps/) may not include <sys/socket.h>, <netinet/...>, <arpa/...>, <netdb.h>, <sys/un.h>,
<poll.h>, <sys/poll.h>, <sys/select.h>, <sys/epoll.h>, <sys/eventfd.h>, <termios.h>,
<asm/termbits.h>, <asm/ioctls.h> or <sys/ioctl.h>: their types then show in every file that
includes the header. Those calls live in .cpp files; a header that has to show such a type is a
seam header and says so in its name, ending in "_posix.h". The check fails naming the file and
the line.
"""
import os
import re
import sys

FOLDERS = ("common", "server", "tool", "sim", "bridge", "apps")
PLATFORM = re.compile(r"^\s*#\s*include\s*<((?:sys/(?:socket|un|poll|select|epoll|eventfd|ioctl)"
                      r"|netinet/\w+|arpa/\w+|netdb|poll|termios|asm/(?:termbits|ioctls))\.h)>")


def main() -> int:
    root = sys.argv[1]
    problems = []
    headers = 0
    for top in FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                headers += 1
                if name.endswith("_posix.h"):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, text in enumerate(f, 1):
                        m = PLATFORM.match(text)
                        if m:
                            problems.append(f"{os.path.relpath(path, root)}:{number}: includes "
                                            f"<{m.group(1)}>; keep it in the .cpp file or in a "
                                            f"*_posix.h seam header")
    for p in problems:
        print(p)
    print(f"seam check: {headers} headers, {len(problems)} platform includes outside the seams")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
