#pragma once
// The image writer's one error. Its message is a complete sentence for the user; the kind says
// whether the files cannot be laid out at all, the image could not be written, or the caller
// asked it to stop.
#include <stdexcept>
#include <string>

namespace tamber {

class UDFError : public std::runtime_error {
public:
    enum class Kind { layout, write, cancelled };

    static UDFError layout(std::string sentence) { return UDFError(Kind::layout, std::move(sentence)); }
    static UDFError write(std::string sentence) { return UDFError(Kind::write, std::move(sentence)); }
    static UDFError cancelled() { return UDFError(Kind::cancelled, "The disc image was cancelled."); }

    Kind kind() const { return kind_; }

private:
    UDFError(Kind kind, std::string sentence) : std::runtime_error(std::move(sentence)), kind_(kind) {}
    Kind kind_;
};

} // namespace tamber
