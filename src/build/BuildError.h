#pragma once
// The error of every build step. Its message is the complete sentence the user sees as the
// build's result.
#include <stdexcept>
#include <string>

namespace tamber {

class BuildError : public std::runtime_error {
public:
    enum class Kind { tool, check, cancelled };

    static BuildError tool(std::string sentence) { return BuildError(Kind::tool, std::move(sentence)); }
    static BuildError check(std::string sentence) { return BuildError(Kind::check, std::move(sentence)); }
    static BuildError cancelled() { return BuildError(Kind::cancelled, "The build was cancelled."); }

    Kind kind() const { return kind_; }
    bool isCancelled() const { return kind_ == Kind::cancelled; }

private:
    BuildError(Kind kind, std::string sentence) : std::runtime_error(std::move(sentence)), kind_(kind) {}
    Kind kind_;
};

} // namespace tamber
