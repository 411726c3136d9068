// The menu's outbound links (the maker's store listing, the privacy policy, this game's store
// page), read from data/links.json.
#pragma once

#include <filesystem>
#include <string>

namespace ks::content {

struct Links {
    std::string more;
    std::string privacy;
    std::string rateUs;

    // Reads and checks `file`; throws DataFileError naming the file, the field and what was expected.
    static Links Load(const std::filesystem::path& file);
    // data/links.json, read once on first use.
    static const Links& Game();
};

}  // namespace ks::content
