// A drive script parsed into commands. Parsing checks every line up front (verb, argument count,
// numbers, key names), so a typo fails before the game runs rather than half-way through.
#pragma once

#include <filesystem>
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
};

class DriveScript {
  public:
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
