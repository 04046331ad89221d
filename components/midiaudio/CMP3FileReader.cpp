/*
 * Decodes an MPEG audio file to float values through libmpg123's feed interface. The file is read
 * in blocks and pushed into the decoder, which gives back one frame of 16-bit values at a time;
 * Read scales these to floats and ReadAll gathers Read's output into one buffer. Open already
 * decodes the first frame to learn the format and leaves it pending, so the first Read begins with
 * it. The pending frame lies in the decoder's memory and lasts only until the next decode.
 */
#include "components/midiaudio/CMP3FileReader.h"

#include <mpg123.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "asm/MemData.h"
#include "platform/Paths.h"

namespace AudioFile {
namespace {

constexpr std::size_t kInputBytes = 32768;
constexpr std::size_t kReadAllBlock = 262144;
constexpr std::size_t kReadAllBlockListStart = 1024;

// Older libraries need one process-wide initialisation before the first handle.
void InitialiseLibrary() {
    // Readers may be opened on several threads; call_once lets one of them initialise while the
    // others wait.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

void CMP3FileReader::HandleDelete::operator()(mpg123_handle_struct* handle) const { mpg123_delete(handle); }

CMP3FileReader::CMP3FileReader() : CMP3FileReader(AllocateSampleBuffer) {}
CMP3FileReader::CMP3FileReader(SampleAllocator allocate) : m_allocate(allocate) {}
CMP3FileReader::~CMP3FileReader() { Close(); }

// May be called in any state and more than once; Open relies on this to reset the reader and to
// back out of a failure.
void CMP3FileReader::Close() {
    m_decoder.reset();
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_input.clear();
    // Clearing alone would keep the input block's memory allocated.
    m_input.shrink_to_fit();
    m_firstChannels = 0;
    m_firstRate = 0;
    // Pointed into the decoder, which is gone by now.
    m_frame = nullptr;
    m_frameValues = 0;
    m_framePosition = 0;
}

bool CMP3FileReader::Open(const CString& path) {
    Close();
    const std::string native = qm::ToNativePath(path);
    if (native.empty()) return false;
    m_file = std::fopen(native.c_str(), "rbe");
    if (!m_file) return false;
    // Only regular files: a device or a pipe could feed the decoder for ever.
    struct stat st;
    if (::fstat(::fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    InitialiseLibrary();
    int error = MPG123_OK;
    m_decoder.reset(mpg123_new(nullptr, &error));
    bool ready = m_decoder != nullptr;
    if (ready) {
        mpg123_handle* decoder = m_decoder.get();
        mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Without gapless handling the encoder's delay and padding stay in the output as ordinary
        // samples.
        mpg123_param(decoder, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
        // Junk of any length before the first frame is skipped, as a tag is.
        mpg123_param(decoder, MPG123_RESYNC_LIMIT, -1, 0.0);
        // All output formats are switched off and only signed 16-bit is allowed again, at every
        // rate the library supports. DecodeNextFrame casts the decoded bytes to 16-bit values and
        // depends on this.
        mpg123_format_none(decoder);
        const long* rates = nullptr;
        std::size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (std::size_t i = 0; i < rateCount; ++i)
            mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        ready = mpg123_open_feed(decoder) == MPG123_OK;
    }
    m_input.resize(kInputBytes);
    // The first buffer decides: a file of 4 bytes or fewer holds no frame and fails.
    const std::size_t first = ready ? std::fread(m_input.data(), 1, kInputBytes, m_file) : 0;
    if (first <= 4 || mpg123_feed(m_decoder.get(), m_input.data(), first) != MPG123_OK) {
        Close();
        return false;
    }
    // Only the first input block is searched. If it yields no frame, Open still succeeds, with
    // channel count and rate left at 0.
    if (DecodeNextFrame(false)) {
        int channels = 0, encoding = 0;
        long rate = 0;
        if (mpg123_getformat(m_decoder.get(), &rate, &channels, &encoding) == MPG123_OK) {
            m_firstChannels = channels;
            m_firstRate = rate;
        }
    }
    return true;
}

// False at the end of the file, on a read error or when the decoder refuses the data; the caller
// treats all three as the end.
bool CMP3FileReader::Feed() {
    if (!m_file) return false;
    const std::size_t got = std::fread(m_input.data(), 1, m_input.size(), m_file);
    return got > 0 && mpg123_feed(m_decoder.get(), m_input.data(), got) == MPG123_OK;
}

bool CMP3FileReader::DecodeNextFrame(bool mayFeed) {
    m_frame = nullptr;
    m_frameValues = 0;
    m_framePosition = 0;
    if (!m_decoder) return false;
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(m_decoder.get(), &frameNumber, &audio, &bytes);
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            // A result without even one value, such as a bare format change, is passed over and
            // the next frame is tried.
            if (bytes < sizeof(std::int16_t)) continue;
            m_frame = reinterpret_cast<const std::int16_t*>(audio);
            m_frameValues = bytes / sizeof(std::int16_t);
            return true;
        }
        // When the decoder runs dry it is given another block, unless the caller forbids it. Any
        // other result, the end or an error, stops decoding.
        if (result == MPG123_NEED_MORE && mayFeed && Feed()) continue;
        return false;
    }
}

// Counts single values, not frames, and carries on across frame borders. Fewer than asked means
// the stream has ended.
unsigned CMP3FileReader::Read(float* buffer, unsigned count) {
    if (!IsOpen() || !buffer) return 0;
    unsigned delivered = 0;
    while (delivered < count) {
        if (m_framePosition >= m_frameValues && !DecodeNextFrame(true)) break;
        // Maps 16-bit values to -1.0 up to just below 1.0: -32768 gives -1.0 and 16384 gives 0.5.
        buffer[delivered++] = static_cast<float>(m_frame[m_framePosition++]) / 32768.0f;
    }
    return delivered;
}

// The length is not known beforehand, so blocks are collected until one comes back short and are
// then joined. On success the caller owns the buffer in out; on failure out is null and the result
// 0.
unsigned CMP3FileReader::ReadAll(float*& out, unsigned) {
    out = nullptr;
    if (!IsOpen()) return 0;
    try {
        std::vector<SampleBuffer> blocks;
        blocks.reserve(kReadAllBlockListStart);
        std::size_t total = 0;
        unsigned got = kReadAllBlock;
        // The second test keeps the total within what the unsigned result can hold.
        while (got == kReadAllBlock && total + kReadAllBlock <= 0xFFFFFFFFu) {
            SampleBuffer block(m_allocate(kReadAllBlock));
            if (!block) return 0;
            got = Read(block.get(), static_cast<unsigned>(kReadAllBlock));
            if (got == 0) break;
            blocks.push_back(std::move(block));
            total += got;
        }
        if (total == 0) return 0;
        SampleBuffer joined(m_allocate(total));
        if (!joined) return 0;
        std::size_t at = 0;
        for (const SampleBuffer& block : blocks) {
            // The last block may be partly filled: 600000 values arrive as 262144, 262144 and
            // 75712, and only 75712 are copied from the third.
            const std::size_t values = std::min(kReadAllBlock, total - at);
            std::memcpy(joined.get() + at, block.get(), values * sizeof(float));
            at += values;
        }
        out = joined.release();
        return static_cast<unsigned>(total);
    } catch (const std::bad_alloc&) {
        // The block list could not grow.
        return 0;
    }
}

}  // namespace AudioFile
