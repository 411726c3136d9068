// A drive script parsed into commands. Parsing checks every line up front (verb, argument count,
// numbers and their range, key names), so a typo fails before the game runs rather than half-way
// through, and the run reads the numbers parsed here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ks {

class DriveScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DriveCommand {
    int line = 0;                    // 1-based line in the file
    std::string source;              // the line as written, for messages
    std::vector<std::string> words;  // verb first; quotes removed
    // The value of every word the verb reads as a number, parsed once when the script is read
    // (0 for the other words), so running a line never parses or fails on a number.
    std::vector<double> values;
    double value(std::size_t word) const { return word < values.size() ? values[word] : 0.0; }
};

// A check that a layer above the engine teaches `expect` (the engine knows nothing of SDKs):
// `expect WHAT ARGS...`. The parser checks the argument count; `check` gets ARGS, returns whether
// the expectation holds and, when it does not, says in `found` what was there instead.
struct DriveExpectation {
    std::size_t minArgs = 1;
    std::size_t maxArgs = 1;
    std::function<bool(const std::vector<std::string>& args, std::string& found)> check;
};

class DriveScript {
  public:
    // Adds (or replaces) `expect WHAT`. Register before parsing a script that uses it. The
    // built-in checks (scene, text, pref ...) cannot be replaced: registering one of them throws
    // std::invalid_argument, as does a missing check or a minArgs above maxArgs.
    static void RegisterExpectation(const std::string& what, DriveExpectation expectation);
    static void UnregisterExpectation(const std::string& what);
    // The registered expectation called `what`, or null.
    static const DriveExpectation* FindExpectation(const std::string& what);

    // Throws DriveScriptError "NAME:LINE: what is wrong" on the first bad line.
    static DriveScript FromString(const std::string& text, const std::string& name = "script");
    static DriveScript FromFile(const std::filesystem::path& file);

    const std::vector<DriveCommand>& commands() const { return commands_; }
    const std::string& name() const { return name_; }

    // Splits a line into words; double quotes group words and \" and \\ escape inside them.
    // Throws DriveScriptError (without a line) on an unterminated quote.
    static std::vector<std::string> Split(const std::string& line);

  private:
    std::string name_;
    std::vector<DriveCommand> commands_;
};

}  // namespace ks
