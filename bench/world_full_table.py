"""The world benchmark's full table: a database that already holds many
entries, half of them in the day's table and half in setup tables, each with
its replay's row.

The server creates the file, so the tables are its own; the filler then reads
their columns from the database and writes every row in one transaction.
A column it does not know that must hold a value gets one made from the
row's number, unique to the row, so the filler keeps working when the schema
gains a column. The built file is kept in the scratch folder under a name
made of the entry count and the schema, and a later run with the same schema
copies it rather than building it again."""

import hashlib
import os
import shutil
import sqlite3

# The server's day for the full table: fixed, so that a kept file stays valid
# on any later day (CUBEWELL_SERVER_TODAY).
DAY = "2026-06-01"
# About a drop bot's replay.
REPLAY_BYTES = 1000
# Scores spread around the drop bot's (about 100 to 250), so that a
# submission lands inside the table rather than at its top or bottom.
SCORE_RANGE = 400
# Changes to what the filler writes change this, and so the kept file's name.
FILLER_VERSION = "1"

KNOWN_SETUP = ("width", "height", "depth", "level", "block_set")


def schema_key(path, entries):
    """What names a built file: the schema as the server wrote it, its
    user_version, the entry count and the filler's version."""
    db = sqlite3.connect(path)
    try:
        rows = db.execute("SELECT type, name, sql FROM sqlite_master "
                          "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name").fetchall()
        version = db.execute("PRAGMA user_version").fetchone()[0]
    finally:
        db.close()
    text = repr((rows, version, entries, FILLER_VERSION, DAY, REPLAY_BYTES))
    return hashlib.sha256(text.encode()).hexdigest()[:16]


def prepare(created, scratch, entries):
    """Turns `created` (a database the server made and then stopped, with the
    day's pit drawn) into one holding `entries` entries: copied from the
    scratch folder's kept file when there is one for this schema, else built
    and kept. Returns whether it was built."""
    os.makedirs(scratch, exist_ok=True)
    settle(created)
    key = schema_key(created, entries)
    kept = os.path.join(scratch, "full-%d-%s.db" % (entries, key))
    built = not os.path.exists(kept)
    if built:
        building = "%s.%d.tmp" % (kept, os.getpid())
        shutil.copyfile(created, building)
        try:
            fill(building, entries)
        except BaseException:
            os.remove(building)
            raise
        os.replace(building, kept)
        forget_others(scratch, entries, kept)
    for suffix in ("-wal", "-shm"):
        if os.path.exists(created + suffix):
            os.remove(created + suffix)
    shutil.copyfile(kept, created)
    return built


def settle(path):
    """Moves what the server left in the write-ahead log into the file, so
    that a copy of the file alone holds it."""
    db = sqlite3.connect(path)
    try:
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    finally:
        db.close()


def forget_others(scratch, entries, kept):
    """Files kept for an older schema are never read again."""
    prefix = "full-%d-" % entries
    for name in os.listdir(scratch):
        path = os.path.join(scratch, name)
        if name.startswith(prefix) and name.endswith(".db") and path != kept:
            os.remove(path)


def columns(db, table):
    """(name, declared type, not null, default, primary key) of each column."""
    return [(row[1], row[2].upper(), row[3], row[4], row[5])
            for row in db.execute("PRAGMA table_info(%s)" % table)]


def made_value(name, kind, number):
    """A value unique to row `number` for a column the filler does not know,
    of the column's type."""
    digest = hashlib.sha256(("filler %s %d" % (name, number)).encode()).hexdigest()
    if "INT" in kind:
        return number
    if "REAL" in kind or "FLOA" in kind or "DOUB" in kind:
        return float(number)
    if "BLOB" in kind:
        return bytes.fromhex(digest)
    return digest


def row_writer(db, table, known, or_ignore=False):
    """The INSERT for `table` and a function making its values for a row
    number: `known(name, number)` for the columns it names (returning
    NotImplemented for those it does not), a made value for the other
    columns that must hold one; the rest are left to their default."""
    table_columns = columns(db, table)
    keys = [name for name, _, _, _, primary in table_columns if primary]
    chosen = []
    for name, kind, not_null, default, primary in table_columns:
        if keys == [name] and kind == "INTEGER":
            continue  # the row id: SQLite numbers it
        if known(name, 0) is not NotImplemented:
            chosen.append((name, lambda n, name=name: known(name, n)))
        elif (not_null or primary) and default is None:
            chosen.append((name, lambda n, name=name, kind=kind: made_value(name, kind, n)))
    sql = "INSERT %sINTO %s (%s) VALUES (%s)" % (
        "OR IGNORE " if or_ignore else "", table, ", ".join(name for name, _ in chosen),
        ", ".join("?" * len(chosen)))
    return sql, lambda n: tuple(make(n) for _, make in chosen)


def setup_pits():
    """The setups the setup tables' entries are spread over: some dozens, as
    players try a few of the pits there are."""
    pits = []
    for width in (3, 4, 5):
        for depth in (8, 11, 14):
            for level in (0, 3, 6):
                for block_set in (1, 2):
                    pits.append((width, width, depth, level, block_set))
    return pits


def replay_id(number):
    return hashlib.sha256(("filler replay %d" % number).encode()).hexdigest()


def score_of(number):
    # Knuth's multiplicative hash: scores spread evenly, in no order of n.
    return (number * 2654435761) % 4294967296 % SCORE_RANGE


def fill(path, entries):
    db = sqlite3.connect(path, isolation_level=None)
    try:
        db.execute("PRAGMA journal_mode = OFF")  # a failed build is thrown away
        db.execute("PRAGMA synchronous = OFF")
        db.execute("PRAGMA cache_size = -262144")
        day = db.execute("SELECT width, height, depth, level, block_set FROM days "
                         "WHERE date = ?", (DAY,)).fetchone()
        if day is None:
            raise SystemExit("the server drew no pit for %s" % DAY)
        pits = setup_pits()
        # Indexes are built once at the end, faster than kept along the way.
        indexes = db.execute("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                             "AND sql IS NOT NULL").fetchall()
        db.execute("BEGIN")
        for name, _ in indexes:
            db.execute("DROP INDEX %s" % name)
        fill_entries(db, entries, day, pits)
        fill_replays(db, entries)
        fill_setups(db, pits)
        for _, sql in indexes:
            db.execute(sql)
        db.execute("COMMIT")
        db.execute("PRAGMA journal_mode = WAL")
    finally:
        db.close()


def fill_entries(db, entries, day, pits):
    def pit_of(n):
        return day if n % 2 == 0 else pits[n % len(pits)]

    def known(name, n):
        if name in KNOWN_SETUP:
            return pit_of(n)[KNOWN_SETUP.index(name)]
        values = {"replay": replay_id, "name": lambda n: "Player %d" % (n % 5000),
                  "score": score_of, "date": lambda n: DAY if n % 2 == 0 else None,
                  "stored_at": lambda n: 1780000000 + n}
        return values[name](n) if name in values else NotImplemented

    sql, values = row_writer(db, "entries", known)
    db.executemany(sql, (values(n) for n in range(entries)))


def fill_replays(db, entries):
    pad = bytes(REPLAY_BYTES - 8)

    def known(name, n):
        if name == "replay":
            return replay_id(n)
        if name == "bytes":
            return n.to_bytes(8, "little") + pad
        return NotImplemented

    sql, values = row_writer(db, "replays", known)
    db.executemany(sql, (values(n) for n in range(entries)))


def fill_setups(db, pits):
    """A table of setups, when the schema has one: each setup of the setup
    tables' entries."""
    if db.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'setups'"
                  ).fetchone() is None:
        return

    def known(name, n):
        if name in KNOWN_SETUP:
            return pits[n][KNOWN_SETUP.index(name)]
        return NotImplemented

    # Triggers of the schema's own may have written some already.
    sql, values = row_writer(db, "setups", known, or_ignore=True)
    db.executemany(sql, (values(n) for n in range(len(pits))))


def count(path):
    db = sqlite3.connect(path)
    try:
        return db.execute("SELECT COUNT(*) FROM entries").fetchone()[0]
    finally:
        db.close()
