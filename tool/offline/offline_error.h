#pragma once
// The error of the offline path: its text is what the user is shown.
#include <stdexcept>

namespace till::prog {

class EOfflineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace till::prog
