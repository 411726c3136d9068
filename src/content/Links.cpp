/*
 * Fills the menu's three links from a JSON file, passing each through the https check.
 */
#include "content/Links.h"

#include "content/DataFile.h"

namespace ks::content {

Links Links::Load(const std::filesystem::path& file) {
    const nlohmann::json json = ReadDataFile(file);
    Links links;
    links.more = RequireHttpsField(json, "more", file);
    links.privacy = RequireHttpsField(json, "privacy", file);
    links.rateUs = RequireHttpsField(json, "rateUs", file);
    return links;
}

const Links& Links::Game() {
    // A throw from Load leaves this static uninitialised, so the next call tries the file again.
    static const Links links = Load(FindDataFile("links.json"));
    return links;
}

}  // namespace ks::content
