// Reading data/levels.json: sixteen records, one per level number, each field checked.
#include <algorithm>
#include <string>

#include "content/DataFile.h"
#include "content/levels/LevelContent.h"

namespace ks::content {
namespace {

// Holds only references to the record and the file path, so a Reader must not outlive either.
// ReadLevelPlans makes a fresh one for each record inside its loop.
struct Reader {
    const nlohmann::json& record;
    const std::filesystem::path& file;
    std::string where;  // "levels[3]"

    // Always throws, and callers rely on that: Int and String dereference Find's result without a
    // null test. The parts join into a message such as: levels[3] field "laps" is 2; expected a
    // whole number from 1 to 1.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw DataFileError(file.string() + ": " + where + " field \"" + field + "\" " + problem);
    }
    // Returns null only for an absent field that is not required. A field present with a JSON null
    // still gives a pointer, and the caller's type check rejects it.
    const nlohmann::json* Find(const std::string& field, bool required) const {
        auto it = record.find(field);
        if (it == record.end()) {
            if (required) Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }
    int Int(const std::string& field, int lo, int hi) const {
        const nlohmann::json& v = *Find(field, true);
        const std::string range =
            "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        // A number written as 3.0 is parsed as floating point, so it fails here although its value
        // is whole.
        if (!v.is_number_integer()) Fail(field, std::string("is ") + v.type_name() + "; " + range);
        // The range is tested at long long width before narrowing: 4294967297 cast straight to a
        // 32-bit int would typically become 1 and pass as valid.
        const auto n = v.get<long long>();
        if (n < lo || n > hi) Fail(field, "is " + std::to_string(n) + "; " + range);
        return static_cast<int>(n);
    }
    // The fallback stands in for an absent field only; a value of the wrong type throws even when
    // the field is optional.
    bool Bool(const std::string& field, bool fallback, bool required) const {
        const nlohmann::json* v = Find(field, required);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(field, std::string("is ") + v->type_name() + "; expected true or false");
        return v->get<bool>();
    }
    std::string String(const std::string& field) const {
        const nlohmann::json& v = *Find(field, true);
        if (!v.is_string() || v.get<std::string>().empty())
            Fail(field, std::string("is ") + (v.is_string() ? "empty" : v.type_name()) + "; expected a name");
        return v.get<std::string>();
    }
};

}  // namespace

// Returns the plans indexed by level number, whatever order the records have in the file. The
// first problem found throws, so a caller never receives a partly filled list.
std::vector<LevelPlan> ReadLevelPlans(const nlohmann::json& root, const std::filesystem::path& file) {
    // A root that is not an object also yields end() here, so it is reported as a missing "levels"
    // field.
    auto it = root.find("levels");
    if (it == root.end() || !it->is_array())
        throw DataFileError(file.string() + ": field \"levels\" is " +
                            (it == root.end() ? std::string("missing") : std::string(it->type_name())) +
                            "; expected a list of " + std::to_string(kLevelCount) + " levels");
    std::vector<LevelPlan> plans(kLevelCount);
    std::vector<bool> seen(kLevelCount, false);
    constexpr int kBig = 1000000;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& record = (*it)[i];
        const std::string where = "levels[" + std::to_string(i) + "]";
        if (!record.is_object())
            throw DataFileError(file.string() + ": " + where + " is " + record.type_name() +
                                "; expected an object");
        const Reader r{record, file, where};
        LevelPlan plan;
        plan.number = r.Int("number", 0, kLevelCount - 1);
        // Numbers are already within range and may not repeat, so at most kLevelCount records get
        // through; a further one must fail here or in the range check.
        if (seen[std::size_t(plan.number)])
            r.Fail("number", "is " + std::to_string(plan.number) + " again; each level number comes once");
        seen[std::size_t(plan.number)] = true;
        plan.name = r.String("name");
        // Three at least: the level is lost when the third opponent reaches the finish first.
        plan.opponents = r.Int("opponents", 3, kit::kMaxOpponents);
        const std::string difficulty = r.String("difficulty");
        const auto parsed = kit::AiDifficultyFromName(difficulty);
        if (!parsed)
            r.Fail("difficulty", "is \"" + difficulty + "\"; expected \"Easy\", \"Medium\" or \"Hard\"");
        plan.difficulty = *parsed;
        // The finish gate decides a level at its first pass (a pursuit's second), so every level
        // is one lap of a loop or one run of a point-to-point course.
        plan.laps = r.Int("laps", 1, 1);
        plan.isRewardBase = r.Bool("isRewardBase", true, true);
        plan.coinReward = r.Int("coinReward", 0, kBig);
        plan.levelsReward = r.Int("levelsReward", 0, kBig);
        plan.numOfenemies = r.Int("numOfenemies", 0, kit::kMaxOpponents);
        plan.skybox = r.Int("skybox", 0, kSkiesPerEnvironment - 1);
        // The one optional field: a record without it gets false.
        plan.twoPassGate = r.Bool("twoPassGate", false, false);
        plans[std::size_t(plan.number)] = plan;
    }
    // Duplicates are ruled out by now, so an unseen number means too few records. The lowest gap
    // is the one reported.
    for (int n = 0; n < kLevelCount; ++n)
        if (!seen[std::size_t(n)])
            throw DataFileError(file.string() + ": level number " + std::to_string(n) +
                                " is missing; expected one record for each of 0 to " +
                                std::to_string(kLevelCount - 1));
    return plans;
}

// The file is read on the first call and the same list is returned from then on, so later edits to
// it have no effect while the program runs. If reading throws, the static stays uninitialised and
// the next call tries again.
const std::vector<LevelPlan>& LevelPlans() {
    static const std::vector<LevelPlan> plans = [] {
        const auto file = FindDataFile("levels.json");
        return ReadLevelPlans(ReadDataFile(file), file);
    }();
    return plans;
}

}  // namespace ks::content
