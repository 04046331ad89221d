#pragma once
// The fixed pieces of code the stream linker puts around and between compiled units: prologue (0),
// epilogue (1), poly-voice sample position (2), probe capture (3), and the conversions of stream
// values: load 10 + 3 x source kind + target kind, merge 20 + ..., store 30 + kind. Every other
// kind has no snippet. Units without cloning belong to the cache: copy from them, never change them.
#include <cstdint>
#include <memory>
#include <string>

#include "asm/CompiledCodeUnit.h"
#include "core/ConnectorTypeIds.h"

// Data-area fields the snippets use.
constexpr std::int32_t kDataVoiceSamplePosition = 0x1030;
constexpr std::int32_t kDataSavedXmm6 = 0x1070;
constexpr std::int32_t kDataSavedXmm7 = 0x1080;
constexpr std::int32_t kDataProbeOffset = 0x10F0;
constexpr std::int32_t kDataProbeIsDouble = 0x10F4;
constexpr std::int32_t kDataProbeIndex = 0x10F8;
constexpr std::int32_t kDataProbeMinimum = 0x1100;
constexpr std::int32_t kDataProbeMaximum = 0x1120;
constexpr std::int32_t kDataProbeRing = 0x1140;

// Empty for a kind without a snippet.
std::string GetGlueSnippetText(std::int32_t kind);

// Null when the key is absent.
CompiledCodeUnit* FindCachedCode(const std::string& key);
std::unique_ptr<CompiledCodeUnit> CloneCachedCode(const std::string& key);
// Assembles for target mode 2; the cache owns the unit.
CompiledCodeUnit* AssembleAndCache(const std::string& key, const std::string& text);
int AssembleCachedAndCopy(const std::string& text, void* destination, int stage);

// The cached unit, assembled on first use; null for a kind without a snippet (nothing is cached).
CompiledCodeUnit* GetGlueSnippet(std::int32_t kind);
// A clone the caller owns.
std::unique_ptr<CompiledCodeUnit> CloneGlueSnippet(std::int32_t kind);
// Byte count copied; 0 for a kind without a snippet.
int CopyGlueSnippet(std::int32_t kind, void* destination, int stage);

// Clones bound to "io" (and "tmp" when the value kinds differ). Throw std::runtime_error with
// "Unexpected stream type difference" when the kinds differ and tmpOffset is negative.
std::unique_ptr<CompiledCodeUnit> GetConversionLoadCode(ConnectorTypeId source, ConnectorTypeId target,
                                                        std::int32_t ioOffset, std::int32_t tmpOffset);
std::unique_ptr<CompiledCodeUnit> GetConversionMergeCode(ConnectorTypeId source, ConnectorTypeId target,
                                                         std::int32_t ioOffset, std::int32_t tmpOffset);
std::unique_ptr<CompiledCodeUnit> GetConversionStoreCode(ConnectorTypeId type, std::int32_t ioOffset);
