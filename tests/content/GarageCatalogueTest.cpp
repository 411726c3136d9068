// The garage's data files: the shipped ones make a sound shop, and a broken one stops start-up
// with a message that names the file, the field and what was expected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "content/DataFile.h"
#include "content/GarageCatalogue.h"
#include "content/GarageTextures.h"
#include "content/LevelSelectionScene.h"
#include "content/models/Bikes.h"

namespace {

using namespace ks;
using namespace ks::content;

TEST(GarageCatalogueFile, TheShippedFilesGiveOneFreeBikeThenRisingPricesAndEnoughItems) {
    const GarageCatalogue& c = GarageCatalogue::Game();
    // Stops the test on a wrong count, since the checks below index the list.
    ASSERT_EQ(int(c.vehicles.size()), BikeCount());
    EXPECT_EQ(c.vehicles[0].price, 0);
    EXPECT_TRUE(c.vehicles[0].unlocked);
    std::set<std::string> names;
    for (std::size_t i = 1; i < c.vehicles.size(); ++i) {
        EXPECT_GT(c.vehicles[i].price, c.vehicles[i - 1].price) << i;
        EXPECT_FALSE(c.vehicles[i].unlocked) << i;
    }
    // The set folds equal names together, so equal sizes mean every name is different. That
    // matters because a bike's ownership is stored under its bare name: two bikes sharing one
    // would be bought together.
    for (const GarageVehicle& v : c.vehicles) names.insert(v.name);
    EXPECT_EQ(names.size(), c.vehicles.size());
    EXPECT_GE(c.paints.size(), 8u);
    EXPECT_GE(c.rims.size(), 6u);
}

// Each case breaks one thing in otherwise valid files and must be refused with a message holding
// the expected text and the name of the broken file. An empty vehicles text stands for two good
// bikes, leaving the customizations at fault.
TEST(GarageCatalogueFile, ABrokenFileIsRefusedWithWhatIsWrongAndWhere) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("ks-garage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The cases edit this text by exact match, so its spelling and field order matter: the first
    // 0.5 must stay the speed.
    const std::string bike = R"({"name": "A", "resourceName": "R", "price": 0, "unlocked": true,
                                 "speed": 0.5, "acceleration": 0.5, "handling": 0.5, "braking": 0.5})";
    const std::string items = R"({"paints": [{"name": "P", "ID": 1, "price": 5, "pattern": "stripes"}],
                                  "rims": [{"name": "R", "ID": 1, "price": 5, "pattern": "gold"}]})";
    struct Case {
        const char* what;
        std::string vehicles, customizations;
        const char* message;  // part of the error
    };
    // A bike may not be called Coins because its ownership would be stored under that very key and
    // overwrite the coin counter.
    const Case cases[] = {
        {"two bikes, one name", "{\"vehicles\": [" + bike + "," + bike + "]}", items, "vehicles[1].name"},
        {"a name that is another key",
         R"({"vehicles": [{"name": "Coins", "resourceName": "R", "price": 0, "unlocked": true, "speed": 0,
             "acceleration": 0, "handling": 0, "braking": 0}, )" +
             bike + "]}",
         items, "vehicles[0].name"},
        {"a stat past 1",
         R"({"vehicles": [)" + bike + "," +
             [&] {
                 // Renamed to B first, so the bike isn't refused for a repeated name; then the
                 // first 0.5, the speed, becomes 1.5, above the limit of 1.
                 std::string b = bike;
                 b.replace(b.find("\"A\""), 3, "\"B\"");
                 b.replace(b.find("0.5"), 3, "1.5");
                 return b;
             }() +
             "]}",
         items, "vehicles[1].speed"},
        {"a negative price",
         "{\"vehicles\": [" + bike + "," +
             [&] {
                 std::string b = bike;
                 b.replace(b.find("\"A\""), 3, "\"B\"");
                 // The ten characters replaced are the whole of the price entry, quotes and space
                 // included, giving a price of -5.
                 b.replace(b.find("\"price\": 0"), 10, "\"price\": -5");
                 return b;
             }() +
             "]}",
         items, "vehicles[1].price"},
        {"one bike too few", "{\"vehicles\": [" + bike + "]}", items, "2 entries"},
        {"an unknown pattern", "", R"({"paints": [{"name": "P", "ID": 1, "price": 5, "pattern": "polka"}],
                                       "rims": [{"name": "R", "ID": 1, "price": 5, "pattern": "gold"}]})",
         "paints[0].pattern"},
        {"no rims", "", R"({"paints": [{"name": "P", "ID": 1, "price": 5, "pattern": "stripes"}]})", "rims"},
        {"a speed past any double",
         "{\"vehicles\": [" + bike + "," +
             [&] {
                 std::string b = bike;
                 b.replace(b.find("\"A\""), 3, "\"B\"");
                 b.replace(b.find("0.5"), 3, "0.91e4000");
                 return b;
             }() +
             "]}",
         items, "line 3: field \"vehicles[1].speed\": the number 0.91e4000 is too large"},
        {"two rims of one ID", "", R"({"paints": [{"name": "P", "ID": 1, "price": 5, "pattern": "stripes"}],
                                       "rims": [{"name": "R", "ID": 1, "price": 5, "pattern": "gold"},
                                                {"name": "S", "ID": 1, "price": 9, "pattern": "gold"}]})",
         "rims[1].ID: expected an ID no other item in rims has"},
        {"a price given twice", "",
         R"({"paints": [{"name": "P", "ID": 1, "price": 5, "price": 0, "pattern": "stripes"}],
                                       "rims": [{"name": "R", "ID": 1, "price": 5, "pattern": "gold"}]})",
         "field \"paints[0].price\" is given twice"},
        {"broken syntax", "", "{\"paints\": [\n{\"name\": \"P\",, }]}",
         "line 2: field \"paints[0].name\": expected JSON, syntax error"},
    };
    std::string good = bike;
    good.replace(good.find("\"A\""), 3, "\"B\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of the statement, so the text is written out
        // before Load reads it, and each case overwrites the last one's file.
        std::ofstream(dir / "vehicles.json")
            << (c.vehicles.empty() ? "{\"vehicles\": [" + bike + "," + good + "]}" : c.vehicles);
        std::ofstream(dir / "customizations.json") << c.customizations;
        try {
            GarageCatalogue::Load(dir / "vehicles.json", dir / "customizations.json", 2);
            // A non-fatal failure, so the remaining cases still run and the directory is still
            // removed.
            ADD_FAILURE() << "accepted";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            const char* file = c.vehicles.empty() ? "customizations.json" : "vehicles.json";
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(GarageTextures, EveryPatternMakesATextureAndTintedOnesFollowTheBike) {
    const glm::vec4 red{0.9f, 0.1f, 0.1f, 1.0f}, green{0.1f, 0.6f, 0.2f, 1.0f};
    for (const std::string& p : PaintPatterns()) {
        SCOPED_TRACE(p);
        auto a = MakePaint(p, red, nullptr), b = MakePaint(p, green, nullptr);
        ASSERT_TRUE(a && b);
        // A paint may hold no pixels until asked, so both are restored before they are compared;
        // comparing two empty ones would tell nothing.
        ASSERT_TRUE(a->RestorePixels() && b->RestorePixels());
        EXPECT_EQ(a->pixels() == b->pixels(), p == "camo");  // camouflage alone ignores the bike's colour
    }
    for (const std::string& p : RimPatterns()) EXPECT_TRUE(MakeRim(p, red, nullptr)) << p;
    // Given a factory texture, the factory pattern hands back that same object whatever the
    // colour; an unknown pattern gives null, not an exception.
    auto factory = Texture::Solid(red);
    EXPECT_EQ(MakePaint("factory", green, factory), factory);
    EXPECT_EQ(MakePaint("polka", red, nullptr), nullptr);
}

// The garage paints every pattern in every bike's colour, and the modes' art is big: none of it
// holds pixels once uploaded, and a paint holds none before it is first drawn. What is painted for
// an upload must be the same picture each time, every pattern at the size it was made.
TEST(GarageTextures, ArtIsPaintedForTheGpuAndTheSameEachTime) {
    const glm::vec4 blue{0.1f, 0.3f, 0.9f, 1.0f};
    std::vector<std::shared_ptr<Texture>> art{ModeArt(0), ModeArt(1), ModeArt(2)};
    for (const std::string& p : PaintPatterns())
        if (p != "factory") art.push_back(MakePaint(p, blue, nullptr));
    for (const std::string& p : RimPatterns())
        if (p != "factory") art.push_back(MakeRim(p, blue, nullptr));
    for (const std::shared_ptr<Texture>& t : art) {
        ASSERT_TRUE(t);
        SCOPED_TRACE(std::to_string(t->width()) + "x" + std::to_string(t->height()));
        if (t->width() * t->height() == 1) continue;  // a plain colour, a few bytes
        EXPECT_TRUE(t->releaseAfterUpload);
        ASSERT_TRUE(t->RestorePixels());
        // A copy, because releasing would empty the texture's own store before the comparison.
        const std::vector<std::uint8_t> painted = t->pixels();
        t->ReleasePixels();
        ASSERT_TRUE(t->RestorePixels());
        EXPECT_EQ(t->pixels(), painted);
    }
    // The colour is used nowhere else in these tests, so no earlier drawing of this paint can have
    // left it with pixels.
    const auto unseen = MakePaint("checker", glm::vec4(0.5f, 0.4f, 0.3f, 1.0f), nullptr);
    EXPECT_FALSE(unseen->hasPixels());
}

}  // namespace
