// A store that cannot answer now: its database is unreachable, busy or
// failing. The core answers it 503 busy with Retry-After, since sending again
// later can succeed; nothing was acknowledged.
#pragma once
#include <stdexcept>
#include <string>

class StoreFailure : public std::runtime_error {
public:
    explicit StoreFailure(const std::string& what) : std::runtime_error(what) {}
};
