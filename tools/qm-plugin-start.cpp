// Starts a VST 2 plug-in as a host starts it, in a process of its own: dlopen, the entry point,
// one instance. Prints what that cost this process: "cpu_us <user+system µs> rss_kib <resident
// memory added>", then the resident memory of those parts: "open_rss_kib" the dlopen alone,
// "instance_rss_kib" the first instance, "second_rss_kib" a second instance made after it; the
// benchmarks run it, so the figures are those of a fresh process. Exit status 1 when the library
// or an instance could not be made.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "tools/VstTestHost.h"

namespace {

long ResidentKib() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

long long CpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qm-plugin-start <plugin.so>\n");
        return 2;
    }
    qm::vsthost::VstTestHost host;
    const long rssBefore = ResidentKib();
    const long long cpuBefore = CpuMicroseconds();
    if (!host.Open(argv[1])) {
        std::fprintf(stderr, "qm-plugin-start: %s\n", host.error.c_str());
        return 1;
    }
    const long rssOpened = ResidentKib();
    AEffect* effect = host.Create();
    const long long cpu = CpuMicroseconds() - cpuBefore;
    const long rssFirst = ResidentKib();
    AEffect* second = effect ? host.Create() : nullptr;
    if (!effect || !second) {
        std::fprintf(stderr, "qm-plugin-start: the entry point made no instance\n");
        return 1;
    }
    std::printf("cpu_us %lld rss_kib %ld open_rss_kib %ld instance_rss_kib %ld second_rss_kib %ld\n", cpu,
                rssFirst - rssBefore, rssOpened - rssBefore, rssFirst - rssOpened, ResidentKib() - rssFirst);
    std::fflush(stdout);
    // What closing costs is not measured here; the plug-in tests close their instances.
    std::_Exit(0);
}
