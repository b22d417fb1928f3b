#pragma once
// Names of stored configurations and the card's list of them.

#include <string>
#include <string_view>
#include <vector>

namespace qarn::fgen {

// A name the card can list: not empty, bytes 0x21 to 0x7F other than ",",
// "." and "/" (the list joins names with ",").
bool IsValidConfigurationName(std::string_view name);

// Empties pieces, then appends every maximal run of characters that holds
// none of the delimiters, in order; no empty piece is produced.
void Tokenize(std::string_view text, std::vector<std::string>& pieces, std::string_view delimiters);

}  // namespace qarn::fgen
