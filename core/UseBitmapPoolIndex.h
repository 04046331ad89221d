#pragma once
// Whether bitmap components store the index of their image in the engine's bitmap pool (the
// default) or the image itself. Writers of files that travel without the pool (module files, the
// toolbox's copies of modules) switch it off while they run.
extern bool UseBitmapPoolIndex;

// Switches the pool index off for one scope and puts the previous setting back.
class BitmapPoolIndexOffScope {
public:
    BitmapPoolIndexOffScope() : m_saved(UseBitmapPoolIndex) { UseBitmapPoolIndex = false; }
    ~BitmapPoolIndexOffScope() { UseBitmapPoolIndex = m_saved; }
    BitmapPoolIndexOffScope(const BitmapPoolIndexOffScope&) = delete;
    BitmapPoolIndexOffScope& operator=(const BitmapPoolIndexOffScope&) = delete;

private:
    bool m_saved;
};
