// Any bytes as one of the data files, the others as shipped: the loader either reads it or
// refuses it with a DataFileError that names the file. Anything else (another exception, a
// crash, a sanitizer report) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/DataFile.h"
#include "content/GarageCatalogue.h"
#include "content/Links.h"
#include "content/TrackCatalogue.h"
#include "content/levels/LevelContent.h"
#include "content/models/Bikes.h"

namespace {

namespace fs = std::filesystem;
using namespace ks::content;

const fs::path kShipped = KS_SHIPPED_DATA;

#if defined(KS_FUZZ_FILE_vehicles)
const char* const kName = "vehicles.json";
#elif defined(KS_FUZZ_FILE_customizations)
const char* const kName = "customizations.json";
#elif defined(KS_FUZZ_FILE_tracks)
const char* const kName = "tracks.json";
#elif defined(KS_FUZZ_FILE_links)
const char* const kName = "links.json";
#else
const char* const kName = "levels.json";
#endif

// The input is written where the loader reads it; a folder of this process's own.
fs::path Written(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("ks-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / kName;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

fs::path Input(const fs::path& written, const char* name) {
    return std::string(name) == kName ? written : kShipped / name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Written(data, size);
    try {
#if defined(KS_FUZZ_FILE_vehicles) || defined(KS_FUZZ_FILE_customizations)
        GarageCatalogue::Load(Input(file, "vehicles.json"), Input(file, "customizations.json"),
                              ks::content::BikeCount());
#elif defined(KS_FUZZ_FILE_tracks)
        TrackCatalogue::Load(file, {"Race Track"}, {"Mudlark"});
#elif defined(KS_FUZZ_FILE_links)
        Links::Load(file);
#else
        ReadLevelPlans(ReadDataFile(file), file);
#endif
    } catch (const DataFileError& e) {
        if (std::string(e.what()).find(kName) == std::string::npos) __builtin_trap();
    }
    return 0;
}
