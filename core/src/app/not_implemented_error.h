#pragma once

#include <stdexcept>

namespace korvel {

// Something that must be supplied from outside was not: a provider that start-up always
// overrides was used without that override. A wiring fault, not a condition to handle.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace korvel
