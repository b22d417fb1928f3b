#pragma once
// Sets or unsets an environment variable for one test (or a fixture), and
// gives back what was there before.

#include <cstdlib>
#include <optional>
#include <string>

namespace qarn::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) previous_ = before;
    Set(value);
  }
  ~ScopedEnv() { Set(previous_ ? previous_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // Another value for the rest of the test; null unsets it.
  void Set(const char* value) { value != nullptr ? ::setenv(name_.c_str(), value, 1) : ::unsetenv(name_.c_str()); }

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace qarn::test
