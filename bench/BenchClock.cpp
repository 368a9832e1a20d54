/*
 * Reads the process's time, page fault and memory figures from Linux and reduces repeated timings
 * to medians and extremes. The counters are running totals, so a caller takes one before and one
 * after the work and subtracts. The fault cost is measured the same way, from the processor time
 * and the faults of one loop that touches new memory.
 */
#include "BenchClock.h"

#include <QFile>
#include <algorithm>
#include <ctime>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Takes a copy because sorting would disturb the caller's order. An odd count gives the middle
// value, {5, 1, 3} gives 3; an even count gives the mean of the middle two, {4, 1, 2, 3} gives
// 2.5; no values give 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

rusage usageOf(BenchClock::Scope scope) {
    rusage usage{};
    getrusage(scope == BenchClock::Scope::Process ? RUSAGE_SELF : RUSAGE_THREAD, &usage);
    return usage;
}

} // namespace

long long BenchClock::residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel reports the figure in kB: "VmRSS: 1234 kB" becomes 1234 and then 1263616 bytes.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

long long BenchClock::minorPageFaults(Scope scope) {
    return usageOf(scope).ru_minflt;
}

double BenchClock::minorPageFaultMicroseconds() {
    // 64 MiB, which is 16384 touches with pages of 4096 bytes.
    const std::size_t size = std::size_t(64) << 20;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    // Small pages, as the heap's memory mostly gets.
    madvise(memory, size, MADV_NOHUGEPAGE);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Volatile keeps the compiler from dropping writes whose values are not read.
    auto* bytes = static_cast<volatile char*>(memory);
    const long long faultsBefore = minorPageFaults();
    const double processorBefore = processorMilliseconds();
    for (std::size_t at = 0; at < size; at += pageSize)
        bytes[at] = 1;
    const double microseconds = (processorMilliseconds() - processorBefore) * 1e3;
    const long long faults = minorPageFaults() - faultsBefore;
    munmap(memory, size);
    // Both differences cover the whole process, so other threads should be idle during the loop.
    // No counted fault gives 0 instead of a division by zero.
    return faults > 0 ? microseconds / static_cast<double>(faults) : 0;
}

double BenchClock::systemMilliseconds(Scope scope) {
    const rusage usage = usageOf(scope);
    return static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) / 1e3;
}

double BenchClock::processorMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

double BenchClock::Samples::medianWall() const {
    std::vector<double> walls;
    for (const Time& time : m_times)
        walls.push_back(time.wall);
    return median(walls);
}

double BenchClock::Samples::medianProcessor() const {
    std::vector<double> processors;
    for (const Time& time : m_times)
        processors.push_back(time.processor);
    return median(processors);
}

double BenchClock::Samples::bestWall() const {
    // Larger than a real time in milliseconds, so the first sample replaces it.
    double best = 1e300;
    for (const Time& time : m_times)
        best = std::min(best, time.wall);
    return best;
}

QString BenchClock::Samples::text() const {
    double worst = 0;
    for (const Time& time : m_times)
        worst = std::max(worst, time.wall);
    return QStringLiteral("median %1 ms (best %2, worst %3), processor %4 ms")
        .arg(medianWall(), 0, 'f', 0)
        .arg(bestWall(), 0, 'f', 0)
        .arg(worst, 0, 'f', 0)
        .arg(medianProcessor(), 0, 'f', 0);
}
