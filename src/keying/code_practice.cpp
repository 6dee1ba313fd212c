/*
 * Parses the practice counts, draws random groups, and feeds text to a shared CW engine's buffer
 * before starting keying. The engine's signals are relayed. m_sending is set by send and cleared
 * once, by send, stop or the drainEnded handler, whichever comes first.
 */
#include "keying/code_practice.h"

#include "keying/cw_engine.h"
#include "shell/valuecodec.h"

#include <QDateTime>
#include <cmath>

namespace pal {

QString PracticeCharTable() { return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/-"); }

namespace {
// Non-numbers and non-finite values give the fallback, and zero or below gives 0. Any other value
// is floored and capped, so "7.9" gives 7 and "900" groups gives 500.
int count(const QString &field, int fallback, int most)
{
    const auto v = parseNumber(field.trimmed());
    if (!v || !std::isfinite(*v))
        return fallback;
    if (*v <= 0)
        return 0;
    return int(std::min<double>(std::floor(*v), most));
}
} // namespace

int practiceGroupCount(const QString &field) { return count(field, 10, MaxGroups); }
int practiceGroupLength(const QString &field) { return count(field, 5, MaxGroupLength); }

QString generatePracticeGroups(int groups, int length, bool lettersOnly, std::mt19937 &random)
{
    const QString table = PracticeCharTable();
    const int n = lettersOnly ? 26 : int(table.size());
    std::uniform_int_distribution<int> pick(0, n - 1);
    QString out;
    // Each group takes length characters plus one space, so 2 groups of 3 make 8 characters,
    // including a trailing space.
    out.reserve(qMax(0, groups) * (qMax(0, length) + 1));
    for (int g = 0; g < groups; ++g) {
        for (int c = 0; c < length; ++c)
            out += table[pick(random)];
        out += QLatin1Char(' ');
    }
    return out;
}

CodePractice::CodePractice(CwEngine &engine, QObject *parent) : QObject(parent), m_engine(engine)
{
    connect(&m_engine, &CwEngine::characterSent, this, [this](QChar c, const QString &) { emit characterSent(c); });
    connect(&m_engine, &CwEngine::drainEnded, this, [this] {
        if (m_sending) {
            m_sending = false;
            emit sendingChanged(false);
        }
    });
    connect(&m_engine, &CwEngine::speedChanged, this, &CodePractice::speedChanged);
}

CodePractice::~CodePractice()
{
    if (m_sending)
        m_engine.clearCwBuffer();
}

QString CodePractice::generate(const QString &groupsField, const QString &lengthField, bool lettersOnly)
{
    // The seed comes from milliseconds, so two calls in the same millisecond give the same groups.
    std::mt19937 random(quint32(QDateTime::currentMSecsSinceEpoch()));
    return generatePracticeGroups(practiceGroupCount(groupsField), practiceGroupLength(lengthField), lettersOnly,
                                  random);
}

void CodePractice::startKeying()
{
    // These characters must be reported before LoopThroughCWBuffer, which on option 5 clears the
    // buffer as it hands the text over.
    if (m_engine.cwKeyingOption() == 5) {
        // The WinKeyer echoes nothing back here: what is handed over counts as sent.
        for (QChar c : m_engine.cwBuffer())
            emit characterSent(c);
    }
    if (!m_engine.cwSending())
        m_engine.LoopThroughCWBuffer();
}

bool CodePractice::send(const QString &text)
{
    if (m_sending || text.isEmpty())
        return false;
    m_sending = true;
    emit sendingChanged(true);
    m_engine.appendText(text.toUpper());
    startKeying();
    // Nothing to key (no keying option, or a port that failed): done at once.
    if (!m_engine.cwSending() && m_sending && m_engine.cwKeyingOption() != 5) {
        m_sending = false;
        emit sendingChanged(false);
    }
    return true;
}

void CodePractice::stop()
{
    m_engine.clearCwBuffer();
    if (m_sending && !m_engine.cwSending()) {
        m_sending = false;
        emit sendingChanged(false);
    }
}

void CodePractice::typeKey(QChar c)
{
    m_engine.appendText(QString(c.toUpper()));
    startKeying();
}

void CodePractice::backspace() { m_engine.removeLastCwChar(); }

void CodePractice::faster()
{
    m_engine.cwSpeedUp();
    emit speedChanged(m_engine.cwSpeedText());
}

void CodePractice::slower()
{
    m_engine.cwSpeedDown();
    emit speedChanged(m_engine.cwSpeedText());
}

QString CodePractice::speedText() const { return m_engine.cwSpeedText(); }

bool CodePractice::mayClose()
{
    // Returns false while a character is still being keyed. The buffer is already empty by then,
    // so a later call can succeed.
    m_engine.clearCwBuffer();
    return !m_engine.cwSending();
}

} // namespace pal
