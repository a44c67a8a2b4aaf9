// The one line the server logs for each request. Every field is the client's
// own text, so each has its control bytes, blanks, backslashes and every byte
// outside printable ASCII written as \xNN: a path holding a line end cannot
// forge a line, one holding a blank cannot forge a field, and one holding a
// terminal's escape cannot reach the terminal.
#pragma once
#include <string>

// keepBlanks leaves blanks as they are: for a message that is one field.
std::string escapeForLog(const std::string& text, bool keepBlanks = false);

// "ADDRESS METHOD PATH STATUS BYTES"; an empty field is written "-". The
// query is left out: it holds the name.
std::string requestLogLine(const std::string& peer, const std::string& method,
                           const std::string& path, int status, size_t bytes);
