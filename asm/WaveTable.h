#pragma once
// The process-wide sampled waveforms that generated code reads through the symbols "sine",
// "dsine", "cosine", "dcosine", "sawtooth", "dsawtooth", "triangle" and "dtriangle". Each table
// is built on first use and lives until the process ends. The band-limited tables are kept in
// cache files in the per-user data folder unless NoWaveTableFiles is set.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mfc/CString.h"

namespace WaveTable {
constexpr int kSineLength = 131072;  // two periods of 65536
constexpr int kSineQuarter = 16384;
constexpr int kRows = 1024;
constexpr int kRowLength = 2048;
constexpr std::size_t kBandLimitedElements = static_cast<std::size_t>(kRows) * kRowLength;
}  // namespace WaveTable

enum class WaveTableShape { Sawtooth, Triangle };
enum class WaveTableSource { Computed, ReadFromCache };

// Set once by the plug-in header reader, before any code is assembled.
extern std::atomic<bool> NoWaveTableFiles;

// The table address for one of the eight names (case-sensitive); null for any other name. The
// band-limited tables are built synchronously outside the editing run mode; in run mode 0 the
// address comes back at once while a worker fills the table (which reads as zeros until then).
void* GetWaveTableAddress(std::string_view name);

const float* GetSineTable();
const double* GetSineTableDouble();
// Null only when the table cannot be allocated. A synchronous request waits for a table that
// another thread is still building.
float* GetSawtoothTable(bool synchronous);
double* GetSawtoothTableDouble(bool synchronous);
float* GetTriangleTable(bool synchronous);
double* GetTriangleTableDouble(bool synchronous);
// Blocks until every band-limited table whose build has started is filled.
void WaitForWaveTables();

// Fill the process table from the cache file at the path, or by computing it; return 0.
int BuildSawtoothTable(const CString& path);
int BuildSawtoothTableDouble(const CString& path);
int BuildTriangleTable(const CString& path);
int BuildTriangleTableDouble(const CString& path);

// Table names of old unit records: 1 "sine", 2 "sawtooth", 3 "triangle", "" otherwise.
const char* GetOldWaveTableName(std::uint8_t code);

// Where a band-limited table's cache file lives, e.g. ...\qm_1024x2048_f_saw.dat.
CString GetWaveTableCacheFilePath(WaveTableShape shape, bool isDouble);
// Fills a table of kBandLimitedElements floats or doubles. With useCacheFiles a complete cache
// file is read; a missing, unreadable or short one is replaced by the computed table, written
// to a temporary name and renamed. Without it no file is touched.
WaveTableSource FillBandLimitedTable(WaveTableShape shape, bool isDouble, const CString& path, void* table,
                                     bool useCacheFiles);
