#include "content/DataFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace ks::content {
namespace {

std::filesystem::path ProgramDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path FindDataFile(const std::string& name) {
    if (const char* dir = std::getenv("KICKSTAND_DATA_DIR"); dir && *dir) {
        std::filesystem::path file = std::filesystem::path(dir) / name;
        if (!std::filesystem::is_regular_file(file))
            throw DataFileError(file.string() + ": the file is missing (KICKSTAND_DATA_DIR points there)");
        return file;
    }
    std::vector<std::filesystem::path> looked;
    // Installed: bin/kickstand reads share/kickstand/ beside it (or a data/ right next to it).
    if (const auto program = ProgramDir(); !program.empty()) {
        looked.push_back(program / "data");
        looked.push_back(program.parent_path() / "share" / "kickstand");
    }
    // A build folder inside the source tree finds the tree's data/ a level or two up.
    for (auto dir = ProgramDir(); !dir.empty(); dir = dir.parent_path()) {
        looked.push_back(dir / "data");
        if (dir == dir.parent_path()) break;
    }
    looked.push_back(std::filesystem::current_path() / "data");
#ifdef KS_DATA_DIR
    looked.push_back(KS_DATA_DIR);  // the source tree this program was built from
#endif
    for (const auto& dir : looked) {
        if (!std::filesystem::is_regular_file(dir / name)) continue;
        // Said once per folder, so a player or a test can tell an installed copy from the source tree.
        static std::filesystem::path said;
        if (dir != said) {
            said = dir;
            Log::Info("Reading the game's data from {}", dir.string());
        }
        return dir / name;
    }
    throw DataFileError(
        "data/" + name + ": the file is missing (looked beside the program, in ../share/kickstand, " +
        "in its parent folders and in the working folder; KICKSTAND_DATA_DIR names another folder)");
}

namespace {

// Walks a file's JSON before it is parsed into values, keeping the path of the field being read,
// so a problem is told as "FILE: line L: field F: what is wrong" in the game's words: a number
// too large for a double, a field given twice in one object, or broken syntax.
class FieldChecker : public nlohmann::json_sax<nlohmann::json> {
  public:
    explicit FieldChecker(const std::string& text) : text_(text) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        stack_.push_back({false, 0, {}, {}});
        return true;
    }
    bool key(string_t& name) override {
        Level& top = stack_.back();
        top.key = name;
        if (!top.keys.insert(name).second) {
            problem_ = "field \"" + Path() + "\" is given twice; each field comes once";
            return false;
        }
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return Value();
    }
    bool start_array(std::size_t) override {
        stack_.push_back({true, 0, {}, {}});
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return Value();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        const std::string where = "line " + std::to_string(LineAt(position));
        const std::string field = stack_.empty() ? std::string() : "field \"" + Path() + "\": ";
        if (e.id == 406)  // the lexer read a number that no double holds
            problem_ = where + ": " + field + "the number " + token + " is too large";
        else
            problem_ = where + ": " + field + "expected JSON, " + Reason(e.what());
        return false;
    }

    const std::string& problem() const { return problem_; }

  private:
    struct Level {
        bool array;
        std::size_t index;  // of the element being read
        std::string key;
        std::set<std::string> keys;
    };

    // A value has been read whole: an array moves on to its next element.
    bool Value() {
        if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
        return true;
    }
    // "vehicles[2].speed", as the loaders name fields.
    std::string Path() const {
        std::string path;
        for (const Level& l : stack_) {
            if (l.array)
                path += "[" + std::to_string(l.index) + "]";
            else
                path += (path.empty() ? "" : ".") + l.key;
        }
        return path;
    }
    std::size_t LineAt(std::size_t position) const {
        const std::size_t end = std::min(position, text_.size());
        return 1 + static_cast<std::size_t>(
                       std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    }
    // The library's message without its "[json.exception...] parse error at line L, column C: " part.
    static std::string Reason(const std::string& what) {
        std::string reason = what;
        if (auto colon = reason.find(": ");
            reason.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
            reason = reason.substr(colon + 2);
        return reason;
    }

    const std::string& text_;
    std::vector<Level> stack_;
    std::string problem_;
};

}  // namespace

nlohmann::json ReadDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataFileError(file.string() + ": the file is missing or cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ParseDataFile(bytes.str(), file);
}

nlohmann::json ParseDataFile(const std::string& text, const std::filesystem::path& file) {
    FieldChecker checker(text);
    if (!nlohmann::json::sax_parse(text, &checker))
        throw DataFileError(file.string() + ": " + checker.problem());
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The walk above has passed the same text, so this is not expected; still name the file.
        throw DataFileError(file.string() + ": expected JSON, " + std::string(e.what()));
    }
    if (!value.is_object())
        throw DataFileError(file.string() + ": expected a JSON object at the top, found " +
                            std::string(value.type_name()));
    return value;
}

std::string RequireHttpsField(const nlohmann::json& object, const std::string& field,
                              const std::filesystem::path& file) {
    const std::string expected = "expected an https address (a string starting with https://)";
    auto it = object.find(field);
    if (it == object.end())
        throw DataFileError(file.string() + ": field \"" + field + "\" is missing; " + expected);
    if (!it->is_string())
        throw DataFileError(file.string() + ": field \"" + field + "\" is " + it->type_name() + "; " +
                            expected);
    const std::string url = it->get<std::string>();
    // The same rule OpenURL applies, checked at start-up so a bad address never reaches a player.
    if (url.rfind("https://", 0) != 0 || url.size() <= 8 ||
        url.find_first_of(" \t\r\n\"'`") != std::string::npos)
        throw DataFileError(file.string() + ": field \"" + field + "\" is \"" + url + "\"; " + expected);
    return url;
}

void FailField(const std::filesystem::path& file, const std::string& field, const std::string& expected) {
    throw DataFileError(file.string() + ": " + field + ": expected " + expected);
}

std::string StringField(const nlohmann::json& entry, const std::string& field, const std::string& where,
                        const std::filesystem::path& file) {
    if (!entry.contains(field) || !entry[field].is_string() || entry[field].get<std::string>().empty())
        FailField(file, where + "." + field, "a text that is not empty");
    return entry[field].get<std::string>();
}

int IntField(const nlohmann::json& entry, const std::string& field, int min, int max,
             const std::string& where, const std::filesystem::path& file) {
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!entry.contains(field) || !entry[field].is_number_integer())
        FailField(file, where + "." + field, range);
    const auto value = entry[field].get<long long>();
    if (value < min || value > max) FailField(file, where + "." + field, range);
    return static_cast<int>(value);
}

}  // namespace ks::content
