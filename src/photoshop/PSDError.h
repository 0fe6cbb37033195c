#pragma once
// The four ways reading a Photoshop file can fail, each with the sentence the user sees.
#include <exception>
#include <string>

namespace tamber {

class PSDError : public std::exception {
public:
    enum class Kind { notPSD, damaged, unsupported, notAFile };

    static PSDError notPSD();
    static PSDError damaged();
    // `what` names the feature: "32-bit colour", "CMYK colour", "this colour mode", ...
    static PSDError unsupported(const std::string& what);
    // A folder, pipe or device under a Photoshop file's name.
    static PSDError notAFile(const std::string& name);

    Kind kind() const { return kind_; }
    const std::string& sentence() const { return sentence_; }
    const char* what() const noexcept override { return sentence_.c_str(); }

private:
    PSDError(Kind kind, std::string sentence) : kind_(kind), sentence_(std::move(sentence)) {}

    Kind kind_;
    std::string sentence_;
};

} // namespace tamber
