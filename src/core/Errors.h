#pragma once
// The kinds of failure that the game core reports besides the standard argument and range errors and the file
// system's base::IoError. Callers tell them apart: a raid client, for one, reports a refused save differently
// from a failing disk.

#include <stdexcept>

namespace core {

// Data that the game refuses to accept or write, with a text for the player.
struct InvalidDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace core
