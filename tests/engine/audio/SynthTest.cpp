// Code-made sounds: right length and pitch, envelopes and filters that shape them, loops that wrap,
// and the same samples on every run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

namespace ks {
namespace {

int ZeroCrossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f) ? 1 : 0;
    return n;
}

float Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / double(to - from))) : 0.0f;
}

TEST(Synth, EveryPeriodicWaveformHasTheAskedPitchAndLength) {
    Synth synth(44100);
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
        SCOPED_TRACE(static_cast<int>(w));
        const auto s = synth.Tone(w, 440.0f, 1.0, 0.5f);
        EXPECT_EQ(s.size(), 44100u);
        EXPECT_NEAR(ZeroCrossings(s), 880, 2);
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, 0.5f, 0.01f);
    }
}

TEST(Synth, AGlideSweepsBetweenItsFrequencies) {
    Synth synth(44100);
    // 200 Hz to 600 Hz over one second averages 400 Hz.
    EXPECT_NEAR(ZeroCrossings(synth.Tone(Waveform::Sine, 200.0f, 1.0, 1.0f, 600.0f)), 800, 3);
}

TEST(Synth, NoiseIsTheSameForASeedAndDiffersBetweenSeeds) {
    Synth a(44100, 7), b(44100, 7), c(44100, 8);
    const auto na = a.Tone(Waveform::Noise, 0.0f, 0.1);
    EXPECT_EQ(na, b.Tone(Waveform::Noise, 0.0f, 0.1));
    EXPECT_NE(na, c.Tone(Waveform::Noise, 0.0f, 0.1));
    EXPECT_GT(Rms(na), 0.4f);  // uniform in -1..1 has an RMS of about 0.58
    float mean = 0.0f;
    for (float v : na) mean += v;
    EXPECT_NEAR(mean / na.size(), 0.0f, 0.05f);
}

TEST(Synth, EnvelopeRisesDecaysSustainsAndReleases) {
    const Envelope e{.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    struct Case {
        double t;
        float level;
    };
    for (auto [t, level] : {Case{-0.1, 0.0f}, Case{0.05, 0.5f}, Case{0.1, 1.0f}, Case{0.15, 0.75f},
                            Case{0.5, 0.5f}, Case{1.1, 0.25f}, Case{1.2, 0.0f}, Case{5.0, 0.0f}}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(e.Level(t, 1.0), level, 1e-4f);
    }
    // Released during the attack, it falls from where it had got to, not from full.
    EXPECT_NEAR(e.Level(0.15, 0.05), 0.25f, 1e-4f);
}

TEST(Synth, LowPassKeepsTheLowsAndCutsTheHighs) {
    Synth synth(44100);
    auto low = synth.Tone(Waveform::Sine, 100.0f, 0.5);
    auto high = synth.Tone(Waveform::Sine, 8000.0f, 0.5);
    synth.LowPass(low, 500.0f);
    synth.LowPass(high, 500.0f);
    EXPECT_GT(Rms(low, 4410), 0.65f);  // 1/sqrt(2) unfiltered
    EXPECT_LT(Rms(high, 4410), 0.06f);
}

TEST(Synth, StepsPlaceNotesOnTheBeatAndSkipRests) {
    const auto notes = Synth::Steps(120.0f, 2, {440.0f, 0.0f, 660.0f, 880.0f}, 0.5f);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_DOUBLE_EQ(notes[0].time, 0.0);
    EXPECT_DOUBLE_EQ(notes[1].time, 0.5);  // a step is a quarter second; the rest is skipped
    EXPECT_DOUBLE_EQ(notes[2].time, 0.75);
    EXPECT_DOUBLE_EQ(notes[2].duration, 0.125);
    EXPECT_FLOAT_EQ(notes[2].frequency, 880.0f);
    EXPECT_FLOAT_EQ(Synth::NoteFrequency(69), 440.0f);
    EXPECT_NEAR(Synth::NoteFrequency(60), 261.63f, 0.01f);
    EXPECT_TRUE(Synth::Steps(0.0f, 2, {440.0f}).empty());
}

TEST(Synth, ALoopingSequenceKeepsItsLengthAndCarriesTheLastTailToTheStart) {
    Synth synth(1000);
    const Instrument organ{.wave = Waveform::Square, .envelope = {0.0f, 0.0f, 1.0f, 0.3f}, .amplitude = 0.5f};
    // A note held to the very end of a one-second bar: its 0.3 s release belongs at the start.
    const std::vector<Note> bar{{0.8, 50.0f, 0.2}};
    const auto looped = synth.Sequence(organ, bar, 1.0, true);
    const auto cut = synth.Sequence(organ, bar, 1.0, false);
    ASSERT_EQ(looped.size(), 1000u);
    ASSERT_EQ(cut.size(), 1000u);
    EXPECT_GT(Rms(looped, 0, 200), 0.1f);
    EXPECT_EQ(Rms(cut, 0, 700), 0.0f);
    EXPECT_EQ(Rms(looped, 350, 750), 0.0f);
}

TEST(Synth, ClipsAreMonoFloatClampedAndTimedBySampleRate) {
    Synth synth(22050);
    auto clip = synth.Clip("chime", {2.0f, -3.0f, NAN, 0.25f});
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->name(), "chime");
    EXPECT_EQ(clip->floatSamples(), (std::vector<float>{1.0f, -1.0f, 0.0f, 0.25f}));
    EXPECT_NEAR(synth.Clip("s", synth.Tone(Waveform::Saw, 100.0f, 0.5))->length(), 0.5, 1e-9);
}

}  // namespace
}  // namespace ks
