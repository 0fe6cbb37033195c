/*
 * Reads one descriptor grammar in two ways: tree and value build a dictionary, while descriptor
 * and item report plain items to a visitor and keep nothing. Each pair is mutually recursive and
 * passes a growing depth down through objects and lists. Items carry no overall length, so every
 * branch must consume exactly its item's bytes or all that follows is misread. A type code handled
 * in one pair therefore needs the same byte layout in the other.
 */
#include "photoshop/Descriptor.h"

#include "photoshop/PSDError.h"

namespace tamber::PSDReader {

namespace {

constexpr int deepest = 31;

// A 4-byte length and that many bytes, or exactly 4 bytes (a four-character code) for length 0.
std::string identifier(Reader& r) {
    const std::uint32_t n = r.u32();
    return r.str(n == 0 ? 4 : std::int64_t(n));
}

// The class name and class id that open every descriptor; neither is used.
void skipClass(Reader& r) {
    r.unicode();
    identifier(r);
}

// Each item takes at least 8 bytes (its key and type code), so a count can be checked against
// the bytes left before it drives a loop.
std::uint32_t itemCount(Reader& r) {
    const std::uint32_t count = r.u32();
    // With 80 bytes left, a count of 11 is refused at once.
    if (std::int64_t(count) > r.left() / 8) throw PSDError::damaged();
    return count;
}

} // namespace

PSDDict tree(Reader& r, int depth) {
    if (depth > deepest) throw PSDError::damaged();
    skipClass(r);
    PSDDict items;
    const std::uint32_t count = itemCount(r);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The key is read in its own statement because C++ does not fix the order in which
        // function arguments are evaluated, and the value follows it in the file.
        std::string key = identifier(r);
        items.insert_or_assign(std::move(key), value(r, depth));
    }
    return items;
}

PSDValue value(Reader& r, int depth) {
    const std::string type = r.str(4);
    if (type == "TEXT") return PSDValue::makeText(r.unicode());
    if (type == "long") return PSDValue::makeNumber(r.i32());
    if (type == "doub") return PSDValue::makeNumber(r.f64());
    if (type == "UntF") {
        // The unit code is dropped, so the caller gets the bare number whatever it measures.
        r.skip(4);
        return PSDValue::makeNumber(r.f64());
    }
    if (type == "bool") return PSDValue::makeBool(r.u8() != 0);
    if (type == "enum") {
        // Two identifiers follow: the enumeration's type, which is discarded, and the chosen
        // value, which is kept.
        identifier(r);
        return PSDValue::makeEnumerated(identifier(r));
    }
    if (type == "type" || type == "GlbC") {
        skipClass(r);
        // The empty value still goes into the dictionary, so the key shows that the item was
        // there.
        return {};
    }
    if (type == "Objc" || type == "GlbO") return PSDValue::makeObject(tree(r, depth + 1));
    if (type == "VlLs") {
        // A list counts as a level of its own, so an object inside a list sits two levels below
        // the descriptor holding the list.
        if (depth + 1 > deepest) throw PSDError::damaged();
        const std::uint32_t count = r.u32();
        if (std::int64_t(count) > r.left() / 4) throw PSDError::damaged();
        std::vector<PSDValue> elements;
        for (std::uint32_t i = 0; i < count; ++i) elements.push_back(value(r, depth + 1));
        return PSDValue::makeList(std::move(elements));
    }
    if (type == "tdta" || type == "alis") {
        r.skip(r.u32());
        return {};
    }
    if (type == "comp") {
        r.skip(8);
        return {};
    }
    // An unknown type has no known size, so there is no way to step over it to the next item.
    throw PSDError::damaged();
}

void descriptor(Reader& r, int depth, const Visitor& visit) {
    if (depth > deepest) throw PSDError::damaged();
    skipClass(r);
    const std::uint32_t count = itemCount(r);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string key = identifier(r);
        item(r, key, depth, visit);
    }
}

void item(Reader& r, const std::string& key, int depth, const Visitor& visit) {
    const std::string type = r.str(4);
    if (type == "TEXT") return visit(key, r.unicode());
    if (type == "long") return visit(key, std::int64_t(r.i32()));
    if (type == "doub") return visit(key, r.f64());
    if (type == "UntF") {
        r.skip(4);
        return visit(key, r.f64());
    }
    if (type == "bool") return visit(key, r.u8() != 0);
    if (type == "tdta" || type == "alis") return visit(key, r.bytes(r.u32()));
    if (type == "enum") {
        // Nothing is reported, but both identifiers must be read to bring the cursor to the next
        // item.
        identifier(r);
        identifier(r);
        return;
    }
    if (type == "type" || type == "GlbC") return skipClass(r);
    if (type == "comp") return r.skip(8);
    // Items inside are reported under their own keys; the visitor is not told where the object
    // starts or ends.
    if (type == "Objc" || type == "GlbO") return descriptor(r, depth + 1, visit);
    if (type == "VlLs") {
        if (depth + 1 > deepest) throw PSDError::damaged();
        const std::uint32_t count = r.u32();
        if (std::int64_t(count) > r.left() / 4) throw PSDError::damaged();
        // Each plain element is reported under the list's key, so a visitor may see the same key
        // many times.
        for (std::uint32_t i = 0; i < count; ++i) item(r, key, depth + 1, visit);
        return;
    }
    throw PSDError::damaged();
}

} // namespace tamber::PSDReader
