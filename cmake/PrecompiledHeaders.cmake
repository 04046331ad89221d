# Nine tenths of what a source hands the compiler is the standard library: these headers are
# compiled once per target instead of once per source. The header is forced in before anything
# else, so it holds standard and GoogleTest headers alone, which no macro of ours may change.
set(QM_PRECOMPILED_STANDARD_HEADERS
    <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <limits> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view>
    <utility> <vector>)

# g++ 12 forgets the diagnostic pragmas of a precompiled header, so the warnings the standard
# headers switch off around their inlined string copies come back as false ones; with a
# precompiled header they are off for the whole source. These three are also the ones that g++ 12
# reports falsely at -O2; the fuzz build's clang keeps its own bounds warnings, and its sanitizers
# catch the faults they look for.
function(quillmere_precompile_standard_headers target)
  target_precompile_headers(${target} PRIVATE ${QM_PRECOMPILED_STANDARD_HEADERS} ${ARGN})
  target_compile_options(${target} PRIVATE
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
endfunction()

# The engine's layers use it too: it takes a third off their compile time.
option(QM_PRECOMPILE_ENGINE "Compile the engine's layers with the precompiled standard headers" ON)
