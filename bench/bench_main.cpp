// Timings of the operations that must not stall the window, on a log of
// 11,000 contacts. Run with `make bench`.

#include "shell/log_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of several runs, in milliseconds.
double timeMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

pal::ContactRecord sampleContact(int i)
{
    pal::ContactRecord r;
    r.LogCall = QStringLiteral("K%1AB").arg(i % 10) + QString::number(i);
    r.LogRstSent = QStringLiteral("599");
    r.LogRstRcvd = QStringLiteral("599");
    r.LogSpc = i % 3 ? QStringLiteral("OH") : QStringLiteral("Germany");
    r.LogCounty = QStringLiteral("Red Oak");
    r.LogCountySent = QStringLiteral("Ashford");
    r.LogDate = QStringLiteral("2026/09/12");
    r.LogTime = QStringLiteral("14:%1:%2").arg(i % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    r.LogMode = i % 2 ? QStringLiteral("CW") : QStringLiteral("PH");
    r.LogBand = QStringLiteral("40");
    r.LogFreq = QStringLiteral("7.035");
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 21;

    pal::LogStore store(dir.path(), dir.path());
    store.LoadLog();
    for (int i = 1; i <= pal::LogStore::MaxRecords; ++i)
        store.addRecord(sampleContact(i));
    store.RewriteLog();

    std::printf("log of %d contacts\n", pal::LogStore::MaxRecords);
    std::printf("  LoadLog            %8.3f ms\n", timeMs(runs, [&] { store.LoadLog(); }));
    std::printf("  RewriteLog         %8.3f ms\n", timeMs(runs, [&] { store.RewriteLog(); }));
    std::printf("  AppendLogRecord    %8.3f ms (with the flush to disk)\n",
                timeMs(runs, [&] { store.AppendLogRecord(); }));
    return 0;
}
