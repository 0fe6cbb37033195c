#pragma once
// One typed value of a Photoshop action descriptor (layer effects, text layers).
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct PSDValue {
    enum class Kind { text, number, boolean, enumerated, object, list, other };

    Kind kind = Kind::other;
    std::string string;                     // text, or the value id of an enumerated
    double number = 0;                      // number
    bool flag = false;                      // boolean
    std::map<std::string, PSDValue> object; // object
    std::vector<PSDValue> list;             // list

    static PSDValue makeText(std::string text);
    static PSDValue makeNumber(double number);
    static PSDValue makeBool(bool flag);
    static PSDValue makeEnumerated(std::string id);
    static PSDValue makeObject(std::map<std::string, PSDValue> members);
    static PSDValue makeList(std::vector<PSDValue> elements);

    // The member of an object value; null when this is no object or has no such member.
    const PSDValue* operator[](std::string_view key) const;

    friend bool operator==(const PSDValue&, const PSDValue&) = default;
};

// A descriptor as a dictionary of its items.
using PSDDict = std::map<std::string, PSDValue>;

} // namespace tamber
