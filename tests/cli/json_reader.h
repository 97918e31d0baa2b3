// A tiny JSON reader, enough to check what info --json prints.
#pragma once

#include <cstddef>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karvel::testing {

// Only the fields that match kind carry meaning: boolean for Bool, number for Number, text for
// String, items for Array and members for Object; Null uses none of them.
struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;                         // Array
    // A vector rather than a map, so tests can check key order; duplicate keys are all kept.
    std::vector<std::pair<std::string, Json>> members; // Object, in order

    // Linear search that returns the first member with this key, or nullptr when there is none;
    // for a value that is not an Object, members is empty, so it also gives nullptr.
    const Json* Member(const std::string& key) const
    {
        for (const auto& [name, value] : members) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
};

// Recursive-descent parser over borrowed text, where i_ is the read position and each helper
// advances it past what it accepted. After a failure i_ stays wherever parsing stopped, so a
// second Document call would resume there and not at the start.
class JsonReader {
public:
    // Only a reference to text is kept, so the string must outlive the reader.
    explicit JsonReader(const std::string& text) : s_(text) {}

    // The one value the text holds (white space around it allowed).
    std::optional<Json> Document()
    {
        Json value;
        if (!Value(&value)) {
            return std::nullopt;
        }
        SkipSpace();
        // Anything after the value other than white space, e.g. "1 2", makes the whole document
        // fail.
        return i_ == s_.size() ? std::optional<Json>(value) : std::nullopt;
    }

private:
    void SkipSpace()
    {
        while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]) != nullptr) {
            ++i_;
        }
    }

    // Skips white space first, so callers can use it between tokens without calling SkipSpace
    // themselves.
    bool Eat(char c)
    {
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    // Does not skip white space, since Value already did. compare clamps n to what remains, so a
    // truncated "tru" at the end does not match "true".
    bool Word(const char* word)
    {
        const size_t n = std::strlen(word);
        if (s_.compare(i_, n, word) != 0) {
            return false;
        }
        i_ += n;
        return true;
    }

    // Expects an opening quote after optional white space, appends the decoded characters to *out
    // and returns true only at the closing quote. Reaching the end of the text first gives false.
    bool StringValue(std::string* out)
    {
        if (!Eat('"')) {
            return false;
        }
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false; // control characters must be escaped
            }
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (i_ >= s_.size()) {
                return false;
            }
            const char e = s_[i_++];
            static const std::map<char, char> kSimple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                         {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                                         {'r', '\r'}, {'t', '\t'}};
            if (kSimple.count(e) != 0) {
                *out += kSimple.at(e);
            } else if (e == 'u' && i_ + 4 <= s_.size()) {
                const unsigned code = std::stoul(s_.substr(i_, 4), nullptr, 16);
                i_ += 4;
                if (code >= 0x80) {
                    return false; // the tool writes UTF-8 as it is; only controls are escaped
                }
                *out += static_cast<char>(code);
            } else {
                return false;
            }
        }
        return false;
    }

    // Chooses by the first non-space character: a quote starts a string, '[' an array, '{' an
    // object; then the literals are tried, and anything else is read as a number. Nested values
    // are parsed directly into the element or member just appended.
    bool Value(Json* v)
    {
        SkipSpace();
        if (i_ >= s_.size()) {
            return false;
        }
        const char c = s_[i_];
        if (c == '"') {
            v->kind = Json::String;
            return StringValue(&v->text);
        }
        if (c == '[') {
            ++i_;
            v->kind = Json::Array;
            if (Eat(']')) {
                return true;
            }
            do {
                v->items.emplace_back();
                if (!Value(&v->items.back())) {
                    return false;
                }
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '{') {
            ++i_;
            v->kind = Json::Object;
            if (Eat('}')) {
                return true;
            }
            do {
                std::string key;
                // Keys are read with StringValue, so every key must be a quoted string followed by
                // ':'.
                if (!StringValue(&key) || !Eat(':')) {
                    return false;
                }
                v->members.emplace_back(key, Json());
                if (!Value(&v->members.back().second)) {
                    return false;
                }
            } while (Eat(','));
            return Eat('}');
        }
        // Word has already consumed the literal, so the truth value comes from c, the character
        // seen before it: 't' gives true and 'f' gives false.
        if (Word("true") || Word("false")) {
            v->kind = Json::Bool;
            v->boolean = c == 't';
            return true;
        }
        // Null is already the default kind, so nothing needs setting.
        if (Word("null")) {
            return true;
        }
        // stod throws when no number can be read at i_, and that becomes a failure; used says how
        // far to advance, e.g. "12.5," gives 4.
        size_t used = 0;
        try {
            v->number = std::stod(s_.substr(i_), &used);
        } catch (const std::exception&) {
            return false;
        }
        v->kind = Json::Number;
        i_ += used;
        return true;
    }

    // Refers to the constructor's text and does not own it.
    const std::string& s_;
    size_t i_ = 0;
};

} // namespace karvel::testing
