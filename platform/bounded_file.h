// Reading a small binary file whole, never more than a bound: a device, a
// FIFO or a file that grows for ever is refused or cut off, never waited on.
#pragma once
#include <cstddef>
#include <string>

enum BoundedReadResult {
    BoundedReadDone = 0,
    BoundedReadMissing,     // cannot be opened
    BoundedReadNotRegular,  // a directory, a device, a FIFO
    BoundedReadTooLarge,    // more than the bound
    BoundedReadFailed,      // a read error
};

// Reads the file at path into contents, if it holds at most maxBytes.
BoundedReadResult readBoundedFile(const char* path, size_t maxBytes, std::string& contents);
