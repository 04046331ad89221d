/*
 * Chooses an audio reader by letting each kind try to open the path, so the file name's extension
 * plays no part here. The reader handed back is already open.
 */
#include "components/midiaudio/CAbstractAudioFileReader.h"

#include "components/midiaudio/CMP3FileReader.h"
#include "components/midiaudio/CWaveFileReader.h"

std::unique_ptr<AudioFile::CAbstractAudioFileReader> CreateAudioFileReader(const CString& path) {
    auto wave = std::make_unique<AudioFile::CWaveFileReader>();
    if (wave->Open(path)) return wave;
    auto mpeg = std::make_unique<AudioFile::CMP3FileReader>();
    if (mpeg->Open(path)) return mpeg;
    return nullptr;
}
