#include "content/DataFile.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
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

nlohmann::json ReadDataFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw DataFileError(file.string() + ": the file is missing or cannot be read");
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw DataFileError(file.string() + ": expected JSON, " + e.what());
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

}  // namespace ks::content
