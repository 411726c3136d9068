// Parsing and checking drive scripts.
#include "engine/drive/DriveScript.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/input/KeyCode.h"

namespace ks {
namespace {

const char* const kBuiltInExpectations[] = {
    "scene",   "active",    "inactive", "interactable", "not-interactable",
    "no-pref", "log",       "no-log",   "text",         "pref",
    "fill",    "timescale", "on",       "off",          "buttons-reachable"};

std::map<std::string, DriveExpectation>& Registered() {
    static std::map<std::string, DriveExpectation> registered;
    return registered;
}

bool IsNumber(const std::string& s) {
    if (s.empty()) return false;
    try {
        std::size_t used = 0;
        std::stod(s, &used);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool IsInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// What is wrong with a command, or an empty string.
std::string Check(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    const std::size_t n = w.size() - 1;
    auto count = [&](std::size_t lo, std::size_t hi) -> std::string {
        if (n < lo || n > hi)
            return verb + " takes " +
                   (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                   " argument" + (hi == 1 ? "" : "s") + ", not " + std::to_string(n);
        return {};
    };
    auto numbers = [&](std::size_t from, std::size_t to) -> std::string {
        for (std::size_t i = from; i <= to && i <= n; ++i)
            if (!IsNumber(w[i])) return "\"" + w[i] + "\" is not a number";
        return {};
    };
    if (verb == "wait") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return numbers(1, 1);
    }
    if (verb == "wait-frames") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return IsInt(w[1]) && std::stoi(w[1]) >= 0 ? "" : "\"" + w[1] + "\" is not a frame count";
    }
    if (verb == "wait-for") {
        if (n < 2) return "wait-for needs scene, active or text and what to wait for";
        const std::string& what = w[1];
        std::size_t fixed = what == "scene" || what == "active" ? 2 : what == "text" ? 3 : 0;
        if (fixed == 0) return "wait-for can wait for scene, active or text, not \"" + what + "\"";
        if (n != fixed && n != fixed + 1)
            return "wait-for " + what + " takes " + std::to_string(fixed - 1) +
                   " argument(s) and an optional timeout";
        return n == fixed + 1 ? numbers(n, n) : "";
    }
    if (verb == "click" || verb == "toggle") return count(1, 1);
    if (verb == "tap") {
        if (auto e = count(2, 2); !e.empty()) return e;
        return numbers(1, 2);
    }
    if (verb == "drag") {
        if (auto e = count(5, 5); !e.empty()) return e;
        return numbers(1, 5);
    }
    if (verb == "key" || verb == "keydown" || verb == "keyup") {
        if (auto e = count(1, 1); !e.empty()) return e;
        return KeyCodeFromName(w[1]) ? "" : "there is no key called \"" + w[1] + "\"";
    }
    if (verb == "type") return count(2, 2);
    if (verb == "slide") {
        if (auto e = count(2, 2); !e.empty()) return e;
        return numbers(2, 2);
    }
    if (verb == "choose") {
        if (auto e = count(2, 2); !e.empty()) return e;
        return IsInt(w[2]) && std::stoi(w[2]) >= 0 ? "" : "\"" + w[2] + "\" is not an option index";
    }
    if (verb == "expect") {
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
            return numbers(3, 3);
        }
        if (what == "timescale") {
            if (n != 2) return "expect timescale takes a value";
            return numbers(2, 2);
        }
        if (const DriveExpectation* x = DriveScript::FindExpectation(what)) {
            const std::size_t args = n - 1;
            if (args < x->minArgs || args > x->maxArgs)
                return "expect " + what + " takes " +
                       (x->minArgs == x->maxArgs ? std::to_string(x->minArgs)
                                                 : std::to_string(x->minArgs) + " to " + std::to_string(x->maxArgs)) +
                       " argument(s), not " + std::to_string(args);
            return "";
        }
        return "expect cannot check \"" + what + "\"";
    }
    if (verb == "set") {
        if (n != 4 || w[1] != "pref") return "set takes: pref KEY int|float|string VALUE";
        if (w[3] == "int") return IsInt(w[4]) ? "" : "\"" + w[4] + "\" is not an int";
        if (w[3] == "float") return IsNumber(w[4]) ? "" : "\"" + w[4] + "\" is not a number";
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
    Registered()[what] = std::move(expectation);
}

void DriveScript::UnregisterExpectation(const std::string& what) { Registered().erase(what); }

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
        ++number;
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        DriveCommand cmd;
        cmd.line = number;
        cmd.source = line.substr(start, line.find_last_not_of(" \t\r") - start + 1);
        try {
            cmd.words = Split(line);
        } catch (const DriveScriptError& e) {
            throw DriveScriptError(name + ":" + std::to_string(number) + ": " + e.what() + ": " + cmd.source);
        }
        if (std::string problem = Check(cmd.words); !problem.empty())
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
    return FromString(text.str(), file.string());
}

}  // namespace ks
