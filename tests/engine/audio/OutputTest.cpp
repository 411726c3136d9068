// The real OpenAL Soft mix, recorded by its wave writer: a playing source makes sound, and a
// disabled listener, the global pause or a stop make silence. Also the no-device start-up and
// the WAV reader that listens. OpenAL Soft fixes its output once per process, so every recording
// is made in a child process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// The process id keeps test runs going on at the same time from sharing files. Tests build their
// paths before forking, so parent and child agree on the name.
fs::path TempPath(const std::string& name) {
    return fs::path(::testing::TempDir()) / ("ks-audio-" + std::to_string(getpid()) + "-" + name);
}

// Runs fn in a forked child with its stderr sent to `errFile`; returns its exit code.
int InChild(const std::function<int()>& fn, const fs::path& errFile) {
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Redirecting the descriptor itself also catches what C libraries write to stderr, not
        // just output from this code.
        if (fd >= 0) dup2(fd, STDERR_FILENO);
        // 99 means fn threw, and 98 below means the child did not exit normally, for example
        // through a signal. Both stay clear of the codes the tests return themselves.
        int rc = 99;
        try {
            rc = fn();
        } catch (...) {
        }
        std::fflush(nullptr);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent test process, which is why the streams are flushed by hand just above. The engine
        // is a local of fn and has already been destroyed here.
        _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Steps the engine at the pace of the wall clock, because OpenAL Soft mixes on its own thread in
// real time and frames run flat out would leave it almost nothing to record.
void RunRealtime(Engine& engine, double seconds) {
    using clock = std::chrono::steady_clock;
    constexpr double kFrame = 1.0 / 60.0;
    auto next = clock::now();
    // Rounded rather than truncated, as a quotient a hair under 18 for 0.3 s would otherwise lose
    // a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
        engine.Step(kFrame);
        next += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrame));
        // Sleeping until a fixed deadline instead of for a fixed span keeps the time spent in Step
        // from adding up as drift.
        std::this_thread::sleep_until(next);
    }
}

// Root mean square of one channel between two times in seconds. Negative times count as 0, which
// also keeps the unsigned casts valid, the end is cut to the clip, and an empty range gives 0. A
// steady sine of amplitude 0.5 would measure about 0.35.
float Rms(const AudioClip& clip, int channel, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from) * clip.frequency());
    const auto b = std::min(clip.frames(), static_cast<std::size_t>(std::max(0.0, to) * clip.frequency()));
    double sum = 0.0;
    for (std::size_t f = a; f < b; ++f) sum += std::pow(clip.Sample(f, channel), 2.0);
    return b > a ? static_cast<float>(std::sqrt(sum / double(b - a))) : 0.0f;
}

enum class Then { KeepPlaying, DisableListener, PauseAll, Stop, PauseAndResume, MoveRightOfTheEars };

// One case of the recording test. The name becomes part of both the temporary file names and the
// test's name, so it must be unique and plain letters or digits.
struct Recording {
    const char* name;
    Then then;
    bool loudAtTheEnd;
};

// Holds no state, since the engine and its objects live only in the child process.
class Recorded : public ::testing::TestWithParam<Recording> {};

// A quarter second of a looping tone, then the change, then 0.3 s more.
int Record(const fs::path& wav, Then then) {
    Log::Init({.console = false});
    AudioListener::volume = 1.0f;
    AudioListener::pause = false;
    Engine engine;
    auto& audio =
        engine.AddModule<AudioModule>(AudioSettings{.output = AudioOutput::WaveFile, .waveFile = wav});
    // The output opens on a worker, so waiting here makes the recording hold the tone from its
    // start.
    audio.WaitForOutput();
    // The caller turns code 3 into its own message, apart from 4, which means the source ended in
    // the wrong state.
    if (!audio.hasDevice()) return 3;
    auto& ears = GameObject::Create("Camera").AddComponent<AudioListener>();
    auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    Synth synth(44100);
    // 441 Hz at 44100 samples a second is 100 samples a cycle, so the one-second loop holds whole
    // cycles and has no jump at its seam.
    source.clip = synth.Clip("hum", synth.Tone(Waveform::Sine, 441.0f, 1.0, 0.5f));
    source.loop = true;
    source.Play();
    RunRealtime(engine, 0.25);
    switch (then) {
        case Then::KeepPlaying:
            break;
        case Then::DisableListener:
            ears.SetEnabled(false);
            break;
        case Then::PauseAll:
            AudioListener::pause = true;
            break;
        case Then::Stop:
            source.Stop();
            break;
        case Then::PauseAndResume:
            AudioListener::pause = true;
            RunRealtime(engine, 0.15);
            AudioListener::pause = false;
            break;
        case Then::MoveRightOfTheEars:
            // Position counts only for a spatial source, so the blend is raised together with the
            // move.
            source.spatialBlend = 1.0f;
            source.transform().SetPosition({3, 0, 0});
            break;
    }
    RunRealtime(engine, 0.3);
    // Stop is the one change that ends playback. With the listener disabled or everything paused
    // the source still reports that it is playing.
    return source.isPlaying() == (then != Then::Stop) ? 0 : 4;
}

TEST_P(Recorded, TheMixIsHeardOnlyWhileSomethingShouldBe) {
    const Recording& r = GetParam();
    const fs::path wav = TempPath(std::string(r.name) + ".wav");
    const fs::path err = TempPath(std::string(r.name) + ".err");
    // The child works on its own copy of memory, so only the exit code and the two files come back
    // from it.
    const int rc = InChild([&] { return Record(wav, r.then); }, err);
    ASSERT_EQ(rc, 0) << (rc == 3 ? "the wave writer did not open" : "the recording went wrong");
    const auto mix = WavFile::Read(wav);
    EXPECT_EQ(mix->channels(), 2);
    EXPECT_EQ(mix->frequency(), 44100);
    // The shortest recordings run for 0.55 s, which leaves some slack for the output's start.
    EXPECT_GT(mix->length(), 0.45);
    // This window lies wholly before the change at 0.25 s and skips the first moments of the
    // output.
    EXPECT_GT(Rms(*mix, 0, 0.08, 0.2), 0.05f) << "the tone before the change";
    const double end = mix->length();
    // Measures the last 0.15 s of the 0.3 s after the change, leaving the first half for the mixer
    // to catch up.
    const float left = Rms(*mix, 0, end - 0.15, end), right = Rms(*mix, 1, end - 0.15, end);
    if (r.loudAtTheEnd) {
        EXPECT_GT(left + right, 0.1f);
    } else {
        EXPECT_LT(left + right, 1e-3f);
    }
    if (r.then == Then::MoveRightOfTheEars) {
        EXPECT_GT(right, 2.0f * left);
    }
    EXPECT_EQ(ReadAll(err), "");
    fs::remove(wav);
    fs::remove(err);
}

INSTANTIATE_TEST_SUITE_P(WaveWriter, Recorded,
                         ::testing::Values(Recording{"KeepPlaying", Then::KeepPlaying, true},
                                           Recording{"DisableListener", Then::DisableListener, false},
                                           Recording{"PauseAll", Then::PauseAll, false},
                                           Recording{"Stop", Then::Stop, false},
                                           Recording{"PauseAndResume", Then::PauseAndResume, true},
                                           Recording{"MoveRightOfTheEars", Then::MoveRightOfTheEars, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The output opens on a worker while the first frames run: a short sound asked for on the very
// first frame, with long frames after it, is still heard whole once the output is open.
TEST(WaveWriter, ASoundAskedForBeforeTheOutputIsOpenStillPlays) {
    const fs::path wav = TempPath("early.wav");
    const fs::path err = TempPath("early.err");
    const int rc = InChild(
        [&] {
            Log::Init({.console = false});
            Engine engine;
            auto& audio = engine.AddModule<AudioModule>(
                AudioSettings{.output = AudioOutput::WaveFile, .waveFile = wav});
            GameObject::Create("Camera").AddComponent<AudioListener>();
            auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
            Synth synth(44100);
            source.clip = synth.Clip("blip", synth.Tone(Waveform::Sine, 441.0f, 0.2, 0.5f));
            source.Play();
            // Each step moves the game on by 0.5 s, well over the 0.2 s clip, while hardly any
            // real time passes. It stops as soon as the output is open.
            for (int i = 0; i < 3 && audio.opening(); ++i) engine.Step(0.5);  // longer than the clip
            audio.WaitForOutput();
            if (!audio.hasDevice()) return 3;
            RunRealtime(engine, 0.5);
            // The 0.5 s of real-time frames outlast the clip, so a source still playing is an
            // error.
            return source.isPlaying() ? 4 : 0;  // and it has ended since
        },
        err);
    ASSERT_EQ(rc, 0) << (rc == 3 ? "the wave writer did not open" : "the sound did not end");
    const auto mix = WavFile::Read(wav);
    ASSERT_TRUE(mix);
    EXPECT_GT(Rms(*mix, 0, 0.0, 0.3), 0.05f) << "the early sound was not heard";
    // The sound has to be heard once and then end, so the tail of the recording is silent.
    EXPECT_LT(Rms(*mix, 0, mix->length() - 0.15, mix->length()), 1e-3f);
    fs::remove(wav);
    fs::remove(err);
}

TEST(SoundDevice, WithoutOneTheGameRunsSilentSaysSoOnceAndPrintsNothing) {
    const fs::path err = TempPath("device.err");
    const int rc = InChild(
        [] {
            Log::Init({.console = false});
            Engine engine;
            auto& audio = engine.AddModule<AudioModule>(AudioSettings{.output = AudioOutput::Device});
            audio.WaitForOutput();
            if (audio.hasDevice()) return 10;  // a machine with sound: nothing to show here
            auto& s = GameObject::Create("Speaker").AddComponent<AudioSource>();
            GameObject::Create("Camera").AddComponent<AudioListener>();
            Synth synth(8000);
            s.clip = synth.Clip("beep", synth.Tone(Waveform::Square, 440.0f, 0.5));
            s.Play();
            // 20 frames are about 0.33 s: past the 0.3 s checked below, yet short of the clip's
            // 0.5 s, so the source must still be playing. Time moves on although there is no
            // device.
            for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60.0);
            int said = 0;
            // Each matching line adds 1, so a message repeated on later frames would fail the test
            // as surely as a missing one.
            for (const auto& line : Log::Recent()) said += line.find("No sound device") != std::string::npos;
            return said == 1 && s.isPlaying() && s.time() > 0.3 ? 0 : 1;
        },
        err);
    if (rc == 10) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadAll(err), "") << "ALSA or OpenAL printed while probing";
    fs::remove(err);
}

TEST(WavFile, AClipWrittenOutReadsBackAndDamagedFilesAreRefusedByName) {
    Synth synth(22050);
    auto clip = synth.Clip("chime", synth.Tone(Waveform::Triangle, 660.0f, 0.1, 0.8f));
    const fs::path wav = TempPath("chime.wav");
    WavFile::Write(*clip, wav);
    auto back = WavFile::Read(wav);
    // Stops the test on a wrong length, before the loop below compares samples by index.
    ASSERT_EQ(back->frames(), clip->frames());
    EXPECT_EQ(back->frequency(), 22050);
    // A stride of 97 checks 23 of the 2205 frames, spread over the whole clip.
    for (std::size_t f = 0; f < clip->frames(); f += 97) EXPECT_NEAR(back->Sample(f), clip->Sample(f), 1e-4f);

    // Cut off inside its format chunk, and not a WAV at all.
    fs::resize_file(wav, 30);
    // The inner catch checks that the message names the file, then rethrows so that the outer
    // check still sees the exception.
    EXPECT_THROW(
        {
            try {
                WavFile::Read(wav);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(wav.string()), std::string::npos);
                throw;
            }
        },
        std::runtime_error);
    // The temporary stream closes at the end of this statement, so the five bytes are on disk
    // before the next read.
    std::ofstream(wav, std::ios::trunc) << "hello";
    EXPECT_THROW(WavFile::Read(wav), std::runtime_error);
    EXPECT_THROW(WavFile::Read(TempPath("missing.wav")), std::runtime_error);
    fs::remove(wav);
}

TEST(WaveWriterPath, AFileNameThatCouldRewriteTheSoundConfigurationIsRefused) {
    const fs::path err = TempPath("path.err");
    const int rc = InChild(
        [] {
            Log::Init({.console = false});
            Engine engine;
            // The line breaks in this name would start new lines, with a section and a setting of
            // their own, if it were written into a configuration as it stands.
            auto& audio = engine.AddModule<AudioModule>(AudioSettings{
                .output = AudioOutput::WaveFile, .waveFile = "/tmp/x.wav\n[general]\ndrivers=alsa"});
            // There is no WaitForOutput here, so the refusal has to be settled and logged by the
            // time AddModule returns.
            return !audio.hasDevice() && Log::Contains("runs silent") ? 0 : 1;
        },
        err);
    EXPECT_EQ(rc, 0);
    fs::remove(err);
}

}  // namespace
}  // namespace ks
