#include "system/store/StoreCodec.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using Elem = StoreValue::Elem;

struct ElemCode {
    Elem elem;
    const char* code;
};
constexpr std::array<ElemCode, 5> kElemCodes{{
    {Elem::Int, "I"}, {Elem::UInt, "UI"}, {Elem::Number, "N"}, {Elem::Text, "S"}, {Elem::Bool, "B"}}};

const char* elemCode(Elem elem) {
    for (const ElemCode& entry : kElemCodes)
        if (entry.elem == elem) return entry.code;
    return "I";
}

std::optional<Elem> elemOfCode(std::string_view code) {
    for (const ElemCode& entry : kElemCodes)
        if (code == entry.code) return entry.elem;
    return std::nullopt;
}

// An entry of a list: undefined and not-a-number write nothing, null writes "null".
std::string entryText(const StoreValue& entry) {
    if (entry.isMissing()) return "";
    if (entry.kind() == StoreValue::Kind::Number && std::isnan(entry.toNumber())) return "";
    return entry.toText();
}

void appendEntries(std::string& out, const StoreValue& list, char separator) {
    for (const StoreValue& entry : list.items()) {
        out += entryText(entry);
        out += separator;
    }
}

// Cut at the separator; the empty piece after the last separator is not an entry.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            if (start < text.size()) out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

StoreValue plainOf(std::string_view text) {
    if (text == "true") return StoreValue(true);
    if (text == "false") return StoreValue(false);
    return StoreValue(text);
}

StoreValue untypedList(std::string_view text) {
    StoreValue list = StoreValue::list();
    for (std::string_view piece : pieces(text, '\n')) list.push(plainOf(piece));
    return list;
}

StoreValue untypedListOfLists(std::string_view text) {
    StoreValue outer = StoreValue::list();
    for (std::string_view line : pieces(text, '\n')) {
        StoreValue inner = StoreValue::list();
        for (std::string_view piece : pieces(line, '\t')) inner.push(plainOf(piece));
        outer.push(std::move(inner));
    }
    return outer;
}

StoreValue typedEntry(Elem elem, std::string_view piece) {
    if ((elem == Elem::Text || elem == Elem::Bool) && (piece == "null" || piece == "undefined"))
        return StoreValue(nullptr);  // a vector of booleans turns null into false
    if (elem == Elem::Bool) return plainOf(piece);
    return StoreValue(piece);
}

StoreValue typedList(Elem elem, std::string_view text) {
    StoreValue vector = StoreValue::vector(elem);
    for (std::string_view piece : pieces(text, '\n')) vector.push(typedEntry(elem, piece));
    return vector;
}

StoreValue typedListOfLists(Elem elem, std::string_view text) {
    StoreValue outer = StoreValue::vectorOfVectors(elem);
    for (std::string_view line : pieces(text, '\n')) {
        StoreValue inner = StoreValue::vector(elem);
        for (std::string_view piece : pieces(line, '\t')) inner.push(typedEntry(elem, piece));
        outer.push(std::move(inner));
    }
    return outer;
}

bool holdsList(const StoreValue& list) {
    for (const StoreValue& entry : list.items())
        if (entry.isList()) return true;
    return false;
}

}  // namespace

std::string StoreCodec::typeCode(const StoreValue& value) {
    if (value.kind() == StoreValue::Kind::Vector)
        return std::string(value.depth() == 2 ? "VV" : "V") + elemCode(value.elem());
    if (value.kind() == StoreValue::Kind::List) return holdsList(value) ? "AA" : "A";
    return "P";
}

StoreCodec::Encoded StoreCodec::encode(const StoreValue& value) {
    Encoded out{typeCode(value), {}};
    bool nested = out.type == "AA" || out.type.rfind("VV", 0) == 0;
    if (!value.isList()) {
        out.text = value.toText();
    } else if (!nested) {
        appendEntries(out.text, value, '\n');
    } else {
        for (const StoreValue& entry : value.items()) {
            if (entry.isList()) appendEntries(out.text, entry, '\t');
            else out.text += entryText(entry);
            out.text += '\n';
        }
    }
    return out;
}

StoreValue StoreCodec::decode(std::string_view type, std::string_view text) {
    if (type == "A") return untypedList(text);
    if (type == "AA") return untypedListOfLists(text);
    if (type.size() > 2 && type.substr(0, 2) == "VV") {
        if (auto elem = elemOfCode(type.substr(2))) return typedListOfLists(*elem, text);
    } else if (type.size() > 1 && type.front() == 'V') {
        if (auto elem = elemOfCode(type.substr(1))) return typedList(*elem, text);
    }
    return plainOf(text);
}

StoreValue StoreCodec::decodeColumns(const StoreValue& type, const StoreValue& value) {
    return decode(type.isNothing() ? "P" : type.toText(), value.isNothing() ? "" : value.toText());
}
