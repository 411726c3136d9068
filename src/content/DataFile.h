// Finding and reading the game's configured values in data/*.json. A file that is missing or
// malformed stops start-up with a DataFileError naming the file, the field and what was expected.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace ks::content {

class DataFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where data/NAME is: $KICKSTAND_DATA_DIR/NAME when that is set, else the first data/NAME found
// beside the program or in one of its parent directories, else in the working directory.
// Throws DataFileError when there is none.
std::filesystem::path FindDataFile(const std::string& name);

// The JSON object in `file`; throws DataFileError for a file that cannot be read, is not JSON,
// or holds something other than an object.
// A number no double holds, a field given twice in an object and broken syntax are told with the
// line and the field: "vehicles.json: line 5: field \"vehicles[0].speed\": the number 1e999 is too large".
nlohmann::json ReadDataFile(const std::filesystem::path& file);
// The same for a file's text already read; `file` names it in messages.
nlohmann::json ParseDataFile(const std::string& text, const std::filesystem::path& file);

// Field readers for the loaders. Each failure names the file and the field ("tracks[2].scene")
// and says what was expected.
[[noreturn]] void FailField(const std::filesystem::path& file, const std::string& field,
                            const std::string& expected);
// `where`.`field` of `entry`: a text that is not empty.
std::string StringField(const nlohmann::json& entry, const std::string& field, const std::string& where,
                        const std::filesystem::path& file);
// `where`.`field` of `entry`: a whole number from `min` to `max`.
int IntField(const nlohmann::json& entry, const std::string& field, int min, int max,
             const std::string& where, const std::filesystem::path& file);

// The string field `field` of `object` from `file`, which must be an https address.
std::string RequireHttpsField(const nlohmann::json& object, const std::string& field,
                              const std::filesystem::path& file);

}  // namespace ks::content
