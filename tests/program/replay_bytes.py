"""The numbers of a replay file's steps, for tests and scripts that take a
replay apart: unsigned LEB128, as game/replay_format.h writes them."""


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
