// OpenAL Soft output: quiet device probing, clip buffers shared by voices, one AL source per voice.
#include "engine/audio/OpenALOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/audio/AudioModule.h"

namespace ks {
namespace {

// OpenAL Soft reads its configuration on its first call, once per process. Remember what that
// first call was set up for, so a later request for another output fails plainly.
std::string g_firstSetup;

// ALSA reports every probe that fails (no card 0, no default PCM) on stderr, and a machine without
// a sound card would greet every player with a screenful. OpenAL Soft loads ALSA itself; give the
// same library a handler that keeps quiet. Only the error text goes: the probing is unchanged.
// (stderr itself is left alone: the device opens on a worker while the game may still print.)
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static const bool done = [] {
        if (std::getenv("KS_AUDIO_VERBOSE")) return true;  // a developer chasing a device problem
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return true;  // no ALSA, nothing to hear from it
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&QuietAlsaError);
        return true;  // kept loaded: OpenAL Soft uses the same one
    }();
    (void)done;
}

// OpenAL Soft's configuration syntax gives '#' (comment) and '$' (variable) a meaning and ends a
// value at a line break, so a path holding any of them could say something other than a path.
bool SafeForConfig(const std::string& path) {
    if (path.empty() || path.front() == ' ' || path.back() == ' ') return false;
    return std::none_of(path.begin(), path.end(), [](char c) {
        return c == '#' || c == '$' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

// Writes a private configuration file that sends the mix to `wav`; returns its path or "".
std::string WriteWaveConfig(const std::filesystem::path& wav, int rate, std::string& whyNot) {
    const std::string target = std::filesystem::absolute(wav).string();
    if (!SafeForConfig(target)) {
        whyNot = "the wave file path holds characters the sound configuration cannot carry";
        return {};
    }
    std::string templ = (std::filesystem::temp_directory_path() / "kickstand-openal-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());  // created 0600, never an existing file
    if (fd < 0) {
        whyNot = "could not write a sound configuration file";
        return {};
    }
    const std::string text =
        "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nhrtf=false\n"
        "frequency=" +
        std::to_string(rate) + "\n[wave]\nfile=" + target + "\n";
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!ok) {
        unlink(name.data());
        whyNot = "could not write a sound configuration file";
        return {};
    }
    return std::string(name.data());
}

ALenum FormatOf(const AudioClip& clip, bool float32) {
    const bool stereo = clip.channels() == 2;
    if (clip.format() == AudioClip::Format::Float32 && float32)
        return stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

bool OpenALOutput::Prepare(const AudioSettings& settings, Plan& plan, std::string& whyNot) {
    plan = Plan{.sampleRate = settings.sampleRate};
    std::string setup = "device";
    if (settings.output == AudioOutput::WaveFile) {
        setup = "wave:" + std::filesystem::absolute(settings.waveFile).string();
        if (g_firstSetup.empty()) {
            plan.config = WriteWaveConfig(settings.waveFile, settings.sampleRate, whyNot);
            if (plan.config.empty()) return false;
            setenv("ALSOFT_CONF", plan.config.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
        }
    }
    if (!g_firstSetup.empty() && g_firstSetup != setup && settings.output == AudioOutput::WaveFile) {
        whyNot = "the sound output of this run was already set up as " + g_firstSetup;
        return false;
    }
    if (g_firstSetup.empty()) g_firstSetup = setup;
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // a value the developer set wins
    return true;
}

std::unique_ptr<OpenALOutput> OpenALOutput::Connect(const Plan& plan, std::string& whyNot) {
    // One device at a time: OpenAL Soft reads its configuration on the first open, and tests open
    // several engines' outputs in turn.
    static std::mutex opening;
    std::lock_guard lock(opening);
    QuietAlsa();
    std::unique_ptr<OpenALOutput> out(new OpenALOutput);
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    device = alcOpenDevice(nullptr);
    if (device) {
        const ALCint attrs[] = {ALC_FREQUENCY, plan.sampleRate, 0};
        context = alcCreateContext(device, attrs);
    }
    if (!plan.config.empty()) unlink(plan.config.c_str());  // read by now; nothing else should see it
    if (!device) {
        whyNot = "no sound device could be opened";
        return nullptr;
    }
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        whyNot = "the sound device would not take a context";
        return nullptr;
    }
    out->device_ = device;
    out->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName_ = name ? name : "unnamed";
    out->float32_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    // Distance is ours (the blend between 2D and 3D needs it); OpenAL only pans.
    alDistanceModel(AL_NONE);
    return out;
}

OpenALOutput::~OpenALOutput() {
    MakeCurrent();
    for (auto& [key, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    buffers_.clear();
    auto* context = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void OpenALOutput::MakeCurrent() {
    // Several engines (tests) may each hold a context; AL calls go to the current one.
    auto* context = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

void OpenALOutput::SetListenerGain(float gain) {
    MakeCurrent();
    alListenerf(AL_GAIN, gain);
}

unsigned OpenALOutput::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.name;
        // A dead clip's address reused by a new one: nothing is bound to the old buffer.
        alDeleteBuffers(1, &it->second.name);
        buffers_.erase(it);
    }
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = FormatOf(*clip, float32_);
    const ALsizei rate = clip->frequency();
    if (clip->format() == AudioClip::Format::Int16) {
        const auto& s = clip->int16Samples();
        alBufferData(name, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(s[0])), rate);
    } else if (float32_) {
        const auto& s = clip->floatSamples();
        alBufferData(name, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(s[0])), rate);
    } else {
        std::vector<std::int16_t> s(clip->floatSamples().size());
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(std::clamp(clip->floatSamples()[i], -1.0f, 1.0f) * 32767.0f);
        alBufferData(name, format, s.data(), static_cast<ALsizei>(s.size() * sizeof(s[0])), rate);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, name};
    return name;
}

void OpenALOutput::Unbind(AudioVoice& voice) {
    alSourceStop(voice.handle);
    alSourcei(voice.handle, AL_BUFFER, 0);
    voice.bound.reset();
    voice.applied = AudioVoice::State::Stopped;
}

bool OpenALOutput::Sync(AudioVoice& voice, const VoiceParams& params) {
    using State = AudioVoice::State;
    MakeCurrent();
    const State desired = voice.sounding()                ? State::Playing
                          : voice.state == State::Stopped ? State::Stopped
                                                          : State::Paused;
    if (voice.handle == 0) {
        if (desired == State::Stopped && !voice.restart) return true;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return false;  // out of sources: this voice keeps silent time
        voice.handle = source;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    const ALuint source = voice.handle;
    alSourcef(source, AL_GAIN, params.gain);
    alSourcef(source, AL_PITCH, params.pitch);
    alSource3f(source, AL_POSITION, params.position.x, params.position.y, params.position.z);
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);

    if (voice.restart) {
        // Whatever played before goes at once; a start waits while the voice is held or paused,
        // so nothing leaks into the mix.
        if (voice.applied != State::Stopped) Unbind(voice);
        if (desired != State::Paused) {
            voice.restart = false;
            voice.seek = false;
        }
        if (desired == State::Playing && voice.clip) {
            const unsigned buffer = BufferFor(voice.clip);
            if (buffer == 0) return false;
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            voice.bound = voice.clip;
            alSourcef(source, AL_SEC_OFFSET, static_cast<float>(voice.time));
            alSourcePlay(source);
            voice.applied = State::Playing;
        }
    }
    if (voice.seek && voice.bound) {
        alSourcef(source, AL_SEC_OFFSET, static_cast<float>(voice.time));
        voice.seek = false;
    }
    if (desired != voice.applied && !voice.restart) {
        if (desired == State::Stopped) {
            Unbind(voice);
        } else if (desired == State::Paused && voice.applied == State::Playing) {
            alSourcePause(source);
            voice.applied = State::Paused;
        } else if (desired == State::Playing && voice.applied == State::Paused) {
            alSourcePlay(source);
            voice.applied = State::Playing;
        }
    }
    if (voice.applied != State::Stopped) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {  // the clip ran out
            Unbind(voice);
            voice.state = State::Stopped;
            voice.time = 0.0;
        } else {
            ALfloat offset = 0.0f;
            alGetSourcef(source, AL_SEC_OFFSET, &offset);
            voice.time = offset;
        }
    }
    return true;
}

void OpenALOutput::Release(AudioVoice& voice) {
    if (voice.handle == 0) return;
    MakeCurrent();
    Unbind(voice);
    ALuint source = voice.handle;
    alDeleteSources(1, &source);
    voice.handle = 0;
}

void OpenALOutput::Collect() {
    MakeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.name);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ks
