// Reads arbitrary bytes as an audio file, with the WAV reader, the MPEG audio reader and the loop
// lookup of sample sets. What the WAV reader delivers never comes from beyond the file: at most
// one value per byte, and nothing more once it is read.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "asm/MemData.h"
#include "components/midiaudio/CInstSFZ.h"
#include "components/midiaudio/CMP3FileReader.h"
#include "components/midiaudio/CWaveFileReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Inside the run's scratch folder, so the file goes with it.
const std::string& InputPath() {
    static const std::string path = qm::fuzz::Scratch().Path() + "/input";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using qm::fuzz::Require;
    qm::fuzz::PrepareEngine();
    const std::string& path = InputPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    const CString systemPath(path.c_str());

    AudioFile::CWaveFileReader wave;
    if (wave.Open(systemPath)) {
        float* values = nullptr;
        const unsigned count = wave.ReadAll(values, 0xFFFFFFFFu);
        SampleBuffer owned(values);
        Require(count <= size);
        Require((count == 0) == (values == nullptr));
        float more[4];
        Require(wave.Read(more, 4) == 0);
    }

    AudioFile::CMP3FileReader mpeg;
    if (mpeg.Open(systemPath)) {
        Require(size > 4);
        float* values = nullptr;
        const unsigned count = mpeg.ReadAll(values, 0);
        SampleBuffer owned(values);
        Require((count == 0) == (values == nullptr));
        Require(mpeg.GetNumChannels() > 0 && mpeg.GetSampleRate() > 0);
    }

    std::int32_t start = 0, end = 0;
    ReadSampleLoop(systemPath, start, end);
    return 0;
}
