/*
 * Builds and hands out process-wide sine, sawtooth and triangle tables. The band-limited ones have
 * four slots, one for each shape and precision, and the first request allocates the memory and
 * starts the fill, on its own thread or on a detached worker. Filling tries the cache file first
 * and otherwise sums harmonics from the sine table, then writes the file. Each slot's mutex guards
 * its pointer and building flag, but not the samples, so callers that need finished data must ask
 * synchronously or wait.
 */
#include "asm/WaveTable.h"

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <thread>

#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/RunMode.h"

std::atomic<bool> NoWaveTableFiles{false};

namespace {

using namespace WaveTable;

template <typename T>
const T* BuildSineTable() {
    // Deliberately never freed: generated code may hold the address until the process ends.
    auto* table = static_cast<T*>(std::malloc(sizeof(T) * kSineLength));
    if (!table) return nullptr;
    for (int i = 0; i < kSineLength; ++i) {
        // One period is 65536 entries, so entry 16384 is sin(pi/2) = 1. The angle is computed in
        // double even for the float table.
        table[i] = static_cast<T>(std::sin(i * 2.0 * std::numbers::pi / 65536.0));
    }
    return table;
}

// A failed allocation is remembered too: the null stays for the rest of the process.
template <typename T>
const T* SineTable() {
    // The once-guard publishes the table only after it is filled.
    static const T* table = BuildSineTable<T>();
    return table;
}

// False when the sine table could not be had: the table is then silent and not worth caching.
template <typename T>
bool ComputeBandLimitedTable(WaveTableShape shape, T* table) {
    const T* sine = SineTable<T>();
    // Row 0 is silence and the starting sum for row 1. The rows after it are written completely,
    // so whatever a broken-off cache read left behind is overwritten.
    std::memset(table, 0, sizeof(T) * kRowLength);
    if (!sine) {
        std::memset(table, 0, sizeof(T) * kBandLimitedElements);
        return false;
    }
    const bool triangle = shape == WaveTableShape::Triangle;
    T peak = 0;
    for (int h = 1; h < kRows; h += triangle ? 2 : 1) {
        T coefficient;
        if (triangle) {
            coefficient = T(1) / (static_cast<T>(h) * static_cast<T>(h));
            // Odd harmonics get alternating signs: 1, -1/9, 1/25, -1/49. The sawtooth uses 1, 1/2,
            // 1/3 and so on.
            if (h % 4 == 3) coefficient = -coefficient;
        } else {
            coefficient = T(1) / static_cast<T>(h);
        }
        const T* previous = table + static_cast<std::size_t>(h - 1) * kRowLength;
        T* row = table + static_cast<std::size_t>(h) * kRowLength;
        for (int t = 0; t < kRowLength; ++t) {
            // Row h is the row before it plus harmonic h. A row of 2048 samples spans one sine
            // period of 65536, hence the step of 32; the mask wraps higher harmonics. The largest
            // product, 32 * 1023 * 2047, still fits an int.
            T value = previous[t] + coefficient * sine[(32 * h * t) & 65535];
            row[t] = value;
            peak = std::max(peak, std::abs(value));
        }
        // The triangle skips even harmonics, so each odd row is copied to the even row after it,
        // where the next step looks for its predecessor. Row 1023 is the last and has no row to
        // copy into.
        if (triangle && h < kRows - 1) std::memcpy(row + kRowLength, row, sizeof(T) * kRowLength);
    }
    // One factor for the whole table brings its largest sample to 1 and keeps the rows' relative
    // levels. It must wait until all rows exist, since each is summed from the unscaled one
    // before.
    const T scale = T(1) / peak;
    for (std::size_t i = kRowLength; i < kBandLimitedElements; ++i) table[i] *= scale;
    return true;
}

// True only when the file held the whole table.
bool ReadCacheFile(const CString& path, void* table, std::size_t bytes) {
    std::string native = qm::ToNativePath(path);
    struct stat info {};
    // A file that is too short is turned down before the table is touched. A longer one passes,
    // and only its first bytes are read.
    if (::stat(native.c_str(), &info) != 0 || static_cast<std::size_t>(info.st_size) < bytes) return false;
    std::FILE* file = std::fopen(native.c_str(), "rb");
    if (!file) return false;
    const bool complete = std::fread(table, 1, bytes, file) == bytes;
    std::fclose(file);
    return complete;
}

void WriteCacheFile(const CString& path, const void* table, std::size_t bytes) {
    CreateFolderPath(GetFolderPart(path));
    qm::AtomicFileWriter writer(qm::ToNativePath(path));
    // A folder we cannot write to just means no cache: the computed table is used.
    if (writer.IsOpen() && writer.Write(table, bytes)) writer.Commit();
}

struct BandLimitedSlot {
    BandLimitedSlot(WaveTableShape s, bool d) : shape(s), isDouble(d) {}
    WaveTableShape shape;
    bool isDouble;
    std::mutex mutex;
    std::condition_variable filled;
    void* table = nullptr;
    bool building = false;
};

// Deliberately never destroyed: a worker may still be filling a table while the process exits.
std::array<BandLimitedSlot, 4>& Slots() {
    // The order must match the index computed in SlotOf: sawtooth before triangle, float before
    // double within each.
    static auto* slots = new std::array<BandLimitedSlot, 4>{
        BandLimitedSlot{WaveTableShape::Sawtooth, false}, BandLimitedSlot{WaveTableShape::Sawtooth, true},
        BandLimitedSlot{WaveTableShape::Triangle, false}, BandLimitedSlot{WaveTableShape::Triangle, true}};
    return *slots;
}

BandLimitedSlot& SlotOf(WaveTableShape shape, bool isDouble) {
    return Slots()[(shape == WaveTableShape::Triangle ? 2 : 0) + (isDouble ? 1 : 0)];
}

std::size_t TableBytes(bool isDouble) { return kBandLimitedElements * (isDouble ? sizeof(double) : sizeof(float)); }

// The lock covers only fetching the pointer, so other callers can get the address during the long
// fill. A slot without a table is left alone, and the result is still 0.
int BuildSlot(BandLimitedSlot& slot, const CString& path) {
    void* table = nullptr;
    {
        std::lock_guard lock(slot.mutex);
        table = slot.table;
    }
    if (table) FillBandLimitedTable(slot.shape, slot.isDouble, path, table, !NoWaveTableFiles.load());
    return 0;
}

void FinishBuilding(BandLimitedSlot& slot) {
    {
        // Changing the flag under the mutex ensures that a waiter cannot test it, miss the
        // notification and then sleep on.
        std::lock_guard lock(slot.mutex);
        slot.building = false;
    }
    slot.filled.notify_all();
}

void* GetBandLimitedTable(WaveTableShape shape, bool isDouble, bool synchronous) {
    BandLimitedSlot& slot = SlotOf(shape, isDouble);
    std::unique_lock lock(slot.mutex);
    if (slot.table) {
        // Someone else may still be filling the table; an asynchronous caller takes the address
        // regardless.
        if (synchronous) slot.filled.wait(lock, [&] { return !slot.building; });
        return slot.table;
    }
    // Zeroed, so code reading before the worker is done never sees memory that was never written.
    void* table = std::calloc(TableBytes(isDouble), 1);
    // The slot stays empty here, so a later request tries the allocation again.
    if (!table) return nullptr;
    slot.table = table;
    // Pointer and flag are set under the same lock, so exactly one caller starts the build and
    // later ones see it as running.
    slot.building = true;
    lock.unlock();
    CString path = GetWaveTableCacheFilePath(shape, isDouble);
    if (synchronous) {
        BuildSlot(slot, path);
        FinishBuilding(slot);
    } else {
        // Both sine tables first, so no worker and reader race for one.
        SineTable<float>();
        SineTable<double>();
        // The path is copied because this call returns before the worker ends; the slot can be
        // held by reference because slots are never destroyed.
        std::thread([&slot, path] {
            BuildSlot(slot, path);
            FinishBuilding(slot);
        }).detach();
    }
    return table;
}

}  // namespace

const float* GetSineTable() { return SineTable<float>(); }
const double* GetSineTableDouble() { return SineTable<double>(); }

float* GetSawtoothTable(bool synchronous) {
    return static_cast<float*>(GetBandLimitedTable(WaveTableShape::Sawtooth, false, synchronous));
}
double* GetSawtoothTableDouble(bool synchronous) {
    return static_cast<double*>(GetBandLimitedTable(WaveTableShape::Sawtooth, true, synchronous));
}
float* GetTriangleTable(bool synchronous) {
    return static_cast<float*>(GetBandLimitedTable(WaveTableShape::Triangle, false, synchronous));
}
double* GetTriangleTableDouble(bool synchronous) {
    return static_cast<double*>(GetBandLimitedTable(WaveTableShape::Triangle, true, synchronous));
}

void WaitForWaveTables() {
    for (BandLimitedSlot& slot : Slots()) {
        std::unique_lock lock(slot.mutex);
        // A slot that was never requested has its flag clear and passes at once.
        slot.filled.wait(lock, [&] { return !slot.building; });
    }
}

// These four fill only a table that an earlier request has allocated, and they leave the building
// flag alone, so nobody waits for them.
int BuildSawtoothTable(const CString& path) { return BuildSlot(SlotOf(WaveTableShape::Sawtooth, false), path); }
int BuildSawtoothTableDouble(const CString& path) { return BuildSlot(SlotOf(WaveTableShape::Sawtooth, true), path); }
int BuildTriangleTable(const CString& path) { return BuildSlot(SlotOf(WaveTableShape::Triangle, false), path); }
int BuildTriangleTableDouble(const CString& path) { return BuildSlot(SlotOf(WaveTableShape::Triangle, true), path); }

void* GetWaveTableAddress(std::string_view name) {
    const bool synchronous = !IsEditingEnvironment();
    auto sine = [](const auto* table, std::size_t offset) -> void* {
        // Null is tested before the offset is added; otherwise a missing table would yield a
        // non-null address for the cosine.
        return table ? const_cast<void*>(static_cast<const void*>(table + offset)) : nullptr;
    };
    if (name == "sine") return sine(GetSineTable(), 0);
    if (name == "dsine") return sine(GetSineTableDouble(), 0);
    // The cosine is the sine a quarter period ahead. The second period in the table leaves room
    // for this: offset 16384 plus index 65535 is 81919, below 131072.
    if (name == "cosine") return sine(GetSineTable(), kSineQuarter);
    if (name == "dcosine") return sine(GetSineTableDouble(), kSineQuarter);
    if (name == "sawtooth") return GetSawtoothTable(synchronous);
    if (name == "dsawtooth") return GetSawtoothTableDouble(synchronous);
    if (name == "triangle") return GetTriangleTable(synchronous);
    if (name == "dtriangle") return GetTriangleTableDouble(synchronous);
    return nullptr;
}

const char* GetOldWaveTableName(std::uint8_t code) {
    switch (code) {
        case 1:
            return "sine";
        case 2:
            return "sawtooth";
        case 3:
            return "triangle";
        default:
            return "";
    }
}

CString GetWaveTableCacheFilePath(WaveTableShape shape, bool isDouble) {
    CString path = GetAppDataFolderOrAppFolder();
    // Dimensions and element type are part of the name, so a table of another layout uses another
    // file.
    path.AppendFormat("\\qm_%dx%d", kRows, kRowLength);
    path += isDouble ? "_d" : "_f";
    path += shape == WaveTableShape::Sawtooth ? "_saw.dat" : "_tri.dat";
    return path;
}

WaveTableSource FillBandLimitedTable(WaveTableShape shape, bool isDouble, const CString& path, void* table,
                                     bool useCacheFiles) {
    const std::size_t bytes = TableBytes(isDouble);
    if (useCacheFiles && ReadCacheFile(path, table, bytes)) return WaveTableSource::ReadFromCache;
    const bool computed = isDouble ? ComputeBandLimitedTable(shape, static_cast<double*>(table))
                                   : ComputeBandLimitedTable(shape, static_cast<float*>(table));
    // A table left silent for want of the sine table is not written, or later runs would load the
    // silence from the cache.
    if (useCacheFiles && computed) WriteCacheFile(path, table, bytes);
    return WaveTableSource::Computed;
}
