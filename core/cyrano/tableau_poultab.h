#pragma once
// The `poultab` a machine is given for a tableau bout, worked out from the bout's key.

#include <optional>
#include <string>
#include <string_view>

namespace varnel::cyrano {

// Main table "{s}/{n}" gives "A{s}"; the third-place bout "3/1" gives "3"; repechage "r/{r}/{n}"
// gives "R{r}"; final after a repechage "f/{s}/{n}" gives "F{s}"; placement "p/{a}-{b}/{s}/{n}"
// gives "P{a}-{b}". Any other key gives nothing.
// tableauPoultab("32/5") == "A32"; tableauPoultab("p/5-8/4/1") == "P5-8"
std::optional<std::string> tableauPoultab(std::string_view boutKey);

}  // namespace varnel::cyrano
