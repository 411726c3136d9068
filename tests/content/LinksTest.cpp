// The menu's links file: the shipped one reads, and a broken one stops start-up with a message that
// names the file, the field and what was expected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "content/DataFile.h"
#include "content/Links.h"

namespace {

using namespace ks::content;

// Loads links.json in good and broken forms and checks what Links accepts. The first test reads
// the game's own links; the others work in a temporary folder, where Write puts a text at
// links.json and returns its path for Links::Load. A refusal is judged by the words in the
// DataFileError it throws. The process id in the folder's name keeps test programs running side by
// side apart, and TearDown empties the folder's place so that the next test starts without a file.
class LinksFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ks-links-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& text) {
        auto file = dir / "links.json";
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // closed before a test loads it. Opening truncates, so each case replaces the one before.
        std::ofstream(file) << text;
        return file;
    }
    std::filesystem::path dir;
};

TEST_F(LinksFile, TheShippedFileGivesThreeHttpsAddresses) {
    const Links& links = Links::Game();
    for (const std::string* url : {&links.more, &links.privacy, &links.rateUs})
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
}

TEST_F(LinksFile, ABrokenFileIsRefusedWithWhatIsWrongAndWhere) {
    // Two valid fields without the braces: each case closes the object itself, so rateUs is the
    // only thing wrong with it.
    const std::string good = R"("more": "https://a.example/m", "privacy": "https://a.example/p")";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> said;  // the message holds each of these
    };
    const Case cases[] = {
        {"not JSON", "{ \"more\": ", {"links.json", "expected JSON"}},
        {"not an object", "[1, 2]", {"links.json", "expected a JSON object", "array"}},
        {"a field missing", "{" + good + "}", {"links.json", "\"rateUs\"", "missing", "https"}},
        {"a number", "{" + good + ", \"rateUs\": 5}", {"\"rateUs\"", "number", "expected an https address"}},
        {"plain http",
         "{" + good + ", \"rateUs\": \"http://a.example/r\"}",
         {"\"rateUs\"", "http://a.example/r"}},
        {"another scheme",
         "{" + good + ", \"rateUs\": \"file:///etc/passwd\"}",
         {"\"rateUs\"", "file:///etc"}},
        {"a space", "{" + good + ", \"rateUs\": \"https://a.example/x y\"}", {"\"rateUs\""}},
        {"nothing after https", "{" + good + ", \"rateUs\": \"https://\"}", {"\"rateUs\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = Write(c.text);
        try {
            Links::Load(file);
            // Reached only when Load returns normally. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const DataFileError& e) {
            for (const auto& part : c.said)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

TEST_F(LinksFile, AMissingFileIsNamed) {
    try {
        Links::Load(dir / "links.json");
        ADD_FAILURE() << "accepted";
    } catch (const DataFileError& e) {
        EXPECT_NE(std::string(e.what()).find("links.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    }
    // The variable now points at a folder that exists but holds no links.json, so the lookup has
    // to throw. The final 1 replaces a value that is already set.
    setenv("KICKSTAND_DATA_DIR", dir.c_str(), 1);
    EXPECT_THROW(FindDataFile("links.json"), DataFileError);
    Write(
        R"({"more": "https://a.example/m", "privacy": "https://a.example/p", "rateUs": "https://a.example/r"})");
    // The same lookup that threw above must now succeed: an earlier failure may not be remembered.
    EXPECT_EQ(Links::Load(FindDataFile("links.json")).rateUs, "https://a.example/r");
    // The environment belongs to the whole process, so a leftover value would send later lookups
    // to a folder TearDown has removed.
    unsetenv("KICKSTAND_DATA_DIR");
}

}  // namespace
