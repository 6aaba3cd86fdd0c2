#pragma once
// Points XDG_CONFIG_HOME at a temporary folder for one test, so the credential key file is the
// test's own; the old value comes back afterwards.
#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace till::test {

class ScopedConfigHome {
 public:
  ScopedConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (old_)
      setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  std::filesystem::path KeyFile() const { return dir_.path() / "tillprog" / "secret.key"; }

 private:
  TempDir dir_;
  std::optional<std::string> old_;
};

}  // namespace till::test
