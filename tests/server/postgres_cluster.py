"""A throwaway PostgreSQL for the server's tests: Debian's initdb and pg_ctl
in a scratch folder, on a free loopback port, listening on 127.0.0.1 only,
its socket in the folder too. Nothing outside the folder is touched and no
system service is used.

    cluster = PostgresCluster()        # initdb and start: a few seconds
    uri = cluster.new_database()       # CREATE DATABASE, a URI to it
    cluster.stop(); cluster.start()    # the database gone and back
    cluster.close()                    # stopped, the folder removed

PostgreSQL refuses to run as root, so under root (the CI) the cluster runs
as `nobody`, its folder owned by it. A watchdog process stops it and removes
the folder when the test process ends however it ends (a failure, a
timeout's SIGKILL): it waits for the end of a pipe that only the test
process holds open.
"""

import glob
import os
import pwd
import random
import shutil
import socket
import subprocess
import sys
import tempfile

from world_harness import deadline

# Runs in the watchdog: reads until the test process's end closes the pipe.
WATCHDOG = """
import shutil, subprocess, sys
sys.stdin.buffer.read()
pg_ctl, data, folder, user = sys.argv[1:5]
subprocess.run([pg_ctl, "-D", data, "-m", "immediate", "-w", "stop"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
               user=user or None)
shutil.rmtree(folder, ignore_errors=True)
"""


def postgres_bin():
    """The newest PostgreSQL's programs that Debian installed (15 on
    Debian 12, 17 on Debian 13), or None."""
    found = glob.glob("/usr/lib/postgresql/*/bin/initdb")
    if not found:
        return None
    newest = max(found, key=lambda path: int(path.split("/")[4]))
    return os.path.dirname(newest)


def free_port(rng):
    """A loopback port free now, below the range the system hands out for
    port 0 and outgoing connections: the servers under test, bound to port
    0, cannot take it while the cluster stops and starts again."""
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            low = int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        low = 32768
    for _ in range(100):
        port = rng.randrange(max(1024, low - 12000), max(1025, low))
        with socket.socket() as sock:
            try:
                sock.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise AssertionError("no free loopback port below %d" % low)


class PostgresCluster:
    def __init__(self):
        self.bin = postgres_bin()
        if self.bin is None:
            raise AssertionError("PostgreSQL is missing: sh scripts/install_packages.sh test")
        self.user = "nobody" if os.geteuid() == 0 else ""
        self.folder = tempfile.mkdtemp(prefix="cubewell-pg-")
        self.data = os.path.join(self.folder, "data")
        self.log = os.path.join(self.folder, "log.txt")
        self.rng = random.Random()
        self.port = free_port(self.rng)
        self.made = 0
        if self.user:
            entry = pwd.getpwnam(self.user)
            os.chown(self.folder, entry.pw_uid, entry.pw_gid)
        os.chmod(self.folder, 0o700)
        self.watchdog = subprocess.Popen(
            [sys.executable, "-c", WATCHDOG, self._tool("pg_ctl"), self.data, self.folder,
             self.user], stdin=subprocess.PIPE, start_new_session=True)
        self._as_owner(["initdb", "-D", self.data, "-U", "postgres", "-A", "trust", "-E", "UTF8",
                        "--locale=C", "--no-sync"])
        # Another program may bind the port first, however unlikely: a few
        # tries on other ports.
        for attempt in range(5):
            try:
                self.start()
                return
            except AssertionError as e:
                if "Address already in use" not in str(e) or attempt == 4:
                    raise
                self.port = free_port(self.rng)

    def _tool(self, name):
        return os.path.join(self.bin, name)

    def _as_owner(self, command):
        result = subprocess.run([self._tool(command[0])] + command[1:], cwd=self.folder,
                                user=self.user or None, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=deadline(120))
        if result.returncode != 0:
            raise AssertionError("%s failed: %s" % (command[0], result.stdout.decode("utf-8",
                                                                                      "replace")))

    def start(self):
        # fsync off: a throwaway cluster on a busy machine. The server's own
        # promise (synchronous_commit on) is its connections' setting.
        options = ("-p %d -k %s -c listen_addresses=127.0.0.1 -c fsync=off "
                   "-c max_connections=200" % (self.port, self.folder))
        try:
            self._as_owner(["pg_ctl", "-D", self.data, "-l", self.log, "-o", options, "-w",
                            "-t", str(int(deadline(60))), "start"])
        except AssertionError as e:
            with open(self.log, "rb") as f:
                raise AssertionError("%s; its log ends: %s" % (
                    e, f.read()[-2000:].decode("utf-8", "replace"))) from None

    def stop(self):
        self._as_owner(["pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop"])

    def uri(self, name="postgres"):
        return "postgresql://postgres@127.0.0.1:%d/%s" % (self.port, name)

    def sql(self, statement, database="postgres"):
        """Runs one statement through psql; its rows, tab-separated."""
        result = subprocess.run(
            [self._tool("psql"), "-X", "-q", "-A", "-t", "-F", "\t", "-v", "ON_ERROR_STOP=1",
             "-d", self.uri(database), "-c", statement],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=deadline(60))
        if result.returncode != 0:
            raise AssertionError("psql: %s" % result.stderr.decode("utf-8", "replace"))
        return result.stdout.decode("utf-8")

    def run_script(self, script, uri):
        """Runs a psql script (its variables set with \\set) on the database."""
        result = subprocess.run(
            [self._tool("psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", uri],
            input=script.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            timeout=deadline(60))
        if result.returncode != 0:
            raise AssertionError("psql: %s" % result.stderr.decode("utf-8", "replace"))

    def hold(self, statements, uri):
        """A psql session that has run the statements (a transaction begun
        and a lock taken, say) and waits; .stdin.write(b"COMMIT;\\n") and
        close it to let go."""
        session = subprocess.Popen(
            [self._tool("psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", uri],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        session.stdin.write(statements.encode("utf-8") + b"\n\\echo held\n")
        session.stdin.flush()
        line = session.stdout.readline()
        if line.strip() != b"held":
            session.kill()
            session.wait()
            raise AssertionError("psql did not hold: %r" % line)
        return session

    def new_database(self):
        self.made += 1
        name = "world_%d" % self.made
        self.sql("CREATE DATABASE %s" % name)
        return self.uri(name)

    def close(self):
        """Stops the cluster and removes its folder (the watchdog does both)."""
        if self.watchdog.poll() is None:
            self.watchdog.stdin.close()
            self.watchdog.wait(timeout=deadline(120))
        shutil.rmtree(self.folder, ignore_errors=True)
