#pragma once
// Photoshop action descriptors: trees of keyed, typed items that hold layer effects and the
// text of type layers. Nesting stops at 31 levels below the top, so no input recurses without
// bound.
#include "photoshop/PSDValue.h"
#include "photoshop/Reader.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

namespace tamber::PSDReader {

// The descriptor at the cursor as a dictionary; a later item with the same key replaces the
// earlier one. Throws PSDError::damaged.
PSDDict tree(Reader& r, int depth);
// One item's value, the cursor at its type code.
PSDValue value(Reader& r, int depth);

// A plain item as the walk reports it: text, whole number, real, flag or raw bytes.
using Plain = std::variant<std::string, std::int64_t, double, bool, std::span<const std::uint8_t>>;
using Visitor = std::function<void(const std::string& key, const Plain& value)>;

// Walks the descriptor at the cursor without building it, reporting each plain item in file order.
void descriptor(Reader& r, int depth, const Visitor& visit);
// Walks one item, the cursor at its type code.
void item(Reader& r, const std::string& key, int depth, const Visitor& visit);

} // namespace tamber::PSDReader
