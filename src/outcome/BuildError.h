#pragma once
// The error of every build step. Its message is the complete sentence the user sees as the
// build's result. A refused build is one that did not start: nothing was made or removed for it.
#include <stdexcept>
#include <string>

namespace tamber {

class BuildError : public std::runtime_error {
public:
    enum class Kind { tool, check, cancelled, refused };

    static BuildError tool(std::string sentence) { return BuildError(Kind::tool, std::move(sentence)); }
    static BuildError check(std::string sentence) { return BuildError(Kind::check, std::move(sentence)); }
    static BuildError cancelled() { return BuildError(Kind::cancelled, "The build was cancelled."); }
    static BuildError refused(std::string sentence) { return BuildError(Kind::refused, std::move(sentence)); }

    Kind kind() const { return kind_; }
    bool isCancelled() const { return kind_ == Kind::cancelled; }
    bool isRefused() const { return kind_ == Kind::refused; }

private:
    BuildError(Kind kind, std::string sentence) : std::runtime_error(std::move(sentence)), kind_(kind) {}
    Kind kind_;
};

} // namespace tamber
