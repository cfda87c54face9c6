// The fields of a template marker's name ("2101", "2102,front,5", "3,1,5.5,1.1"): how the place builder
// reads them, shared with the content check so that both agree on what a name means.
#pragma once

#include <string>
#include <vector>

namespace Game::Data {

struct MarkerName {
    /// The name split on sep; an empty last field is kept ("1,2," gives three fields).
    static std::vector<std::string> Fields(const std::string& text, char sep = ',');
    /// A decimal integer taking the whole field (no spaces, no sign-only text), or false.
    static bool WholeInt(const std::string& text, int& out);
    /// A number taking the whole field, or false.
    static bool WholeFloat(const std::string& text, float& out);
};

}  // namespace Game::Data
