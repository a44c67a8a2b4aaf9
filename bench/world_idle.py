"""The world benchmark's idle connections: TCP connections opened to the
server that send nothing, held open beside the clients, as from players
whose game opened a connection and then went quiet."""

import resource
import socket
import time


def allow_files(count):
    """Raises this process's limit of open files to `count` when the hard
    limit allows; the server and the load client, started from here, inherit
    it. Returns the limit now in force."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft != resource.RLIM_INFINITY and soft < count:
        wanted = count if hard == resource.RLIM_INFINITY else min(count, hard)
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
        soft = wanted
    return soft


class IdleConnections:
    """Opens up to `count` connections to the port, each within `each`
    seconds and all within `deadline` seconds; a connection that cannot be
    opened in time is counted and skipped, so opening never hangs."""

    def __init__(self, port, count, each=5.0, deadline=60.0):
        self.sockets = []
        self.failures = []
        end = time.monotonic() + deadline
        for _ in range(count):
            if time.monotonic() >= end:
                self.failures.append("no time left")
                continue
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.settimeout(min(each, max(0.1, end - time.monotonic())))
            try:
                s.connect(("127.0.0.1", port))
            except OSError as e:
                s.close()
                self.failures.append(str(e) or type(e).__name__)
                continue
            s.setblocking(False)
            self.sockets.append(s)

    def still_open(self):
        """How many of the opened connections the server has not closed: a
        closed one reads its end (or an error) at once; an open one has
        nothing to read."""
        count = 0
        for s in self.sockets:
            try:
                if s.recv(1, socket.MSG_PEEK):
                    count += 1  # the server wrote to it, and kept it
            except BlockingIOError:
                count += 1
            except OSError:
                pass
        return count

    def close(self):
        for s in self.sockets:
            s.close()
        self.sockets = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
