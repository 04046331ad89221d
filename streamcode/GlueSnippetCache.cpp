/*
 * Looks up and adds assembled units under one mutex, handing out plain pointers while the cache
 * stays the owner.
 */
#include "streamcode/GlueSnippetCache.h"

CompiledCodeUnit* GlueSnippetCache::Find(std::string_view key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_units.find(key);
    return it == m_units.end() ? nullptr : it->second.get();
}

CompiledCodeUnit* GlueSnippetCache::Add(std::string_view key, std::unique_ptr<CompiledCodeUnit> unit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // If two threads assembled the same text, the first unit stays and the later one is destroyed
    // on return.
    auto [it, added] = m_units.try_emplace(std::string(key), std::move(unit));
    (void)added;
    return it->second.get();
}

std::size_t GlueSnippetCache::GetCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_units.size();
}

GlueSnippetCache& GetGlueSnippetCache() {
    static GlueSnippetCache cache;
    return cache;
}
