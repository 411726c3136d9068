/*
 * Loads the advert settings and the reward tables from two JSON files, checks them, and builds the
 * objects that offer rewarded adverts and pay for them. RewardsData::Game holds the one loaded
 * copy, which RegisterAdvertResources passes to the resource table and the advert sandbox before
 * the scenes are registered. EnsureAdsManager makes the manager that outlives scene loads, while
 * AddRewardManager makes one for a single scene. MakeRewardButton links a press to a payment: the
 * press stores a reward id and requests an advert, and a later event pays.
 */
#include "content/RewardsContent.h"

#include "ads/AdsManager.h"
#include "ads/RewaredAdsEvents.h"
#include "content/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "rewards/IdSetter.h"

namespace ks::content {
namespace {

// Both failures become a DataFileError naming file and field, so a bad value can be found without
// a debugger. For a field of a nested object the message gives the bare name, such as 'seed', not
// 'standIn.seed'.
template <typename T>
T Field(const nlohmann::json& object, const std::string& name, const std::filesystem::path& file) {
    if (!object.contains(name)) throw DataFileError(file.string() + ": field '" + name + "' is missing");
    try {
        return object.at(name).get<T>();
    } catch (const nlohmann::json::exception&) {
        throw DataFileError(file.string() + ": field '" + name + "' has the wrong type");
    }
}

// Both ends are allowed: 0 and 1 pass, 1.2 throws.
float Rate(const nlohmann::json& object, const std::string& name, const std::filesystem::path& file) {
    const auto value = Field<float>(object, name, file);
    if (value < 0.0f || value > 1.0f)
        throw DataFileError(file.string() + ": field '" + name + "' must be between 0 and 1");
    return value;
}

glm::vec4 Colour(const std::string& hex, const std::filesystem::path& file) {
    try {
        std::size_t used = 0;
        const unsigned long v = std::stoul(hex, &used, 16);
        // stoul stops at the first character that is not a digit of the base, so "12345G" leaves
        // `used` at 5 against a size of 6 and is refused. The size test also turns away short
        // forms such as "FFF".
        if (used == hex.size() && hex.size() == 6) return Rgb(static_cast<unsigned>(v));
    } catch (const std::exception&) {
    }
    // Reached both when stoul throws and when the length is wrong; it stands outside the try so
    // that the catch above can't swallow it.
    throw DataFileError(file.string() + ": colour '" + hex + "' is not six hex digits");
}

}  // namespace

// Throws at the first bad field, so a caller gets complete data or none.
RewardsData RewardsData::Load(const std::filesystem::path& adIds, const std::filesystem::path& rewards) {
    RewardsData data;
    const nlohmann::json ids = ReadDataFile(adIds);
    data.ids.TestAds = Field<bool>(ids, "TestAds", adIds);
    data.ids.primaryAppID = Field<std::string>(ids, "primaryAppID", adIds);
    data.ids.primaryRewardedAdId = Field<std::string>(ids, "primaryRewardedAdId", adIds);
    data.ids.primaryAppOpenAdId = Field<std::string>(ids, "primaryAppOpenAdId", adIds);
    data.ids.networkGameID = Field<std::string>(ids, "networkGameID", adIds);
    data.ids.RewardedPlacementId = Field<std::string>(ids, "RewardedPlacementId", adIds);
    const auto standIn = Field<nlohmann::json>(ids, "standIn", adIds);
    auto& s = data.standIn;
    s.loadSeconds = Field<double>(standIn, "loadSeconds", adIds);
    s.fillRate = Rate(standIn, "fillRate", adIds);
    s.showFailureRate = Rate(standIn, "showFailureRate", adIds);
    s.rewardedSeconds = Field<double>(standIn, "rewardedSeconds", adIds);
    s.appOpenSeconds = Field<double>(standIn, "appOpenSeconds", adIds);
    s.seed = Field<std::uint32_t>(standIn, "seed", adIds);
    s.testAppId = Field<std::string>(standIn, "testAppId", adIds);
    s.testRewardedId = Field<std::string>(standIn, "testRewardedId", adIds);
    s.testAppOpenId = Field<std::string>(standIn, "testAppOpenId", adIds);

    const nlohmann::json r = ReadDataFile(rewards);
    for (const auto& piece : Field<nlohmann::json>(r, "wheel", rewards)) {
        spinwheel::WheelPiece p;
        // Taken before the push, so the pieces are numbered 0, 1, 2 in file order.
        p.index = static_cast<int>(data.wheel.size());
        p.label = Field<std::string>(piece, "label", rewards);
        p.amount = Field<int>(piece, "amount", rewards);
        p.chance = Field<float>(piece, "chance", rewards);
        p.colour = Colour(Field<std::string>(piece, "colour", rewards), rewards);
        data.wheel.push_back(p);
    }
    if (data.wheel.size() < 6)
        throw DataFileError(rewards.string() + ": the wheel needs at least six pieces");
    for (const auto& prize : Field<nlohmann::json>(r, "daily", rewards))
        data.daily.push_back(
            {Field<std::string>(prize, "unit", rewards), Field<int>(prize, "amount", rewards), nullptr});
    data.advertDaily = Field<std::vector<int>>(r, "advertDaily", rewards);
    return data;
}

// The static is filled on the first call and lives until the program ends, so references to it may
// be kept. If Load throws, nothing is stored and the next call reads the files again.
const RewardsData& RewardsData::Game() {
    static const RewardsData data = Load(FindDataFile("adids.json"), FindDataFile("rewards.json"));
    return data;
}

// Reading the data here makes a bad file stop start-up, as RegisterScenes calls this before it
// registers a scene.
void RegisterAdvertResources() {
    const RewardsData& data = RewardsData::Game();
    Resources::RegisterData<AdsIDS>(AdsIDS::kResource, data.ids);
    ads::AdSandbox::Configure(data.standIn);
}

// Calling this again is harmless while a manager is live, and without a running engine it does
// nothing.
void EnsureAdsManager() {
    if (AdsManager::Instance) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
    // Made straight among the survivors: the manager keeps itself there for the run.
    GameObject& g = engine->survivors().CreateObject("AdsManager");
    g.AddComponent<Canvas>().sortingOrder = 900;  // over the scenes, under the advert itself
    g.AddComponent<RectTransform>();
    auto overlay = [&g](const std::string& name, const std::string& title,
                        const std::string& body) -> GameObject& {
        GameObject& o = g.AddChild(name);
        o.AddComponent<RectTransform>().Stretch();
        o.AddComponent<Image>().colour = Rgb(0x05080F, 0.8f);
        // Names of their own: tests and drive scripts find objects by name across every loaded scene.
        GameObject& card = MakePanel(o, name + "Card", {{0.5f, 0.5f}, {560.0f, 200.0f}}, Theme::navy);
        MakeLabel(card, name + "Title", title, {{0.5f, 1.0f}, {520.0f, 56.0f}, {0.0f, -32.0f}},
                  Theme::titleSize, true);
        MakeLabel(card, name + "Body", body, {{0.5f, 0.0f}, {520.0f, 40.0f}, {0.0f, 44.0f}}, Theme::bodySize,
                  false, TextAnchor::MiddleCenter, Theme::secondary);
        // Both overlays start hidden; the manager receives them below through its two fields.
        o.SetActive(false);
        return o;
    };
    GameObject& reward = overlay("Adsreward", "GETTING YOUR VIDEO", "Your reward follows the video.");
    GameObject& feature = overlay("Adsfeature", "WELCOME BACK", "One moment...");
    auto& manager = g.AddComponent<AdsManager>();
    manager.Adsreward = &reward;
    manager.Adsfeature = &feature;
}

RewardManager& AddRewardManager(Scene& scene) {
    return scene.CreateObject("RewardManager").AddComponent<RewardManager>();
}

Button& MakeRewardButton(GameObject& parent, const std::string& name, const std::string& label, Spot spot,
                         int id, bool accent) {
    Button& button = MakeButton(parent, name, label, spot, accent);
    auto& setter = button.gameObject().AddComponent<IdSetter>();
    setter.ID = id;
    auto& events = button.gameObject().AddComponent<RewaredAdsEvents>();
    const Ref<IdSetter> setterRef = &setter;
    const Ref<RewaredAdsEvents> eventsRef = &events;
    button.onClick.AddPersistentListener([setterRef, eventsRef] {
        // The id has to be stored before the advert is requested, because the payment later
        // carries no id of its own.
        if (setterRef) setterRef->GetId();
        if (eventsRef) eventsRef->ShowRewaredAd();
    });
    // Every subscribed button hears a primary reward; only the one that asked for it pays.
    events.onRewardedAdsDisplayed.AddListener([eventsRef] {
        // With two buttons on screen and the second pressed, both listeners run but RequestedLast
        // lets just the second one through, so the reward is paid once.
        if (eventsRef && eventsRef->RequestedLast()) RewardManager::PayLive();
    });
    return button;
}

}  // namespace ks::content
