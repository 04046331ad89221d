#pragma once
// Units assembled once per process and kept until it ends: the glue snippets under their own texts
// and the built-in stream primitives under their class names. Keys compare as byte strings; entries
// are never removed, so a unit found stays valid. Its lock is a leaf: engines on several threads
// may look up and fill it at once.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "asm/CompiledCodeUnit.h"

class GlueSnippetCache {
public:
    // Null when the key is absent.
    CompiledCodeUnit* Find(std::string_view key) const;
    // Takes the unit; a unit already under the key is kept and returned instead.
    CompiledCodeUnit* Add(std::string_view key, std::unique_ptr<CompiledCodeUnit> unit);
    std::size_t GetCount() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<CompiledCodeUnit>, std::less<>> m_units;
};

// Created on first use, freed with the process.
GlueSnippetCache& GetGlueSnippetCache();
