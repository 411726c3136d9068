// A bounds-checked RIFF walk: every size in the file is checked against what was really read.
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace ks {
namespace {

// Turns WAV bytes into an AudioClip and back. Read loads the whole file, walks its chunks until it
// meets the sample data, then checks the format fields gathered on the way and decodes 16-bit
// integers or 32-bit floats; its rejections are runtime_errors that start with the path. Write
// builds the complete file in memory as 16-bit PCM before opening the target. The small helpers
// fix the byte order as little-endian whatever the machine uses.
std::uint32_t U32(const std::uint8_t* p) {
    // The top byte is made unsigned before the shift; as an int, a value of 0x80 or more would be
    // shifted into the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::shared_ptr<AudioClip> WavFile::Read(const std::filesystem::path& path) {
    auto fail = [&](const std::string& why) { return std::runtime_error(path.string() + ": " + why); };
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fail("cannot be opened");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // The size test comes first because the comparisons read up to byte 11.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file");

    std::uint16_t tag = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        const std::size_t available = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 24 of the chunk: its 8-byte header plus these 16.
            if (size < 16 || size > available) throw fail("damaged format chunk");
            tag = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            if (tag == 0xFFFE) {  // extensible: the real format is the first two bytes of the sub-format
                if (size < 40) throw fail("damaged extensible format chunk");
                tag = U16(chunk + 8 + 24);
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            // A recording cut short (the writer was not closed) claims more than it holds.
            dataSize = std::min(size, available);
            // The format chunk has to come before the data; if it has not, channels is still 0 and
            // the file is refused below.
            break;
        }
        if (size > available) break;
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!data) throw fail("no sample data");
    if (channels != 1 && channels != 2) throw fail("only mono and stereo are read");
    if (rate == 0 || rate > 384000) throw fail("implausible sample rate");
    const std::string name = path.stem().string();
    if (tag == 1 && bits == 16) {
        // Drops a partial last frame: 11 bytes of stereo hold 5 whole samples, which make 2
        // frames, so 4 samples are kept.
        std::vector<std::int16_t> s(dataSize / 2 / channels * channels);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(U16(data + 2 * i));
        return AudioClip::FromInt16(name, channels, static_cast<int>(rate), std::move(s));
    }
    if (tag == 3 && bits == 32) {
        std::vector<float> s(dataSize / 4 / channels * channels);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const std::uint32_t u = U32(data + 4 * i);
            std::memcpy(&s[i], &u, sizeof u);
        }
        return AudioClip::FromFloat(name, channels, static_cast<int>(rate), std::move(s));
    }
    throw fail("only 16-bit PCM and 32-bit float samples are read");
}

void WavFile::Write(const AudioClip& clip, const std::filesystem::path& path) {
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto dataSize = static_cast<std::uint32_t>(clip.frames() * channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 36 header bytes plus the data. 1000 stereo frames give 4000
    // bytes of data, 4036 here and a file of 4044.
    Put32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, static_cast<std::uint32_t>(clip.frequency()));
    Put32(out, static_cast<std::uint32_t>(clip.frequency()) * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataSize);
    for (std::size_t f = 0; f < clip.frames(); ++f)
        for (int c = 0; c < channels; ++c) {
            const float v = std::clamp(clip.Sample(f, c), -1.0f, 1.0f);
            // Scaling by 32767 keeps both ends in range, with -1 becoming -32767; the cast drops
            // the fraction, so 0.5 gives 16383.
            Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767.0f)));
        }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers it.
    if (!file) throw std::runtime_error(path.string() + ": could not be written");
}

}  // namespace ks
