#pragma once
// The memory table's own errors: wrong state, unknown field, key violation, bad value.
#include <stdexcept>

namespace till::prog {

class EMemTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace till::prog
