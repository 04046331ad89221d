# Nine tenths of what a source hands the compiler is the standard library: these headers are
# compiled once per target instead of once per source. The header is forced in before anything
# else, so it holds standard and GoogleTest headers alone, which no macro of ours may change.
set(QM_PRECOMPILED_STANDARD_HEADERS
    <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <limits> <map> <memory> <mutex> <optional> <set> <span> <string> <string_view>
    <utility> <vector>)

# g++ 12 forgets the diagnostic pragmas of a precompiled header, so the warnings the standard
# headers switch off around their inlined string copies come back as false ones; with a
# precompiled header they are off for the whole source. The engine's own -O2 build therefore
# compiles without one and keeps these warnings.
function(quillmere_precompile_standard_headers target)
  target_precompile_headers(${target} PRIVATE ${QM_PRECOMPILED_STANDARD_HEADERS} ${ARGN})
  target_compile_options(${target} PRIVATE
                         $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
endfunction()

# The engine's layers use it in the sanitizer builds, which compile them at -O1.
option(QM_PRECOMPILE_ENGINE "Compile the engine's layers with the precompiled standard headers" OFF)
