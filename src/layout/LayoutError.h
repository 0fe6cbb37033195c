#pragma once
// The error of the menu layouts and looks: one sentence for the user, such as "The Midnight
// template's background could not be saved."
#include <stdexcept>

namespace tamber {

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tamber
