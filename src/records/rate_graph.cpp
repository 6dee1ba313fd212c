#include "records/rate_graph.h"

#include <algorithm>
#include <cmath>

namespace pal {

namespace {
constexpr qint64 RateWindowSecs = 600; // contacts of the last 10 minutes
constexpr int RampSlots = 15;          // longest gap bridged by a ramp, less one
constexpr int MeanSlots = 7;

struct Timed {
    qint64 secs; // seconds since the epoch
    const ContactRecord *record;
};
} // namespace

Rgb RateGraphBandColor(const QString &band)
{
    for (int i = 0; i < int(RateGraphBandKeys.size()) - 1; ++i) {
        if (band == QLatin1String(RateGraphBandKeys[size_t(i)].caption))
            return RateGraphBandKeys[size_t(i)].color;
    }
    return RateGraphBandKeys.back().color;
}

std::optional<QDateTime> ContactTimestamp(const ContactRecord &r)
{
    // Read apart from the local time zone, which may lack the hour.
    const QDate date = QDate::fromString(r.LogDate().trimmed(), QStringLiteral("yyyy/M/d"));
    QTime time = QTime::fromString(r.LogTime().trimmed(), QStringLiteral("H:m:s"));
    if (!time.isValid())
        time = QTime::fromString(r.LogTime().trimmed(), QStringLiteral("H:m"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

RateGraph ComputeRateGraph(const std::vector<ContactRecord> &records, Rgb background)
{
    RateGraph g;
    if (int(records.size()) < RateGraph::MinContacts)
        return g;
    g.status = RateGraph::Status::NoSpan;

    // Contacts entered after the contest or edited later may stand out of
    // time order in the log; the curve follows time.
    std::vector<Timed> contacts;
    contacts.reserve(records.size());
    for (const ContactRecord &r : records) {
        if (const auto t = ContactTimestamp(r))
            contacts.push_back({t->toSecsSinceEpoch(), &r});
    }
    if (contacts.empty())
        return g;
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Timed &a, const Timed &b) { return a.secs < b.secs; });

    const qint64 first = contacts.front().secs;
    const qint64 span = contacts.back().secs - first;
    for (int k = 0; k < RateGraph::TimeLabels; ++k) {
        const QDateTime t =
            QDateTime::fromSecsSinceEpoch(first + k * span / (RateGraph::TimeLabels - 1), Qt::UTC);
        g.timeLabels << t.toString(QStringLiteral("hh:mm"));
        g.dateLabels << t.toString(QStringLiteral("MM/dd"));
    }
    if (span <= 0)
        return g;

    constexpr int N = RateGraph::Slots;
    // Room behind the last slot for the ramps' look-ahead.
    std::vector<double> rate(size_t(N + RampSlots + 1), 0.0);
    g.value.assign(size_t(N + 1), 0.0);
    g.color.assign(size_t(N + 1), background);

    const double secsPerSlot = double(span) / N;
    rate[1] = 6;
    g.value[1] = 6;
    for (size_t i = 0; i < contacts.size(); ++i) {
        int n = 0;
        for (size_t j = i + 1; j-- > 0;) {
            if (contacts[i].secs - contacts[j].secs >= RateWindowSecs)
                break;
            ++n;
        }
        // Halves round to the even slot. Contacts in the first contact's
        // second after it fall into slot 0, which is never drawn.
        const int s = i == 0 ? 1 : qBound(0, int(std::nearbyint((contacts[i].secs - first) / secsPerSlot)), N);
        rate[size_t(s)] = 6.0 * n;
        if (s > 0)
            g.color[size_t(s)] = RateGraphBandColor(contacts[i].record->LogBand());
    }

    // Gaps of up to 16 slots become a ramp from the slot before the gap
    // towards the next rate; the ramp is written back into the rates.
    for (int i = 2; i <= N; ++i) {
        if (rate[size_t(i)] != 0) {
            g.value[size_t(i)] = rate[size_t(i)];
            continue;
        }
        for (int k = i + 1; k <= i + RampSlots; ++k) {
            if (rate[size_t(k)] <= 0)
                continue;
            const double from = rate[size_t(i - 1)];
            const double slope = (rate[size_t(k)] - from) / (k - i);
            for (int m = i; m < k; ++m) {
                const double v = from + (m - i) * slope;
                if (m <= N)
                    g.value[size_t(m)] = v;
                rate[size_t(m)] = v;
            }
            break;
        }
    }

    for (int i = MeanSlots; i <= N; ++i) {
        double sum = 0;
        int count = 0;
        for (int j = i - MeanSlots + 1; j <= i; ++j) {
            if (rate[size_t(j)] > 0) {
                sum += rate[size_t(j)];
                ++count;
            }
        }
        if (count > 0)
            g.value[size_t(i)] = sum / count;
    }

    const auto [lo, hi] = std::minmax_element(g.value.begin() + 1, g.value.end());
    g.min = *lo;
    g.max = *hi;

    // A band's colour runs on through the slots the ramps and the mean made
    // positive; a slot at zero ends it.
    Rgb running = RgbBlack;
    for (int i = 1; i <= N; ++i) {
        Rgb &c = g.color[size_t(i)];
        if (g.value[size_t(i)] > 0) {
            if (c == background)
                c = running;
            else
                running = c;
        } else {
            running = background;
        }
    }

    for (int k = 0; k < RateGraph::ValueLabels; ++k) {
        const double v = g.min + k * (g.max - g.min) / (RateGraph::ValueLabels - 1);
        g.valueLabels << QString::number(v, 'f', 1);
    }
    g.status = RateGraph::Status::Drawn;
    return g;
}

} // namespace pal
