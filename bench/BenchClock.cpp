#include "BenchClock.h"

#include <QFile>
#include <algorithm>
#include <ctime>

namespace {

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

long long BenchClock::residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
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
