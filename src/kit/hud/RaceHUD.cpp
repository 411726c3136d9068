// The race HUD's widgets, built in code so the kit needs no scene data, and what they show each
// frame. Texts are rewritten only when the value behind them changed.
#include "kit/hud/RaceHUD.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/Motion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Widgets.h"
#include "kit/KitKeys.h"
#include "kit/bike/BikeController.h"
#include "kit/hud/HudText.h"
#include "kit/hud/Minimap.h"
#include "kit/hud/RaceResults.h"
#include "kit/hud/SpeedLines.h"
#include "kit/hud/TouchButton.h"
#include "kit/race/CountdownSound.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/RacePath.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

// The readouts sit on one grid: a 240-unit column down each side, plates a row of 96 high, 12
// between plates, and every anchor kMargin in from the (safe) edge.
constexpr float kMargin = Theme::safeMargin;
constexpr float kColumn = 240.0f;
constexpr float kRowHigh = 96.0f;
constexpr float kGap = 12.0f;
constexpr glm::vec4 kBlock = Theme::panel;  // solid plates, so a figure reads over any scenery
constexpr glm::vec4 kTouchFace = WithAlpha(Theme::navy, 0.55f);
constexpr int kCountdownSize = 140;      // the display face: tall, narrow figures
constexpr float kCountdownRise = 92.0f;  // above the middle: under the start gantry's banner
constexpr int kCaptionSize = 20;         // the smallest HUD text: 15 px on a 540-line screen
constexpr int kFigureSize = 60;          // position and lap, in the display face
constexpr float kTouchSize = 128.0f;
constexpr float kTouchGap = 20.0f;
constexpr float kTiltTravel = 118.0f;     // the marker's reach either side of the gauge's middle
constexpr float kCountdownShown = 1.0f;   // seconds each figure stays, fading over its last part
constexpr float kStandingWidth = 212.0f;  // a standings line within its plate
constexpr float kStandingRow = 24.0f;
constexpr float kPlateCaption = 30.0f;  // a plate's small label above its lines
constexpr int kStandingSize = 20;
constexpr float kTimeHigh = 60.0f;  // the race clock's plate
constexpr float kPauseSize = Theme::minTouchTarget;
constexpr float kLapRow = 26.0f;  // a line of the lap-times plate
constexpr float kMinimapSize = 176.0f;
constexpr float kFinalLapShown = 2.0f;  // seconds "FINAL LAP" stays up
constexpr float kNoticeRise = 150.0f;   // over the road's far end, under the top readouts

// Top-left, top-right and so on, as anchors.
constexpr glm::vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kTop{0.5f, 1.0f};
constexpr glm::vec2 kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f}, kBottom{0.5f, 0.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f}, kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f};

// HUD backdrops never take a press: the race and the touch buttons lie around and behind them.
Image& Backdrop(GameObject& g, glm::vec4 colour, float radius = Theme::cornerRadius) {
    return AddFill(g, colour, radius, false);
}

Button& HudButton(GameObject& parent, const char* name, const char* label, Spot spot, bool accent,
                  RaceHUD& hud, void (RaceHUD::*operation)()) {
    Button& button = MakeButton(parent, name, label, spot, accent);
    // The buttons are children of the HUD's own object, so they never outlive it.
    button.onClick.AddPersistentListener([&hud, operation] { (hud.*operation)(); });
    return button;
}

GameObject& MakeTouchButton(GameObject& parent, const char* name, const char* label, glm::vec2 anchor,
                            glm::vec2 offset, bool accent, bool TouchControls::*flag) {
    GameObject& g = MakeNode(parent, name, {anchor, {kTouchSize, kTouchSize}, offset});
    AddFill(g, accent ? WithAlpha(Theme::accent, 0.85f) : kTouchFace, kTouchSize * 0.5f);
    Backdrop(MakeLayer(g, "Ring", 6.0f), WithAlpha(Theme::text, 0.12f), kTouchSize * 0.5f - 6.0f);
    // The arrows read larger than the words.
    AddText(MakeLayer(g, "Label"), label, label[0] & 0x80 ? 44 : 24, true, TextAnchor::MiddleCenter,
            accent ? Theme::navy : Theme::text);
    g.AddComponent<TouchButton>().flag = flag;
    return g;
}

void SetActive(GameObject* g, bool active) {
    if (g && g->activeSelf() != active) g->SetActive(active);
}

// Writes `text` into a label only when it differs: assigning equal text would still mark nothing,
// but comparing first keeps the string's buffer as it is.
void SetText(Text* t, std::string_view text) {
    if (t && t->text != text) t->text.assign(text);
}

}  // namespace

// ---- building -------------------------------------------------------------------------------

void RaceHUD::Awake() {
    instance = this;
    Build();
    // The countdown's figures are the largest text in the game: bake them now, not on the frame
    // the "3" appears.
    if (Font::defaultsLoaded())
        Font::Display()->AtlasFor(static_cast<int>(std::lround(kCountdownSize * Canvas::scaleFactor())));
    Bind(RaceDirector::instance.get());
    focusListener_ = Application::onPause.AddListener([this](bool background) {
        if (background && !showingResults_ && director_.alive() && gameObject().activeInHierarchy() &&
            PlayerPrefs::GetInt(keys::PauseOnFocusLoss, 1) != 0)
            Pause();
    });
}

void RaceHUD::Build() {
    GameObject& canvas = gameObject().AddChild("canvas");
    canvas.AddComponent<Canvas>().sortingOrder = sortingOrder;
    canvas.AddComponent<RectTransform>();
    canvas_ = &canvas;

    racePanel = &MakeLayer(canvas, "racePanel");
    // The streaks lie under every readout. The canvas keeps every anchored readout inside the
    // safe area (clear of a phone's notch), so the HUD needs no margins of its own for it.
    GameObject& streaks = MakeLayer(*racePanel, "speedLines");
    speedLines_ = &streaks.AddComponent<SpeedLines>();
    BuildReadouts(*racePanel);
    BuildControls(*racePanel);

    fadeOverlay = &MakeLayer(canvas, "fadeOverlay");
    fadeImage_ = &Backdrop(*fadeOverlay, WithAlpha(Theme::black, 0.0f), 0.0f);

    BuildCountdown(canvas);
    BuildResults(canvas);
    BuildPause(canvas);

    for (GameObject* g : {racePanel, fadeOverlay, countdownPanel, resultsPanel, pausePanel})
        g->SetActive(false);
}

void RaceHUD::BuildReadouts(GameObject& panel) {
    // A plate's small label, top-left.
    const auto caption = [](GameObject& plate, const char* text, float width) {
        MakeOutlinedLabel(plate, "Caption", text, {kTopLeft, {width, 24.0f}, {16.0f, -8.0f}}, kCaptionSize,
                          true, TextAnchor::UpperLeft, Theme::secondary);
    };
    // A big figure under its label, in the display face.
    const auto figure = [](GameObject& plate, const char* name, const char* text, float width) -> Text& {
        Text& t = MakeOutlinedLabel(plate, name, text, {kBottomLeft, {width, 66.0f}, {16.0f, 2.0f}},
                                    kFigureSize, true, TextAnchor::MiddleLeft);
        t.display = true;
        return t;
    };

    // Left column: the place, big, and the standings under it.
    GameObject& pos = MakeNode(panel, "positionBlock", {kTopLeft, {kColumn, kRowHigh}, {kMargin, -kMargin}});
    Backdrop(pos, kBlock);
    caption(pos, "POS", kColumn - 32.0f);
    positionText_ = &figure(pos, "positionText", "-", kColumn - 32.0f);

    standingsBlock_ = &MakeNode(panel, "standings",
                                {kTopLeft,
                                 {kColumn, kPlateCaption + kMaxRows * kStandingRow + 8.0f},
                                 {kMargin, -kMargin - kRowHigh - kGap}});
    Backdrop(*standingsBlock_, kBlock);
    caption(*standingsBlock_, "STANDINGS", kColumn - 32.0f);
    for (int i = 0; i < kMaxRows; ++i) {
        const std::string name = fmt::format("standings{}", i);
        standingRows_[static_cast<std::size_t>(i)] =
            &MakeOutlinedLabel(*standingsBlock_, name, "",
                               {kTopLeft,
                                {kStandingWidth, kStandingRow},
                                {16.0f, -kPlateCaption - kStandingRow * static_cast<float>(i)}},
                               kStandingSize, false, TextAnchor::MiddleLeft);
    }

    // Right column: pause in the corner with the lap beside it, then the clock, then the lap times.
    pauseButton =
        &HudButton(panel, pauseButtonName.c_str(), "II",
                   {kTopRight, {kPauseSize, kPauseSize}, {-kMargin, -kMargin}}, false, *this, &RaceHUD::Pause)
             .gameObject();
    pauseButton->GetComponent<Image>()->colour = WithAlpha(Theme::secondary, 0.9f);
    const float lapWidth = kColumn - kPauseSize - 16.0f;
    lapBlock_ = &MakeNode(panel, "lapBlock",
                          {kTopRight, {lapWidth, kRowHigh}, {-kMargin - kPauseSize - 16.0f, -kMargin}});
    Backdrop(*lapBlock_, kBlock);
    caption(*lapBlock_, "LAP", lapWidth - 32.0f);
    lapText_ = &figure(*lapBlock_, "lapText", "1/1", lapWidth - 32.0f);

    const float timeTop = kMargin + kRowHigh + kGap;
    GameObject& time = MakeNode(panel, "timeBlock", {kTopRight, {kColumn, kTimeHigh}, {-kMargin, -timeTop}});
    timeBlock_ = &time;
    Backdrop(time, kBlock);
    MakeOutlinedLabel(time, "Caption", "TIME", {kLeft, {80.0f, kTimeHigh}, {16.0f, 0.0f}}, kCaptionSize, true,
                      TextAnchor::MiddleLeft, Theme::secondary);
    timeText_ = &MakeOutlinedLabel(time, "timeText", "0:00.00", {kRight, {170.0f, kTimeHigh}, {-14.0f, 2.0f}},
                                   44, true, TextAnchor::MiddleRight);
    timeText_->display = true;

    // Under the clock: this lap, the last and the best, and how far the riders either side are.
    const float lapTimesTop = timeTop + kTimeHigh + kGap;
    lapTimesBlock = &MakeNode(panel, "lapTimesBlock",
                              {kTopRight, {kColumn, 5.0f * kLapRow + 16.0f}, {-kMargin, -lapTimesTop}});
    Backdrop(*lapTimesBlock, kBlock);
    const auto lapRow = [&](int i, const char* name, const char* label) {
        const float y = -8.0f - kLapRow * static_cast<float>(i);
        MakeOutlinedLabel(*lapTimesBlock, std::string(name) + "Caption", label,
                          {kTopLeft, {100.0f, kLapRow}, {16.0f, y}}, kCaptionSize, true,
                          TextAnchor::MiddleLeft, Theme::secondary);
        return &MakeOutlinedLabel(*lapTimesBlock, name, "-", {kTopRight, {110.0f, kLapRow}, {-14.0f, y}}, 22,
                                  true, TextAnchor::MiddleRight);
    };
    lapNowText_ = lapRow(0, "lapNowText", "LAP TIME");
    lastLapText_ = lapRow(1, "lastLapText", "LAST");
    bestLapText_ = lapRow(2, "bestLapText", "BEST");
    aheadText_ = lapRow(3, "aheadText", "AHEAD");
    behindText_ = lapRow(4, "behindText", "BEHIND");

    // Bottom-left, over the steering buttons: the course and everyone on it.
    minimap = &MakeNode(panel, "minimap",
                        {kBottomLeft, {kMinimapSize, kMinimapSize}, {kMargin, kMargin + kTouchSize + kGap}});
    minimap->AddComponent<Minimap>();

    // Upper middle, above the rider: the wrong-way warning and the last-lap call.
    noticePanel = &MakeNode(panel, "noticePanel", {kCentre, {400.0f, 76.0f}, {0.0f, kNoticeRise}});
    Backdrop(*noticePanel, WithAlpha(Theme::black, 0.45f));
    noticeText_ = &MakeOutlinedLabel(*noticePanel, "noticeText", "", {kCentre, {380.0f, 70.0f}},
                                     Theme::hudSize, true, TextAnchor::MiddleCenter);
    noticeText_->display = true;
    noticePanel->SetActive(false);

    // Top centre, over the sky: the race type's own figure.
    extraBlock_ = &MakeNode(panel, "raceTypeBlock", {kTop, {440.0f, 118.0f}, {0.0f, -kMargin}});
    Backdrop(*extraBlock_, kBlock);
    extraCaption_ = &MakeOutlinedLabel(*extraBlock_, "Caption", "", {kTop, {420.0f, 26.0f}, {0.0f, -8.0f}},
                                       kCaptionSize, true, TextAnchor::MiddleCenter, Theme::secondary);
    extraValue_ = &MakeOutlinedLabel(*extraBlock_, "Value", "", {kCentre, {420.0f, 56.0f}, {0.0f, 2.0f}},
                                     Theme::hudSize, true, TextAnchor::MiddleCenter);
    extraSub_ = &MakeOutlinedLabel(*extraBlock_, "Sub", "", {kBottom, {420.0f, 26.0f}, {0.0f, 8.0f}}, 20,
                                   false, TextAnchor::MiddleCenter, Theme::secondary);

    // Bottom centre, between the thumbs: speed and revs.
    speedBlock_ = &MakeNode(panel, "speedBlock", {kBottom, {kColumn, 116.0f}, {0.0f, kMargin}});
    Backdrop(*speedBlock_, kBlock);
    speedText_ = &MakeOutlinedLabel(*speedBlock_, "speedText", "0", {kTop, {220.0f, 64.0f}, {0.0f, -2.0f}},
                                    64, true, TextAnchor::MiddleCenter);
    speedText_->display = true;
    MakeOutlinedLabel(*speedBlock_, "Unit", "KM/H", {kBottom, {220.0f, 22.0f}, {0.0f, 28.0f}}, kCaptionSize,
                      true, TextAnchor::MiddleCenter, Theme::secondary);
    GameObject& revBack = MakeNode(*speedBlock_, "revBar", {kBottom, {208.0f, 14.0f}, {0.0f, 10.0f}});
    Backdrop(revBack, WithAlpha(Theme::text, 0.18f), 7.0f);
    revFill_ = &Backdrop(MakeLayer(revBack, "revFill"), Theme::accent, 7.0f);
    revFill_->fillMethod = Image::FillMethod::Horizontal;
    revFill_->SetFillAmount(0.0f);
}

void RaceHUD::BuildControls(GameObject& panel) {
    leftButton = &MakeTouchButton(panel, "leftButton", Arrow::left, kBottomLeft, {kMargin, kMargin}, false,
                                  &TouchControls::left);
    rightButton = &MakeTouchButton(panel, "rightButton", Arrow::right, kBottomLeft,
                                   {kMargin + kTouchSize + kTouchGap, kMargin}, false, &TouchControls::right);
    accelerateButton = &MakeTouchButton(panel, "accelerateButton", "GAS", kBottomRight, {-kMargin, kMargin},
                                        true, &TouchControls::accelerate);
    brakeButton =
        &MakeTouchButton(panel, "brakeButton", "BRAKE", kBottomRight,
                         {-kMargin - kTouchSize - kTouchGap, kMargin}, false, &TouchControls::brake);
    // Held: the camera looks behind. Small, over the brake, out of the thumbs' way.
    GameObject& lookBack =
        MakeTouchButton(panel, "lookBackButton", "REAR", kBottomRight,
                        {-kMargin - kTouchSize - kTouchGap, kMargin + kTouchSize + kTouchGap}, false,
                        &TouchControls::lookBack);
    lookBack.GetComponent<RectTransform>()->sizeDelta = glm::vec2(kTouchSize * 0.6f);

    // Tilt: where the phone leans, in the place the steering buttons would take.
    tiltGauge = &MakeNode(panel, "tiltGauge",
                          {kBottomLeft, {2.0f * kTouchSize + kTouchGap, 72.0f}, {kMargin, kMargin}});
    Backdrop(*tiltGauge, kBlock);
    MakeOutlinedLabel(*tiltGauge, "Caption", "TILT", {kTop, {200.0f, 22.0f}, {0.0f, -4.0f}}, kCaptionSize,
                      true, TextAnchor::MiddleCenter, Theme::secondary);
    GameObject& track = MakeNode(*tiltGauge, "Track", {kCentre, {2.0f * kTiltTravel, 8.0f}, {0.0f, -10.0f}});
    Backdrop(track, WithAlpha(Theme::text, 0.35f), 4.0f);
    Backdrop(MakeNode(track, "Middle", {kCentre, {3.0f, 20.0f}}), Theme::secondary, 0.0f);
    GameObject& marker = MakeNode(track, "Marker", {kCentre, {18.0f, 34.0f}});
    Backdrop(marker, Theme::accent, 6.0f);
    tiltMarker_ = marker.GetComponent<RectTransform>();
    tiltGauge->SetActive(false);
}

void RaceHUD::BuildCountdown(GameObject& canvas) {
    countdownPanel = &MakeLayer(canvas, "countdownPanel");
    countdownText_ = &MakeOutlinedLabel(*countdownPanel, "countdownText", "",
                                        {kCentre, {480.0f, 220.0f}, {0.0f, kCountdownRise}}, kCountdownSize,
                                        true, TextAnchor::MiddleCenter);
    countdownText_->display = true;
    countdownText_->effectDistance = 4.0f;
    countdownRect_ = countdownText_->gameObject().GetComponent<RectTransform>();
}

void RaceHUD::BuildPause(GameObject& canvas) {
    pausePanel = &MakeLayer(canvas, "pausePanel");
    AddFill(*pausePanel, WithAlpha(Theme::black, 0.45f));  // keeps presses off the race behind
    GameObject& box = MakeNode(*pausePanel, "Box", {kCentre, {480.0f, 340.0f}});
    AddFill(box, Theme::panel, Theme::cornerRadius);
    MakeOutlinedLabel(box, "Title", "PAUSED", {kTop, {440.0f, 64.0f}, {0.0f, -28.0f}}, Theme::titleSize, true,
                      TextAnchor::MiddleCenter);
    HudButton(box, "Resume", "RESUME", {kCentre, {320.0f, 80.0f}, {0.0f, -6.0f}}, true, *this,
              &RaceHUD::Resume);
    HudButton(box, "Quit", "QUIT", {kBottom, {320.0f, 72.0f}, {0.0f, 32.0f}}, false, *this, &RaceHUD::Quit);
}

void RaceHUD::BuildResults(GameObject& canvas) {
    resultsPanel = &MakeLayer(canvas, "resultsPanel");
    results_ = &resultsPanel->AddComponent<RaceResults>();
    results_->Build(*this);
}

// ---- the race director ---------------------------------------------------------------------

void RaceHUD::Bind(RaceDirector* director) {
    if (RaceDirector* old = director_.get()) old->countdownStarted.RemoveListener(countdownListener_);
    director_ = director;
    countdownListener_ = 0;
    sounded_ = false;
    started_ = false;
    shown_ = Shown{};
    countdownAge_ = kCountdownShown;
    wrongWay_.Reset();
    lastDistance_ = -1.0f;
    finalLapShownFor_ = -1;
    finalLapAge_ = kFinalLapShown;
    if (!director) return;
    countdownListener_ = director->countdownStarted.AddListener([this] { OnCountdownStarted(); });
    // A director that started its countdown before the HUD was listening still gets its sound.
    if (director->phase() == RacePhase::Countdown) OnCountdownStarted();
}

void RaceHUD::OnCountdownStarted() {
    if (sounded_) return;
    sounded_ = true;
    if (CountdownSound* sound = CountdownSound::instance.get()) sound->Sound();
}

// ---- each frame -----------------------------------------------------------------------------

void RaceHUD::Update() {
    RaceDirector* director = RaceDirector::instance.get();
    if (director != director_.get()) Bind(director);
    if (canvas_)
        if (auto* c = canvas_->GetComponent<Canvas>()) c->sortingOrder = sortingOrder;
    if (!director) {
        ShowNothing();
        return;
    }
    if (startCountdown && !started_ && !director->startOnStart && director->phase() == RacePhase::Grid) {
        started_ = true;
        director->StartCountdown();
    }

    const Racer* player = director->player();
    const bool done = director->phase() == RacePhase::Finished || (player && !player->racing());
    if (done) {
        ShowResults(*director, player, !showingResults_);
        return;
    }
    if (showingResults_ || (!racePanel->activeSelf() && !shown_.controls)) {
        // First frame with a race to show (or back from results after a restart).
        showingResults_ = false;
        SetActive(resultsPanel, false);
        SetActive(racePanel, !paused_);
    }
    ShowCountdown(*director);
    ShowReadouts(*director, player);
    ShowControls(*director);

    const float fade = player ? std::clamp(player->fade, 0.0f, 1.0f) : 0.0f;
    SetActive(fadeOverlay, fade > 0.001f);
    if (fadeImage_) fadeImage_->colour.a = fade;
}

void RaceHUD::ShowNothing() {
    for (GameObject* g : {racePanel, countdownPanel, resultsPanel, fadeOverlay}) SetActive(g, false);
    showingResults_ = false;
    shown_ = Shown{};
}

void RaceHUD::ShowCountdown(const RaceDirector& director) {
    const int value = director.countdownValue();
    if (value >= 0 && value != shown_.countdown) {
        shown_.countdown = value;
        countdownAge_ = 0.0f;
        SetText(countdownText_, value == 0 ? std::string_view("GO!") : hud::Format(buffer_, "{}", value));
        countdownText_->colour = value == 0 ? Theme::accent : Theme::text;
    } else {
        countdownAge_ += Time::deltaTime;
    }
    // Each figure punches in and stays at full colour until the next takes its place; GO stays
    // for its second even after the director has cleared the countdown.
    const bool visible = shown_.countdown >= 0 && countdownAge_ < kCountdownShown;
    SetActive(countdownPanel, visible);
    if (!visible) return;
    countdownText_->zoom = hud::CountdownZoom(countdownAge_, shown_.countdown == 0);
}

void RaceHUD::ShowReadouts(const RaceDirector& director, const Racer* player) {
    int field = 0;
    for (const auto& r : director.racers)
        if (r) ++field;
    const int position = player ? player->position : 0;
    if (position != shown_.position || field != shown_.field) {
        shown_.position = position;
        shown_.field = field;
        SetText(positionText_, player ? hud::Format(buffer_, "{}/{}", position, field) : "-");
    }

    // A single lap has nothing to count: the lap block goes.
    const int laps = director.totalLaps();
    const bool hasLaps = laps > 1;
    if (hasLaps != shown_.hasLaps) {
        shown_.hasLaps = hasLaps;
        SetActive(lapBlock_, hasLaps);
        // Without it the clock and the lap times move up, under the pause button.
        const float timeTop = kMargin + (hasLaps ? kRowHigh : kPauseSize) + kGap;
        timeBlock_->GetComponent<RectTransform>()->anchoredPosition.y = -timeTop;
        lapTimesBlock->GetComponent<RectTransform>()->anchoredPosition.y = -(timeTop + kTimeHigh + kGap);
    }
    const int lap = player ? std::clamp(player->lap + 1, 1, std::max(laps, 1)) : 1;
    if (hasLaps && (lap != shown_.lap || laps != shown_.laps)) {
        shown_.lap = lap;
        shown_.laps = laps;
        SetText(lapText_, hud::Format(buffer_, "{}/{}", lap, laps));
    }

    const double raceTime = player && player->finished ? player->finishTime : director.raceTime();
    if (const long cs = hud::Hundredths(raceTime); cs != shown_.time) {
        shown_.time = cs;
        buffer_.clear();
        hud::FormatRaceTime(std::back_inserter(buffer_), raceTime);
        SetText(timeText_, {buffer_.data(), buffer_.size()});
    }

    const BikeController* bike = BikeController::instance.get();
    if ((bike != nullptr) != shown_.hasBike) {
        shown_.hasBike = bike != nullptr;
        SetActive(speedBlock_, shown_.hasBike);
    }
    if (bike) {
        const int speed = static_cast<int>(std::lround(std::fabs(bike->speedKmh())));
        if (speed != shown_.speed) {
            shown_.speed = speed;
            SetText(speedText_, hud::Format(buffer_, "{}", speed));
        }
        revFill_->SetFillAmount(bike->revs());
    }
    speedLines_->enabled = speedLines && !Motion::reduced;  // the streaks are motion too
    speedLines_->Show(bike && director.phase() == RacePhase::Racing
                          ? SpeedLines::Amount(bike->speed(), bike->topSpeed())
                          : 0.0f,
                      Time::deltaTime);

    ShowRaceTypeReadout(director, player);
    ShowStandings(director);
    ShowLapTimes(director, player);
    ShowNotice(director, player);
}

void RaceHUD::ShowLapTimes(const RaceDirector& director, const Racer* player) {
    const bool racing = director.phase() == RacePhase::Racing;
    const auto showTime = [this](Text* t, long& shown, double seconds, bool known) {
        const long cs = known ? hud::Hundredths(seconds) : -1;
        if (cs == shown) return;
        shown = cs;
        if (!known) return SetText(t, "-");
        buffer_.clear();
        hud::FormatRaceTime(std::back_inserter(buffer_), seconds);
        SetText(t, {buffer_.data(), buffer_.size()});
    };
    const double lapNow = player && racing ? director.raceTime() - player->lapStartTime : 0.0;
    showTime(lapNowText_, shown_.lapNow, lapNow, player != nullptr);
    showTime(lastLapText_, shown_.lastLap, player ? player->lastLapTime : 0.0,
             player && player->lastLapTime > 0.0);
    showTime(bestLapText_, shown_.bestLap, player ? player->bestLapTime : 0.0,
             player && player->bestLapTime > 0.0);

    // The riders placed either side, and the seconds between from the metres and their pace.
    const Racer* ahead = nullptr;
    const Racer* behind = nullptr;
    if (player)
        for (const auto& r : director.racers)
            if (const Racer* racer = r.get(); racer && racer != player) {
                if (racer->position == player->position - 1) ahead = racer;
                if (racer->position == player->position + 1) behind = racer;
            }
    const auto speedOf = [](const Racer* r) {
        const BikeController* bike = r ? r->bike.get() : nullptr;
        return bike ? bike->speed() : 0.0f;
    };
    const auto showGap = [&](Text* t, int& shown, const Racer* other) {
        // Only a rider still on the road has a gap worth a figure.
        const bool known = racing && other && other->racing();
        const int tenths = known ? static_cast<int>(std::lround(
                                       10.0f * std::min(hud::GapSeconds(other->progress - player->progress,
                                                                        speedOf(player), speedOf(other)),
                                                        99.9f)))
                                 : -1;
        if (tenths == shown) return;
        shown = tenths;
        if (tenths < 0) return SetText(t, "-");
        SetText(t, hud::Format(buffer_, "{}.{}s", tenths / 10, tenths % 10));
    };
    showGap(aheadText_, shown_.ahead, ahead);
    showGap(behindText_, shown_.behind, behind);
}

void RaceHUD::ShowNotice(const RaceDirector& director, const Racer* player) {
    const bool racing = director.phase() == RacePhase::Racing && player && player->racing();
    // Riding against the course at speed for a moment warns; a respawn or stopping clears it.
    bool wrongWay = false;
    if (racing && director.path && !director.path->empty()) {
        const float moved =
            lastDistance_ >= 0.0f ? director.path->Delta(lastDistance_, player->distance) : 0.0f;
        lastDistance_ = player->distance;
        wrongWay = player->respawnTimer < 0.0f && wrongWay_.Update(Time::deltaTime, moved);
    } else {
        wrongWay_.Reset();
        lastDistance_ = -1.0f;
    }

    // "FINAL LAP" as the player sets off on the last of several laps.
    const int laps = director.totalLaps();
    const int lap = player ? player->lap : -1;
    if (racing && laps > 1 && lap == laps - 1 && finalLapShownFor_ != lap) {
        finalLapShownFor_ = lap;
        finalLapAge_ = 0.0f;
    } else {
        finalLapAge_ += Time::deltaTime;
    }
    if (lap < laps - 1) finalLapShownFor_ = -1;  // a restart rides the laps again
    const bool finalLap = racing && finalLapAge_ < kFinalLapShown;

    const int notice = wrongWay ? 1 : finalLap ? 2 : 0;
    if (notice != shown_.notice) {
        shown_.notice = notice;
        SetActive(noticePanel, notice != 0);
        if (notice == 1) {
            SetText(noticeText_, "WRONG WAY");
            noticeText_->colour = Theme::fail;
        } else if (notice == 2) {
            SetText(noticeText_, "FINAL LAP");
            noticeText_->colour = Theme::accent;
        }
    }
}

void RaceHUD::ShowRaceTypeReadout(const RaceDirector& director, const Racer* player) {
    const RaceRules& rules = director.rules();
    const int mode = player ? director.rulesGeneration() : -1;
    if (mode != shown_.rules) {
        shown_.rules = mode;
        readout_.Reset();
    }
    readout_.caption = nullptr;
    if (player) rules.Readout(director, *player, readout_);
    const bool show = readout_.caption != nullptr;
    SetActive(extraBlock_, show);
    if (!show) return;
    SetText(extraCaption_, readout_.caption);
    SetText(extraValue_, readout_.value.view());
    extraValue_->colour = readout_.value.warn ? Theme::fail : Theme::text;
    SetText(extraSub_, readout_.sub.view());
    extraSub_->colour = readout_.sub.warn ? Theme::fail : Theme::secondary;
}

void RaceHUD::ShowStandings(const RaceDirector& director) {
    std::array<const Racer*, kMaxRows> rows{};
    for (const auto& r : director.racers)
        if (const Racer* racer = r.get(); racer && racer->position >= 1 && racer->position <= kMaxRows)
            rows[static_cast<std::size_t>(racer->position - 1)] = racer;
    const bool changed = rows != shown_.standings;
    shown_.standings = rows;
    if (changed) {
        // The plate fits the field: a race of four has no empty lines under it.
        const auto count =
            static_cast<float>(std::count_if(rows.begin(), rows.end(), [](auto r) { return r; }));
        SetActive(standingsBlock_, count > 0.0f);
        standingsBlock_->GetComponent<RectTransform>()->sizeDelta.y =
            kPlateCaption + kStandingRow * count + 8.0f;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Text* t = standingRows_[i];
        const Racer* racer = rows[i];
        if (changed)
            SetText(t, racer ? hud::FitWidth(hud::Format(buffer_, "{}  {}", i + 1, racer->displayName),
                                             kStandingWidth, kStandingSize, false)
                             : std::string{});
        if (racer)
            t->colour = racer->isPlayer     ? Theme::accent
                        : racer->eliminated ? WithAlpha(Theme::secondary, 0.6f)
                                            : Theme::text;
    }
}

void RaceHUD::ShowControls(const RaceDirector& director) {
    const ControlType type = controlType.value_or(director.settings.controlType);
    const bool autoAccelerate = director.settings.autoAcceleration;
    if (type != shown_.controls || autoAccelerate != shown_.autoAccelerate) {
        shown_.controls = type;
        shown_.autoAccelerate = autoAccelerate;
        SetActive(leftButton, type == ControlType::Touch);
        SetActive(rightButton, type == ControlType::Touch);
        SetActive(tiltGauge, type == ControlType::Tilt);
        SetActive(accelerateButton, !autoAccelerate);
    }
    if (type == ControlType::Tilt && tiltMarker_)
        tiltMarker_->anchoredPosition.x = std::clamp(Input::acceleration().x, -1.0f, 1.0f) * kTiltTravel;
}

void RaceHUD::ShowResults(const RaceDirector& director, const Racer* player, bool first) {
    if (first) {
        showingResults_ = true;
        for (GameObject* g : {racePanel, countdownPanel, fadeOverlay}) SetActive(g, false);
        SetActive(resultsPanel, showResults);
        // Nothing steers a finished bike from a button hidden under the table.
        TouchControls::Current().Release();
    }
    if (showResults) results_->Show(director, player, first);
}

// ---- buttons ---------------------------------------------------------------------------------

void RaceHUD::Pause() {
    if (pauseRequested.listenerCount() > 0) {
        pauseRequested.Invoke();
        return;
    }
    if (paused_) return;
    paused_ = true;
    Time::timeScale = 0.0f;
    SetActive(racePanel, false);
    SetActive(pausePanel, true);
}

void RaceHUD::Resume() {
    const bool wasPaused = paused_;
    paused_ = false;
    SetActive(pausePanel, false);
    if (wasPaused) Time::timeScale = 1.0f;
    SetActive(racePanel, !showingResults_ && director_.alive());
}

void RaceHUD::Quit() {
    if (quitRequested.listenerCount() == 0) return;  // nowhere to go: stay paused rather than vanish
    if (paused_) Time::timeScale = 1.0f;             // whatever opens next must not start frozen
    paused_ = false;
    quitRequested.Invoke();
}

void RaceHUD::Continue() {
    continueRequested.Invoke();
}

void RaceHUD::Retry() {
    retryRequested.Invoke();
}

void RaceHUD::Next() {
    nextRequested.Invoke();
}

void RaceHUD::OnDisable() {
    TouchControls::Current().Release();
}

void RaceHUD::OnDestroy() {
    Application::onPause.RemoveListener(focusListener_);
    if (RaceDirector* d = director_.get()) d->countdownStarted.RemoveListener(countdownListener_);
    director_.reset();
    if (paused_) Time::timeScale = 1.0f;
    paused_ = false;
    if (instance == this) instance.reset();
}

}  // namespace ks::kit
