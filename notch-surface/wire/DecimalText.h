#pragma once

#include <string>

namespace notch {

// The shortest decimal text that reads back as the same number, with ".0"
// after an integral value ("14.0", "13.5"): the form cache keys use for sizes.
std::string decimalText(double value);

} // namespace notch
