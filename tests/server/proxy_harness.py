"""Runs the reverse proxies of docs/world.md in front of a server, for the
server's tests: nginx with packaging/nginx/cubewell-server.conf and HAProxy
with packaging/haproxy/cubewell-server.cfg, the very files an operator
copies, each on a free loopback port in a scratch folder.

    with WorldServer(args=BEHIND_A_PROXY) as server, Nginx(server.port) as proxy:
        proxy.json("GET", "/v1/daily")                # through nginx

A proxy has the WorldServer's ways to send requests (request, json,
raw_socket, connect) and a port, so the helpers of test_http_front.py take
it as they take a server. Each example's TLS lines are swapped for a plain
listen on loopback as the examples' own comments say; a swap that matches
nothing fails, so an example cannot drift from what is tested. The proxies
run in the foreground as the test's children and log into the folder."""

import json
import os
import re
import signal
import socket
import subprocess
import tempfile

from world_harness import WorldServer, deadline, wait_until

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
NGINX_EXAMPLE = os.path.join(SOURCE, "packaging", "nginx", "cubewell-server.conf")
HAPROXY_EXAMPLE = os.path.join(SOURCE, "packaging", "haproxy", "cubewell-server.cfg")

# The server's options behind a proxy, as the examples say: every request
# comes from the proxy's address, so what is counted per address is the
# proxy's business.
BEHIND_A_PROXY = ["--rate", "0", "--proof-budget", "0", "--per-address", "0"]


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def swapped(text, swaps):
    """The text with each (pattern, replacement) applied; each pattern must
    match at least once."""
    for pattern, replacement in swaps:
        text, count = re.subn(pattern, replacement, text, flags=re.M)
        if count == 0:
            raise AssertionError("the example has no line matching %r" % pattern)
    return text


def children_of(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(child) for child in f.read().split()]
    except FileNotFoundError:
        return []


class Proxy:
    """A proxy process in a scratch folder; subclasses say how to start it."""

    name = "proxy"
    connect = WorldServer.connect
    raw_socket = WorldServer.raw_socket

    def __init__(self, upstream_port):
        self.folder = tempfile.TemporaryDirectory(prefix="cubewell-%s-" % self.name)
        self.port = free_port()
        self.log_path = os.path.join(self.folder.name, "output.txt")
        self.log = open(self.log_path, "wb")
        command = self._prepare(upstream_port)
        self.process = subprocess.Popen(command, cwd=self.folder.name, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        wait_until(self._listening, 30, "%s to listen on %d" % (self.name, self.port))

    def _listening(self):
        if self.process.poll() is not None:
            raise AssertionError("%s ended: %s" % (self.name, self.output()))
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
            return True
        except OSError:
            return False

    def request(self, method, path, body=None, timeout=30, source=None):
        """(status, headers, body bytes), the headers' names in lower case:
        HAProxy writes them so."""
        status, headers, data = WorldServer.request(self, method, path, body, timeout, source)
        return status, {name.lower(): value for name, value in headers.items()}, data

    def json(self, method, path, body=None, timeout=30, source=None):
        status, headers, data = self.request(method, path, body, timeout, source)
        if not headers.get("content-type", "").startswith("application/json"):
            raise AssertionError("%s %s: not JSON: %r %r" % (method, path, headers, data[:200]))
        return status, json.loads(data.decode("utf-8"))

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def output(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def pids(self):
        """The proxy's processes: nginx's master and its workers."""
        return [self.process.pid] + children_of(self.process.pid)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=deadline(30))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        self.folder.cleanup()


class Nginx(Proxy):
    name = "nginx"

    def _prepare(self, upstream_port):
        with open(NGINX_EXAMPLE) as f:
            site = swapped(f.read(), [
                (r"^(\s*)listen 443 ssl;$", r"\1listen 127.0.0.1:%d;" % self.port),
                (r"^\s*listen \[::\]:443 ssl;\n", ""),
                (r"^\s*ssl_.*\n", ""),
                (r"^(\s*server) 127\.0\.0\.1:8080;", r"\1 127.0.0.1:%d;" % upstream_port),
            ])
        with open(self.path("cubewell-server.conf"), "w") as f:
            f.write(site)
        # Run as root, nginx's workers are nobody: they must reach the
        # folders for bodies it makes in the scratch folder.
        os.chmod(self.folder.name, 0o711)
        # What Debian's /etc/nginx/nginx.conf gives the site, with the paths
        # it writes moved into the scratch folder.
        temp = "".join("    %s_temp_path %s;\n" % (kind, self.path(kind))
                       for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        with open(self.path("nginx.conf"), "w") as f:
            f.write("worker_processes 1;\n"
                    "events { worker_connections 768; }\n"
                    "http {\n"
                    "    access_log %s;\n%s"
                    "    include %s;\n"
                    "}\n" % (self.path("access.log"), temp, self.path("cubewell-server.conf")))
        return ["nginx", "-p", self.folder.name, "-c", self.path("nginx.conf"),
                "-e", self.path("error.log"),
                "-g", "daemon off; pid %s;" % self.path("nginx.pid")]

    def access_log(self):
        with open(self.path("access.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")


class HAProxy(Proxy):
    name = "haproxy"

    def _prepare(self, upstream_port):
        with open(HAPROXY_EXAMPLE) as f:
            site = swapped(f.read(), [
                (r"^(\s*bind) :443 ssl crt \S+$", r"\1 127.0.0.1:%d" % self.port),
                (r"^\s*bind :::443 .*\n", ""),
                (r"^(\s*server cubewell) 127\.0\.0\.1:8080 ", r"\1 127.0.0.1:%d " % upstream_port),
            ])
        with open(self.path("cubewell-server.cfg"), "w") as f:
            f.write(site)
        # What Debian's /etc/haproxy/haproxy.cfg puts before it, less the
        # chroot, the user and the daemon; its log goes to standard output.
        with open(self.path("global.cfg"), "w") as f:
            f.write("global\n    log stdout format raw local0\n\n"
                    "defaults\n    mode http\n    log global\n"
                    "    timeout connect 5s\n    timeout client 50s\n    timeout server 50s\n")
        return ["haproxy", "-db", "-f", self.path("global.cfg"), "-f",
                self.path("cubewell-server.cfg")]

    def access_log(self):
        return self.output()


PROXIES = (Nginx, HAProxy)
