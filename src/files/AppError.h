#pragma once

#include <stdexcept>
#include <string>

namespace zalindo {

/// An error that ends the event handler it was raised in and is shown to the player in the
/// default error box (see widgets/ErrorBox.h), which appends a full stop to the message.
/// Raised by the game's plain C++ code above the files (a list that cannot be saved, a password
/// that cannot be set; the files themselves return errors) and caught at the handler's edge.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zalindo
