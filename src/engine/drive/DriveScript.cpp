// Parsing and checking drive scripts.
#include "engine/drive/DriveScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/input/KeyCode.h"

namespace ks {
namespace {

// Check matches these names itself before it looks at registered expectations, so a registration
// under one of them would never be consulted; RegisterExpectation refuses them for that reason. A
// name that gets its own branch in Check's expect section belongs here too.
const char* const kBuiltInExpectations[] = {
    "scene",   "active",    "inactive", "interactable", "not-interactable",
    "no-pref", "log",       "no-log",   "text",         "pref",
    "fill",    "timescale", "on",       "off",          "buttons-reachable"};

// The map is built on the first call, so an expectation can be registered from another file's
// static initializer without depending on initialization order. Map nodes stay put, so a pointer
// from FindExpectation survives other registrations and is lost only when its own entry is erased.
std::map<std::string, DriveExpectation>& Registered() {
    static std::map<std::string, DriveExpectation> registered;
    return registered;
}

// What a number in a script stands for decides the range it must lie in.
enum class Number {
    Float,     // stored or used as a float (a pref, a slider value): finite, normal or zero
    Viewport,  // a float from 0 to 1 across the screen
    Seconds,   // a duration or timeout: finite and not negative
    Double,    // compared as a double (a fill, a time scale): finite, normal or zero
    Count,     // an int from 0 (frames, an option index)
    Int,       // any int
};

// Parses all of `s` as `kind`, or says what is wrong with it.
std::string Parse(const std::string& s, Number kind, double& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    const std::string quoted = "\"" + s + "\"";
    if (kind == Number::Count || kind == Number::Int) {
        int v = 0;
        auto [p, ec] = std::from_chars(first, last, v);
        // Range is tested before leftover characters, so 3000000000 is reported as too large for
        // an int rather than as not a number at all.
        if (ec == std::errc::result_out_of_range) return quoted + " is out of range for an int";
        // from_chars stops at the first character it can't use, and p shows where. For 3.5 it
        // reads 3 and stops at the dot, so p != last rejects the word instead of quietly dropping
        // the fraction.
        if (ec != std::errc() || p != last)
            return quoted + (kind == Number::Count ? " is not a count" : " is not an int");
        if (kind == Number::Count && v < 0) return quoted + " is not a count";
        out = v;
        return {};
    }
    // from_chars takes no leading '+', which a hand-written script may have.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    double v = 0.0;
    std::errc ec{};
    const char* p = first;
    if (kind == Number::Double || kind == Number::Seconds) {
        auto r = std::from_chars(first, last, v);
        ec = r.ec;
        p = r.ptr;
        // isnormal is false for subnormals, infinities and NaN alike, so the words inf and nan end
        // up here as out of range too. Zero is let through by the test before it.
        if (ec == std::errc() && p == last && v != 0.0 && !std::isnormal(v))
            ec = std::errc::result_out_of_range;
    } else {
        // Parsing straight into a float applies the float's own limits: 1e39 would fit a double
        // but is out of range here. It also means the value kept is the one a float can hold, and
        // widening it to double below loses nothing.
        float f = 0.0f;
        auto r = std::from_chars(first, last, f);
        ec = r.ec;
        p = r.ptr;
        if (ec == std::errc() && p == last && f != 0.0f && !std::isnormal(f))
            ec = std::errc::result_out_of_range;
        v = f;
    }
    // Malformed text is reported ahead of a range error. For 1e999x the parser stops before the x,
    // so the message is that it is not a number, although the digits alone would also overflow.
    if (s.empty() || p != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return quoted + " is not a number";
    if (ec == std::errc::result_out_of_range) return quoted + " is out of range";
    if (!std::isfinite(v)) return quoted + " is not a finite number";
    if (kind == Number::Viewport && (v < 0.0 || v > 1.0))
        return quoted + " is not a viewport coordinate from 0 to 1";
    if (kind == Number::Seconds && v < 0.0) return quoted + " is not a duration";
    out = v;
    return {};
}

// What is wrong with a command, or an empty string.
std::string Check(const std::vector<std::string>& w, std::vector<double>& values) {
    // Needs at least one word. FromString guarantees that by skipping blank and comment lines
    // before it calls Split.
    const std::string& verb = w[0];
    const std::size_t n = w.size() - 1;
    // values runs parallel to the words, verb included, so values[i] belongs to w[i] and the
    // argument count n is also the index of the last word. Words that no branch parses keep 0.
    values.assign(w.size(), 0.0);
    auto count = [&](std::size_t lo, std::size_t hi) -> std::string {
        if (n < lo || n > hi)
            return verb + " takes " +
                   (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                   " argument" + (hi == 1 ? "" : "s") + ", not " + std::to_string(n);
        return {};
    };
    // Parses words from through to, both inclusive, and stops at the first bad one. The i <= n
    // bound keeps it inside the vectors even if a caller names a word the line doesn't have.
    auto numbers = [&](std::size_t from, std::size_t to, Number kind) -> std::string {
        for (std::size_t i = from; i <= to && i <= n; ++i)
            if (std::string e = Parse(w[i], kind, values[i]); !e.empty()) return e;
        return {};
    };
    if (verb == "wait") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return numbers(1, 1, Number::Seconds);
    }
    if (verb == "wait-frames") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return numbers(1, 1, Number::Count);
    }
    if (verb == "wait-for") {
        if (n < 2) return "wait-for needs scene, active or text and what to wait for";
        const std::string& what = w[1];
        // fixed is the number of words after the verb when no timeout is given; 0 marks a
        // condition that can't be waited for. In wait-for text Title Hello 5, n is 4 and fixed is
        // 3, so word 4 is the timeout and values[4] becomes 5. Without it nothing is parsed, and
        // value(4) falls back to 0.
        std::size_t fixed = what == "scene" || what == "active" ? 2 : what == "text" ? 3 : 0;
        if (fixed == 0) return "wait-for can wait for scene, active or text, not \"" + what + "\"";
        if (n != fixed && n != fixed + 1)
            return "wait-for " + what + " takes " + std::to_string(fixed - 1) +
                   " argument(s) and an optional timeout";
        return n == fixed + 1 ? numbers(n, n, Number::Seconds) : "";
    }
    if (verb == "click" || verb == "toggle") return count(1, 1);
    if (verb == "tap") {
        if (auto e = count(2, 2); !e.empty()) return e;
        return numbers(1, 2, Number::Viewport);
    }
    if (verb == "drag") {
        if (auto e = count(5, 5); !e.empty()) return e;
        if (auto e = numbers(1, 4, Number::Viewport); !e.empty()) return e;
        return numbers(5, 5, Number::Seconds);
    }
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return KeyCodeFromName(w[1]) ? "" : "there is no key called \"" + w[1] + "\"";
    }
    if (verb == "type") return count(2, 2);
    if (verb == "slide") {
        if (auto e = count(2, 2); !e.empty()) return e;
        return numbers(2, 2, Number::Float);
    }
    if (verb == "choose") {
        if (auto e = count(2, 2); !e.empty()) return e;
        return numbers(2, 2, Number::Count);
    }
    if (verb == "expect") {
        // Handled before the n < 2 test, because this check stands alone with no argument after
        // it.
        if (n >= 1 && w[1] == "buttons-reachable")
            return n == 1 ? "" : "expect buttons-reachable takes no argument";
        if (n < 2) return "expect needs what to check and its arguments";
        const std::string& what = w[1];
        if (what == "scene" || what == "active" || what == "inactive" || what == "interactable" ||
            what == "not-interactable" || what == "no-pref" || what == "log" || what == "no-log" ||
            what == "on" || what == "off")
            return n == 2 ? "" : "expect " + what + " takes one argument";
        if (what == "text" || what == "pref") return n == 3 ? "" : "expect " + what + " takes two arguments";
        if (what == "fill") {
            if (n != 3) return "expect fill takes a target and a value";
            return numbers(3, 3, Number::Double);
        }
        if (what == "timescale") {
            if (n != 2) return "expect timescale takes a value";
            return numbers(2, 2, Number::Double);
        }
        // Looked up while parsing, so the expectation has to be registered by then or the line is
        // rejected as something expect can't check.
        if (const DriveExpectation* x = DriveScript::FindExpectation(what)) {
            // n counts WHAT as well, so it is taken off before comparing with the limits: a
            // registered check followed by two words has n = 3 and args = 2.
            const std::size_t args = n - 1;
            if (args < x->minArgs || args > x->maxArgs)
                return "expect " + what + " takes " +
                       (x->minArgs == x->maxArgs
                            ? std::to_string(x->minArgs)
                            : std::to_string(x->minArgs) + " to " + std::to_string(x->maxArgs)) +
                       " argument(s), not " + std::to_string(args);
            return "";
        }
        return "expect cannot check \"" + what + "\"";
    }
    if (verb == "set") {
        if (n != 4 || w[1] != "pref") return "set takes: pref KEY int|float|string VALUE";
        // The type word in w[3] selects how word 4 is parsed. A string pref is left unparsed, so
        // its entry in values stays 0 and the text has to be taken from words.
        if (w[3] == "int") return numbers(4, 4, Number::Int);
        if (w[3] == "float") return numbers(4, 4, Number::Float);
        if (w[3] == "string") return "";
        return "a pref is int, float or string, not \"" + w[3] + "\"";
    }
    if (verb == "focus") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return w[1] == "lost" || w[1] == "gained" ? "" : "focus is lost or gained, not \"" + w[1] + "\"";
    }
    if (verb == "screenshot" || verb == "load") return count(1, 1);
    if (verb == "dump" || verb == "quit") return count(0, 0);
    return "unknown verb \"" + verb + "\"";
}

}  // namespace

void DriveScript::RegisterExpectation(const std::string& what, DriveExpectation expectation) {
    for (const char* builtIn : kBuiltInExpectations)
        if (what == builtIn) throw std::invalid_argument("expect " + what + " is built in");
    if (what.empty() || !expectation.check || expectation.minArgs > expectation.maxArgs)
        throw std::invalid_argument("a drive expectation needs a name, a check and a sane argument count");
    // An existing entry is overwritten in place, so a pointer obtained earlier from
    // FindExpectation then sees the new check.
    Registered()[what] = std::move(expectation);
}

void DriveScript::UnregisterExpectation(const std::string& what) {
    // Erasing a name that was never registered does nothing. Pointers to the erased entry become
    // invalid.
    Registered().erase(what);
}

const DriveExpectation* DriveScript::FindExpectation(const std::string& what) {
    auto it = Registered().find(what);
    return it == Registered().end() ? nullptr : &it->second;
}

std::vector<std::string> DriveScript::Split(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quote has meaning only as the first character of a word. Inside a bare word it is an
        // ordinary character, so ab"c d" splits into ab"c and d".
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) throw DriveScriptError("a quote is not closed");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // A pair of quotes with nothing between them still adds an empty word, which lets a script
        // pass an empty argument and keeps the argument count right.
        words.push_back(std::move(word));
    }
    return words;
}

DriveScript DriveScript::FromString(const std::string& text, const std::string& name) {
    DriveScript script;
    script.name_ = name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts skipped lines as well, so the numbers in messages match what an editor shows.
        ++number;
        std::size_t start = line.find_first_not_of(" \t\r");
        // Only a # that is the first non-blank character starts a comment; later in a line it is
        // part of a word.
        if (start == std::string::npos || line[start] == '#') continue;
        DriveCommand cmd;
        cmd.line = number;
        // Trims both ends, including the carriage return of a CRLF file, so it can't end up in a
        // message. Two spaces, wait 1 and a carriage return give start 2, last character 7 and
        // length 6.
        cmd.source = line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
        try {
            cmd.words = Split(line);
        } catch (const DriveScriptError& e) {
            // Split knows neither the script's name nor the line, so its error is rethrown with
            // both in the same form as the errors from Check.
            throw DriveScriptError(name + ":" + std::to_string(number) + ": " + e.what() + ": " + cmd.source);
        }
        // Check also fills cmd.values, so it has to run before the command is moved into the list.
        if (std::string problem = Check(cmd.words, cmd.values); !problem.empty())
            throw DriveScriptError(name + ":" + std::to_string(number) + ": " + problem + ": " + cmd.source);
        script.commands_.push_back(std::move(cmd));
    }
    return script;
}

DriveScript DriveScript::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw DriveScriptError("Cannot read the drive script " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    // The path becomes the script's name, so errors read as path:line. An empty file gives a
    // script with no commands.
    return FromString(text.str(), file.string());
}

}  // namespace ks
