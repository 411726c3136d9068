// The race tracks' data file: the shipped one races on the garage's circuit, and a broken one
// stops start-up with a message that names the field and what was expected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "content/DataFile.h"
#include "content/TrackCatalogue.h"
#include "content/TrackScene.h"

namespace {

using namespace ks;
using namespace ks::content;

TEST(TrackCatalogueFile, TheShippedFileStartsWithAnOwnedCircuitRaceOnTheRaceScene) {
    const TrackCatalogue& c = TrackCatalogue::Game();
    // Stops the test here on an empty list, since tracks[0] is read next.
    ASSERT_FALSE(c.tracks.empty());
    const TrackEntry& first = c.tracks[0];
    EXPECT_EQ(first.sceneName, kRaceTrackScene);
    EXPECT_TRUE(first.unlocked);
    EXPECT_EQ(first.raceType, kit::RaceType::Circuit);
    EXPECT_EQ(first.aiDifficulty, kit::AiDifficulty::Medium);
    EXPECT_EQ(first.laps, 3);
    EXPECT_EQ(first.aiCount, 4);
}

TEST(TrackCatalogueFile, ABrokenFileIsRefusedWithTheFieldThatIsWrong) {
    // The process id keeps test processes running side by side off each other's file. The cases
    // below rewrite this one path in turn.
    const auto file =
        std::filesystem::temp_directory_path() / ("ks-tracks-" + std::to_string(::getpid()) + ".json");
    const std::string good = R"("trackLength": "1 km", "sceneName": "Race Track", "raceType": "Drift",
                                "aiDifficulty": "Hard", "laps": 2, "aiCount": 1, "price": 0, "unlocked": true)";
    // Builds one track record as JSON text, valid unless a field is given. The swap runs from the
    // quoted field name to the next comma or closing brace, so track("A", "laps", "0") turns
    // "laps": 2 into "laps": 0. The value goes in as raw JSON, so a string must bring its own
    // quotes, and the field must be one the record already has.
    const auto track = [&](const std::string& name, const std::string& field = "",
                           const std::string& value = "") {
        std::string t = "{\"name\": \"" + name + "\", " + good + "}";
        if (!field.empty()) {
            const auto at = t.find("\"" + field + "\": ");
            const auto end = t.find_first_of(",}", at);
            t.replace(at, end - at, "\"" + field + "\": " + value);
        }
        return t;
    };
    const struct {
        const char* what;
        std::string tracks;
        const char* message;
    } cases[] = {
        {"no tracks", "[]", "tracks: expected a list"},
        {"a bike's name", "[" + track("Mudlark") + "]", "tracks[0].name"},
        {"two tracks, one name", "[" + track("A") + "," + track("A") + "]", "tracks[1].name"},
        {"a stored key's name", "[" + track("Coins") + "]", "tracks[0].name"},
        {"a scene that is no race", "[" + track("A", "sceneName", "\"Main Menu\"") + "]",
         "tracks[0].sceneName"},
        {"an unknown race type", "[" + track("A", "raceType", "\"Sprint\"") + "]",
         "one of Circuit, LapKnockout"},
        {"too many opponents", "[" + track("A", "aiCount", "6") + "]", "tracks[0].aiCount"},
        {"no laps", "[" + track("A", "laps", "0") + "]", "tracks[0].laps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before Load opens the file. Opening it also empties what the previous case wrote.
        std::ofstream(file) << "{\"tracks\": " << c.tracks << "}";
        try {
            TrackCatalogue::Load(file, {kRaceTrackScene}, {"Mudlark"});
            // Reached only when Load did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The unspoiled record loads with the same scene and bike lists, so the refusals above come
    // from what each case changed.
    std::ofstream(file) << "{\"tracks\": [" << track("A") << "]}";
    const TrackCatalogue ok = TrackCatalogue::Load(file, {kRaceTrackScene}, {"Mudlark"});
    ASSERT_EQ(ok.tracks.size(), 1u);
    EXPECT_EQ(ok.tracks[0].raceType, kit::RaceType::Drift);
    EXPECT_EQ(ok.tracks[0].aiDifficulty, kit::AiDifficulty::Hard);
    std::filesystem::remove(file);
}

}  // namespace
