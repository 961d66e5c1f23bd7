#pragma once
// The text resources that ship inside the core library, so that the rules read the same catalogue and tables in
// the game, on the server and in the tests, wherever the resource folder lies.

#include <string_view>

namespace core {

// The text of the built-in resource `name` ("ContentDefault", "CreatureElements", "Commerce"); empty when there is
// none.
std::string_view BuiltInText(std::string_view name);

}  // namespace core
