// environment.h: an environment variable set or unset for a test's lifetime and put back as it
// was after it. Header-only, like the rest of tests/common.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testenv {

class ScopedVariable {
public:
    // Sets the variable to value, or unsets it when there is none.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* was = std::getenv(name)) before_ = was;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (before_)
            ::setenv(name_, before_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> before_;
};

} // namespace testenv
