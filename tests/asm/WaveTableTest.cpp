/*
 * Tests the precomputed sine, cosine, sawtooth and triangle tables and the cache files of the
 * band-limited ones. Table and the sine getters give the tables shared by the process, whose
 * values, layout and names are checked directly. FillBandLimitedTable fills a caller's buffer and
 * reports whether it computed the elements or read them from a file. The cache tests plant marker
 * values or damaged files in a temporary folder to tell the two apart, and use child processes to
 * show that one run can use what another wrote.
 */
#include "asm/WaveTable.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using qm::test::RunInChildProcess;
using qm::test::TempFolder;
using WaveTable::kBandLimitedElements;
using WaveTable::kRowLength;

// The process tables of the test program never touch the user's real cache files.
template <typename T>
const T* Table(const char* name) {
    // The flag must be set before the table is requested, or the build could use cache files.
    // Waiting again after the request makes sure the elements are complete before a test reads
    // them.
    NoWaveTableFiles = true;
    WaitForWaveTables();
    const T* table = static_cast<const T*>(GetWaveTableAddress(name));
    WaitForWaveTables();
    return table;
}

template <typename T>
const T* Row(const T* table, int r) {
    // Row r starts r * kRowLength elements in; widening r first keeps the product from being
    // computed in int.
    return table + static_cast<std::size_t>(r) * kRowLength;
}

TEST(WaveTable, SineAndCosineKeyElements) {
    const float* sine = GetSineTable();
    const double* dsine = GetSineTableDouble();
    // One period has 65536 elements, so the quarter is at 16384 and the three-quarter point at
    // 49152. These are compared exactly: the key elements must carry no rounding error.
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_EQ(sine[16384], 1.0f);
    EXPECT_EQ(sine[49152], -1.0f);
    EXPECT_EQ(dsine[16384], 1.0);
    EXPECT_EQ(dsine[49152], -1.0);
    EXPECT_EQ(sine[65536 + 16384], 1.0f);  // second period
    EXPECT_EQ(static_cast<const float*>(GetWaveTableAddress("cosine"))[0], 1.0f);
    EXPECT_EQ(static_cast<const double*>(GetWaveTableAddress("dcosine"))[0], 1.0);
    EXPECT_EQ(GetWaveTableAddress("sine"), sine);
    EXPECT_EQ(GetWaveTableAddress("dsine"), dsine);
    // The cosine is the sine table entered a quarter period late, not a table of its own: 16384
    // elements are 65536 bytes as floats and 131072 as doubles. The second period leaves room to
    // read a full cosine period from there.
    EXPECT_EQ(static_cast<const char*>(GetWaveTableAddress("cosine")) - reinterpret_cast<const char*>(sine), 65536);
    EXPECT_EQ(static_cast<const char*>(GetWaveTableAddress("dcosine")) - reinterpret_cast<const char*>(dsine), 131072);
    EXPECT_EQ(WaveTable::kSineLength * sizeof(float), 524288u);
    EXPECT_EQ(WaveTable::kSineLength * sizeof(double), 1048576u);
}

TEST(WaveTable, NamesAreCaseSensitiveAndOldCodesMapToNames) {
    // Names must match exactly, down to case and trailing blanks; anything else yields null.
    for (const char* name : {"Sine", "SINE", "saw", "dtriangle ", ""}) EXPECT_EQ(GetWaveTableAddress(name), nullptr) << name;
    EXPECT_STREQ(GetOldWaveTableName(1), "sine");
    EXPECT_STREQ(GetOldWaveTableName(2), "sawtooth");
    EXPECT_STREQ(GetOldWaveTableName(3), "triangle");
    EXPECT_STREQ(GetOldWaveTableName(0), "");
    EXPECT_STREQ(GetOldWaveTableName(4), "");
}

// Row r holds one period of 2048 elements built from harmonics up to r, so row 0 is silent. The
// peak is taken over the whole table, since a single scale applies and individual rows may stay
// below 1.
template <typename T>
void CheckBandLimitedShape(const T* saw, const T* tri, double tolerance) {
    T peakSaw = 0;
    T peakTri = 0;
    for (std::size_t i = 0; i < kBandLimitedElements; ++i) {
        peakSaw = std::max(peakSaw, std::abs(saw[i]));
        peakTri = std::max(peakTri, std::abs(tri[i]));
    }
    EXPECT_NEAR(peakSaw, 1.0, tolerance);
    EXPECT_NEAR(peakTri, 1.0, tolerance);
    for (int t = 0; t < kRowLength; ++t) {
        ASSERT_EQ(saw[t], 0) << t;
        ASSERT_EQ(tri[t], 0) << t;
        // A triangle has odd harmonics alone, so an even row adds nothing to the row before it: 2
        // repeats 1, and 4 repeats 3.
        ASSERT_EQ(Row(tri, 1)[t], Row(tri, 2)[t]) << t;
        ASSERT_EQ(Row(tri, 3)[t], Row(tri, 4)[t]) << t;
    }
    // Row 1 of the sawtooth is one period of the sine, scaled; the triangle's harmonic 3 enters
    // with a negative sign, so at the quarter period, where its sine is -1, it adds.
    const T scale = Row(saw, 1)[512];
    EXPECT_GT(scale, 0);
    EXPECT_NEAR(Row(saw, 1)[1536], -scale, tolerance);
    // Element 256 of 2048 is an eighth of a period, where the sine is sin(pi/4), about 0.707;
    // acos(-1) supplies pi.
    EXPECT_NEAR(Row(saw, 1)[256], scale * std::sin(std::acos(-1.0) / 4), tolerance);
    EXPECT_GT(Row(tri, 3)[512], Row(tri, 1)[512]);
    // Row 1023 is odd and adds a harmonic that row 1022 lacks, so the sum must still change at the
    // table's end.
    EXPECT_NE(Row(tri, 1023)[100], Row(tri, 1022)[100]);
}

TEST(WaveTable, BandLimitedTablesHaveTheirShapeAndPeakOne) {
    CheckBandLimitedShape(Table<float>("sawtooth"), Table<float>("triangle"), 1e-6);
    CheckBandLimitedShape(Table<double>("dsawtooth"), Table<double>("dtriangle"), 1e-12);
}

TEST(WaveTable, ProcessTablesMatchAFreshComputation) {
    std::vector<float> computed(kBandLimitedElements);
    FillBandLimitedTable(WaveTableShape::Triangle, false, "", computed.data(), false);
    const float* table = Table<float>("triangle");
    // Compared byte by byte, so the computation has to be repeatable to the last bit.
    EXPECT_EQ(std::memcmp(computed.data(), table, computed.size() * sizeof(float)), 0);
}

TEST(WaveTable, CacheFileNamesFollowShapeAndPrecision) {
    const std::pair<std::string, CString> cases[] = {
        {"qm_1024x2048_f_saw.dat", GetWaveTableCacheFilePath(WaveTableShape::Sawtooth, false)},
        {"qm_1024x2048_d_saw.dat", GetWaveTableCacheFilePath(WaveTableShape::Sawtooth, true)},
        {"qm_1024x2048_f_tri.dat", GetWaveTableCacheFilePath(WaveTableShape::Triangle, false)},
        {"qm_1024x2048_d_tri.dat", GetWaveTableCacheFilePath(WaveTableShape::Triangle, true)},
    };
    for (const auto& [name, path] : cases) {
        std::string native = qm::ToNativePath(path);
        EXPECT_EQ(std::filesystem::path(native).filename().string(), name);
    }
}

struct CacheFixture : ::testing::Test {
    TempFolder folder;
    // The folder "sub" does not exist at first. Tests that plant a file create it themselves;
    // otherwise FillBandLimitedTable has to make it when it writes.
    CString Path(const char* name) const { return qm::FromNativePath(folder.Path() + "/sub/" + name); }
    static std::uintmax_t SizeOf(const CString& path) {
        // With an error code the call does not throw, and a missing file counts as size 0.
        std::error_code error;
        auto size = std::filesystem::file_size(qm::ToNativePath(path), error);
        return error ? 0 : size;
    }
    void SetUp() override {
        // A child must not inherit a half-built table or a held once-guard.
        GetSineTable();
        GetSineTableDouble();
        WaitForWaveTables();
    }
};

TEST_F(CacheFixture, SecondProcessReadsTheCacheFileInsteadOfComputing) {
    CString path = Path("qm_1024x2048_d_tri.dat");
    int first = RunInChildProcess([&] {
        std::vector<double> table(kBandLimitedElements);
        return FillBandLimitedTable(WaveTableShape::Triangle, true, path, table.data(), true) == WaveTableSource::Computed ? 0 : 1;
    });
    ASSERT_EQ(first, 0);
    // 1024 rows * 2048 elements * 8 bytes = 16777216, so the file holds bare elements with no
    // header.
    ASSERT_EQ(SizeOf(path), 16777216u);
    // Only the final name is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() + "/sub"), {}), 1);
    int second = RunInChildProcess([&] {
        std::vector<double> table(kBandLimitedElements);
        std::vector<double> computed(kBandLimitedElements);
        FillBandLimitedTable(WaveTableShape::Triangle, true, "", computed.data(), false);
        // The exit code tells the failures apart: 1 means the file was not used, 2 that its
        // elements differ from a fresh computation.
        if (FillBandLimitedTable(WaveTableShape::Triangle, true, path, table.data(), true) != WaveTableSource::ReadFromCache) return 1;
        return table == computed ? 0 : 2;
    });
    EXPECT_EQ(second, 0);
}

TEST_F(CacheFixture, ReadsWhatTheFileHoldsAndWithFilesOffTouchesNoFile) {
    CString path = Path("qm_1024x2048_f_saw.dat");
    std::filesystem::create_directories(folder.Path() + "/sub");
    // A computed table starts with a row of zeros, so finding 0.25 everywhere proves that the
    // elements came from the file.
    std::vector<float> marker(kBandLimitedElements, 0.25f);
    {
        // The inner scope closes the stream, so the data is on its way to the file before it is
        // read back.
        std::ofstream out(qm::ToNativePath(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(marker.data()), static_cast<std::streamsize>(marker.size() * 4));
    }
    std::vector<float> table(kBandLimitedElements);
    EXPECT_EQ(FillBandLimitedTable(WaveTableShape::Sawtooth, false, path, table.data(), true), WaveTableSource::ReadFromCache);
    EXPECT_EQ(table, marker);
    // With files off the same buffer is computed afresh, and the marker must still be on disk
    // afterwards: the file is neither read nor rewritten.
    EXPECT_EQ(FillBandLimitedTable(WaveTableShape::Sawtooth, false, path, table.data(), false), WaveTableSource::Computed);
    EXPECT_EQ(table[0], 0.0f);
    std::vector<float> onDisk(kBandLimitedElements);
    std::ifstream in(qm::ToNativePath(path), std::ios::binary);
    in.read(reinterpret_cast<char*>(onDisk.data()), static_cast<std::streamsize>(onDisk.size() * 4));
    EXPECT_EQ(onDisk, marker);

    CString missing = Path("none/qm_1024x2048_f_tri.dat");
    FillBandLimitedTable(WaveTableShape::Triangle, false, missing, table.data(), false);
    EXPECT_FALSE(std::filesystem::exists(qm::ToNativePath(missing)));
}

TEST_F(CacheFixture, NoWaveTableFilesKeepsTheProcessBuilderAwayFromAnExistingFile) {
    CString path = Path("qm_1024x2048_f_saw.dat");
    std::filesystem::create_directories(folder.Path() + "/sub");
    std::vector<float> marker(kBandLimitedElements, 0.5f);
    {
        std::ofstream out(qm::ToNativePath(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(marker.data()), static_cast<std::streamsize>(marker.size() * 4));
    }
    // Table sets NoWaveTableFiles, so it has to run before BuildSawtoothTable is given the path of
    // a file that does exist.
    const float* table = Table<float>("sawtooth");
    EXPECT_EQ(BuildSawtoothTable(path), 0);
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_NE(Row(table, 1)[512], 0.5f);
    std::vector<float> onDisk(kBandLimitedElements);
    std::ifstream in(qm::ToNativePath(path), std::ios::binary);
    in.read(reinterpret_cast<char*>(onDisk.data()), static_cast<std::streamsize>(onDisk.size() * 4));
    EXPECT_EQ(onDisk, marker);
}

TEST_F(CacheFixture, ShortOrUnreadableCacheFileIsRecomputedAndRewritten) {
    CString path = Path("qm_1024x2048_f_tri.dat");
    std::filesystem::create_directories(folder.Path() + "/sub");
    { std::ofstream(qm::ToNativePath(path), std::ios::binary) << "short"; }
    // Filled with 7 so that a zero at element 0 shows the buffer really was written.
    std::vector<float> table(kBandLimitedElements, 7.0f);
    EXPECT_EQ(FillBandLimitedTable(WaveTableShape::Triangle, false, path, table.data(), true), WaveTableSource::Computed);
    EXPECT_EQ(table[0], 0.0f);
    // 1024 * 2048 * 4 bytes: the five-byte file has been replaced by a full one.
    EXPECT_EQ(SizeOf(path), 8388608u);

    if (::geteuid() != 0) {  // root reads any file
        ::chmod(qm::ToNativePath(path).c_str(), 0);
        // The file now has the right length, so the missing read permission is the one reason left
        // to compute.
        EXPECT_EQ(FillBandLimitedTable(WaveTableShape::Triangle, false, path, table.data(), true), WaveTableSource::Computed);
    }
    // A folder that cannot be created leaves the computed table in use.
    std::ofstream(folder.Path() + "/blocker") << "x";
    // The blocker is a regular file, so no folder can be made under that name and the cache cannot
    // be written.
    CString blocked = qm::FromNativePath(folder.Path() + "/blocker/qm_1024x2048_f_tri.dat");
    std::fill(table.begin(), table.end(), 7.0f);
    EXPECT_EQ(FillBandLimitedTable(WaveTableShape::Triangle, false, blocked, table.data(), true), WaveTableSource::Computed);
    EXPECT_EQ(table[0], 0.0f);
}

}  // namespace
