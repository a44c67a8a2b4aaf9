"""The steps of a replay file, for tests and scripts that take a replay apart:
each an unsigned LEB128 number, as game/replay_format.h writes them, whose two
low bits are its kind (0: the keys held on; 1: new keys; 2: a resume) and the
rest its milliseconds; kinds 1 and 2 carry two bytes of keys after it."""

import struct

HEADER = 27  # the bytes before the first step


def read_number(data, at):
    """The number at data[at:]; returns (value, the offset after it)."""
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def steps(data):
    """Each step from the header to the end: (start, end, kind, milliseconds,
    keys), keys None for a step of kind 0."""
    at = HEADER
    while at < len(data):
        start = at
        value, at = read_number(data, at)
        keys = None
        if value & 3:
            keys = struct.unpack_from("<H", data, at)[0]
            at += 2
        yield start, at, value & 3, value >> 2, keys
