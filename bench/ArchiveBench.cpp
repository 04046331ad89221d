// Archive throughput on 1 MB of mixed fields and strings, against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/mfc/CArchive.h"

namespace {

const CString kLabel("a component label");

void WriteMixed(CArchive& ar) {
    // 1 MB: records of 4 fields and one label, the shape of a schematic body.
    for (int i = 0; i < 1 << 20; i += 4 + 2 + 4 + 8 + 18) {
        // One record takes 36 bytes, the label's 17 characters plus a length byte making its 18.
        // The last i below 1,048,576 is 1,048,572, so 29,128 records or 1,048,608 bytes are
        // written. The WORD cast keeps only the low 16 bits of i. Both read loops must extract the
        // same types in the same order, as the fields carry no type marks.
        ar << static_cast<DWORD>(i) << static_cast<WORD>(i) << 0.5f << 1.25 << kLabel;
    }
}

void BM_ArchiveWriteMixed1MB(benchmark::State& state) {
    for (auto _ : state) {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store);
        WriteMixed(ar);
        // Closing flushes what the archive still buffers, so the length read next covers every
        // record.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    // Counts the nominal 1 MB, 32 bytes less than is written, so the rate compares directly with
    // the memcpy baseline.
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ArchiveWriteMixed1MB);

void BM_ArchiveReadMixed1MB(benchmark::State& state) {
    CMemFile source(1 << 20);
    {
        CArchive ar(&source, CArchive::store);
        WriteMixed(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(source.GetData(), source.GetData() + source.GetLength());
    for (auto _ : state) {
        // A new file over the same bytes starts each pass at the first record.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        DWORD d;
        WORD w;
        float f;
        double g;
        // Declared outside the record loop, so one string receives every label of a pass.
        CString s;
        // The bytes hold whole records only, so the remainder reaches exactly zero after the last
        // one.
        while (ar.GetRemaining() > 0) {
            ar >> d >> w >> f >> g >> s;
            benchmark::DoNotOptimize(s.GetLength());
        }
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ArchiveReadMixed1MB);

// The same with a new CString for every label, as loading a component's record does: one
// allocation per record.
void BM_ArchiveReadMixed1MBFreshStrings(benchmark::State& state) {
    CMemFile source(1 << 20);
    {
        CArchive ar(&source, CArchive::store);
        WriteMixed(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(source.GetData(), source.GetData() + source.GetLength());
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        DWORD d;
        WORD w;
        float f;
        double g;
        while (ar.GetRemaining() > 0) {
            CString s;
            ar >> d >> w >> f >> g >> s;
            benchmark::DoNotOptimize(s.GetLength());
        }
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_ArchiveReadMixed1MBFreshStrings);

void BM_MemcpyBaseline1MB(benchmark::State& state) {
    // Both buffers are filled here, which keeps the first touch of their pages out of the timed
    // loop.
    std::vector<char> from(1 << 20, 'x'), to(1 << 20);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_MemcpyBaseline1MB);

}  // namespace
