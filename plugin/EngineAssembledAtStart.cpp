// Compiled into every program that makes engines (tests, tools, benchmarks, fuzz targets): the
// engine is assembled before main runs. The plug-in library calls AssembleEngine at its entry.
#include "plugin/EngineAssembly.h"

namespace {

[[maybe_unused]] const bool kAssembled = (AssembleEngine(), true);

}  // namespace
