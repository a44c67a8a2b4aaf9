"""Runs the real cubewell-server on a loopback port, for the server's tests.

    from world_harness import WorldServer, bot_game

    with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
        status, body = server.json("GET", "/v1/daily")
        replay = bot_game(body, style=1)             # bytes of a game the bot played
        status, body = server.json("POST", "/v1/scores?name=Ann", replay)
    print(server.stderr())                           # its log, read back

Each server gets a scratch folder holding its database (server.db), port 0
so the system picks a free one (read back from its first log line), and
CUBEWELL_SERVER_TODAY when `today` is given; `port` asks for that port instead. Leaving the block sends SIGTERM
and waits for the exit; server.kill() sends SIGKILL. A server started again
on the same database: WorldServer(db=server.db). `wrapper` runs it under
another program (["strace", ...]); `store` picks the store whatever
CUBEWELL_TEST_STORE says; `source` sends a request from another
loopback address (server.json(..., source="127.0.0.2")).

The store is SQLite unless CUBEWELL_TEST_STORE=postgresql: then the first
server starts a throwaway PostgreSQL (postgres_cluster.py) that lasts as
long as the test process, and each database path stands for a database of
its own in it, made the first time the path is used, so a server started
again on server.db finds its world. server.execute(sql, params) writes
into the store whichever it is; STORE names it, for the tests that look
inside an SQLite file.

The binaries come from CTest: CUBEWELL_SERVER_BIN and CUBEWELL_WORLD_BOT.
Every wait is for a condition, bounded by a deadline that grows with
CUBEWELL_BUILD_TIME_FACTOR and CUBEWELL_TEST_TIME_FACTOR.
"""

import atexit
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import tempfile
import time

SERVER = os.environ.get("CUBEWELL_SERVER_BIN", "cubewell-server")
BOT = os.environ.get("CUBEWELL_WORLD_BOT", "world_bot")
STORE = os.environ.get("CUBEWELL_TEST_STORE", "sqlite")
if STORE not in ("sqlite", "postgresql"):
    raise SystemExit("CUBEWELL_TEST_STORE is sqlite or postgresql, not %r" % STORE)


def _factor(name):
    try:
        return max(1.0, float(os.environ.get(name, "1")))
    except ValueError:
        return 1.0


TIME_FACTOR = _factor("CUBEWELL_BUILD_TIME_FACTOR") * _factor("CUBEWELL_TEST_TIME_FACTOR")


def deadline(seconds):
    """Seconds, stretched for slow builds and machines."""
    return seconds * TIME_FACTOR


def wait_until(condition, seconds, what):
    end = time.monotonic() + deadline(seconds)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("waited %.0f s for %s" % (deadline(seconds), what))
        time.sleep(0.01)


_scratch = tempfile.TemporaryDirectory(prefix="cubewell-bot-")
_made = {}


def bot_game(pit, style=1, seed=None, paced=False):
    """The bytes of a game the drop bot played in the pit (a /v1/daily answer
    or a dict of width, height, depth, level, set and seed); paced, its pieces
    sink at the pit's speed, which makes a game of minutes."""
    seed = pit["seed"] if seed is None else seed
    key = (pit["width"], pit["height"], pit["depth"], pit["level"], pit["set"], seed, style)
    if (key, paced) not in _made:
        path = os.path.join(_scratch.name, "game-%d.cwr" % len(_made))
        subprocess.run([BOT, "game"] + [str(v) for v in key] + [path] + (["paced"] if paced else []),
                       check=True, stdout=subprocess.DEVNULL, timeout=deadline(60))
        with open(path, "rb") as f:
            _made[key, paced] = f.read()
    return _made[key, paced]


def score_of(replay):
    """The score a replay's header claims."""
    return int.from_bytes(replay[14:18], "little", signed=True)


def pit_check_of(replay):
    """The fingerprint of the settled pit a replay's header claims: two games
    that end with other pits are other games."""
    return int.from_bytes(replay[19:23], "little")


def play_time_ms(replay):
    """The milliseconds of play the replay holds, as the game's reader counts them."""
    path = os.path.join(_scratch.name, "timed.cwr")
    with open(path, "wb") as f:
        f.write(replay)
    out = subprocess.run([BOT, "time", path], check=True, stdout=subprocess.PIPE,
                         timeout=deadline(60)).stdout
    return int(out)


def copy_of_game(replay, how):
    """Another replay of the same game: "split" (a wait in two steps) or
    "retime" (one step's time changed in its lowest bit)."""
    source = os.path.join(_scratch.name, "source.cwr")
    path = os.path.join(_scratch.name, "copy.cwr")
    with open(source, "wb") as f:
        f.write(replay)
    subprocess.run([BOT, "copy", how, source, path], check=True, stdout=subprocess.DEVNULL,
                   timeout=deadline(60))
    with open(path, "rb") as f:
        return f.read()


def endless_game(steps):
    """A replay of `steps` steps of a game that never ends."""
    path = os.path.join(_scratch.name, "steps-%d.cwr" % steps)
    subprocess.run([BOT, "steps", str(steps), path], check=True, stdout=subprocess.DEVNULL,
                   timeout=deadline(60))
    with open(path, "rb") as f:
        return f.read()


# The test process's one PostgreSQL, and the database of each path given.
_postgres = {"cluster": None, "databases": {}}


def postgres_cluster():
    """The test process's PostgreSQL, started at its first use."""
    if _postgres["cluster"] is None:
        from postgres_cluster import PostgresCluster
        _postgres["cluster"] = PostgresCluster()
        atexit.register(_postgres["cluster"].close)
    return _postgres["cluster"]


def database_of(db, store=None):
    """What --db names for a database path: the path itself for SQLite, the
    URI of the path's own PostgreSQL database otherwise."""
    if (store or STORE) == "sqlite" or db.startswith("postgresql://"):
        return db
    if db not in _postgres["databases"]:
        _postgres["databases"][db] = postgres_cluster().new_database()
    return _postgres["databases"][db]


class WorldServer:
    def __init__(self, today=None, args=(), db=None, port=0, wrapper=(), store=None):
        """store: "sqlite" or "postgresql" for this server whatever STORE says."""
        self.folder = tempfile.TemporaryDirectory(prefix="cubewell-server-")
        self.db = db or os.path.join(self.folder.name, "server.db")
        self.uri = database_of(self.db, store)
        self.store = store or STORE
        self.log_path = os.path.join(self.folder.name, "stderr.txt")
        env = dict(os.environ)
        env.pop("CUBEWELL_SERVER_TODAY", None)
        if today:
            env["CUBEWELL_SERVER_TODAY"] = today
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            list(wrapper) + [SERVER, "--listen", "127.0.0.1:%d" % port, "--db", self.uri] + list(args),
            cwd=self.folder.name, env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=self.log)
        self.port = wait_until(self._port, 30, "the server to listen")
        # Under a wrapper (strace) the server is the wrapper's child: the
        # signals go to it, and the wrapper ends with it.
        self.pid = wait_until(self._server_pid, 30, "the server's process") if wrapper \
            else self.process.pid

    def _port(self):
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)", self.stderr())
        if found:
            return int(found.group(1))
        if self.process.poll() is not None:
            raise AssertionError("the server ended: %s" % self.stderr())
        return None

    def _server_pid(self):
        pid = self.process.pid
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = f.read().split()
        return int(children[0]) if children else None

    def execute(self, sql, params=()):
        """Runs one statement, its values bound to its ? marks, in the
        server's store: for writing what the API would never let in."""
        if self.store == "sqlite":
            import sqlite3
            db = sqlite3.connect(self.db, timeout=30)
            try:
                with db:
                    db.execute(sql, params)
            finally:
                db.close()
            return
        # Every value goes to psql in hex, so that no byte of it is read as SQL.
        script, values = [], iter(params)
        for n, value in enumerate(params):
            data = value if isinstance(value, bytes) else str(value).encode("utf-8")
            script.append("\\set v%d %s" % (n, data.hex() or "''"))
        pieces = sql.split("?")
        text = pieces[0]
        for n, piece in enumerate(pieces[1:]):
            value = next(values)
            decoded = "decode(:'v%d', 'hex')" % n
            text += (decoded if isinstance(value, bytes)
                     else "convert_from(%s, 'UTF8')" % decoded) + piece
        postgres_cluster().run_script("\n".join(script + [text + ";"]), self.uri)

    def stderr(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        self.log.close()
        self.folder.cleanup()

    def stop(self):
        """SIGTERM, then the exit status once it has ended."""
        if self.process.poll() is None:
            os.kill(self.pid, signal.SIGTERM)
        return self.process.wait(timeout=deadline(60))

    def kill(self):
        os.kill(self.pid, signal.SIGKILL)
        return self.process.wait(timeout=deadline(60))

    def connect(self, timeout=30, source=None):
        """source: the client's own address, another 127.0.0.x than the server's."""
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=deadline(timeout),
                                          source_address=(source, 0) if source else None)

    def request(self, method, path, body=None, timeout=30, source=None):
        """(status, headers, body bytes) of one request on a new connection."""
        conn = self.connect(timeout, source)
        try:
            headers = {"Content-Type": "application/octet-stream"} if body is not None else {}
            conn.request(method, path, body=body, headers=headers)
            response = conn.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            conn.close()

    def json(self, method, path, body=None, timeout=30, source=None):
        status, headers, data = self.request(method, path, body, timeout, source)
        if not headers.get("Content-Type", "").startswith("application/json"):
            raise AssertionError("%s %s: not JSON: %r" % (method, path, headers))
        return status, json.loads(data.decode("utf-8"))

    def raw_socket(self, timeout=30):
        return socket.create_connection(("127.0.0.1", self.port), timeout=deadline(timeout))
