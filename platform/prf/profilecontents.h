// What a profile file holds: applications by name, each with its keys and
// their binary values. Names compare byte for byte (case counts).
#pragma once

#include <map>
#include <string>

namespace prf {

using Keys = std::map<std::string, std::string>;
using ProfileContents = std::map<std::string, Keys>;

}  // namespace prf
