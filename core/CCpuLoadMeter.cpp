/*
 * Adds up samples until a window is full, then replaces the load figure and starts the next window
 * from zero.
 */
#include "core/CCpuLoadMeter.h"

#include <unistd.h>

namespace {

int LogicalProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; one processor is assumed then.
    return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace

CCpuLoadMeter::CCpuLoadMeter() : CCpuLoadMeter(LogicalProcessorCount()) {}

CCpuLoadMeter::CCpuLoadMeter(int processorCount)
    : m_perProcessor(1.0f / static_cast<float>(processorCount > 0 ? processorCount : 1)) {}

void CCpuLoadMeter::Reset() {
    m_busy = 0;
    m_elapsed = 0;
    m_load = -1;
}

void CCpuLoadMeter::AddSample(float busySeconds, float elapsedSeconds) {
    m_busy += busySeconds;
    m_elapsed += elapsedSeconds;
    if (m_elapsed > 0.5f) {
        // With 4 processors, 0.3 busy seconds in 0.6 elapsed give 0.3 * 0.25 / 0.6 = 0.125.
        m_load = m_busy * m_perProcessor / m_elapsed;
        m_busy = 0;
        m_elapsed = 0;
    }
}
