#pragma once
// What was worked out for a text, kept so that a pass over the log works out
// each distinct band, mode, state, county or country about once instead of
// once a contact.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace pal {

// The last value worked out for each of a few texts, found by comparing the
// text, so a text met again is found without hashing. Each slot keeps a copy
// of its text.
template <typename T, size_t Slots = 64>
class RecentTexts {
public:
    template <typename Make>
    const T &get(QStringView text, Make &&make)
    {
        Slot &s = m_slots[slotOf(text)];
        if (!s.filled || QStringView(s.text) != text)
            s = {text.toString(), make(text), true};
        return s.value;
    }

private:
    struct Slot {
        QString text;
        T value{};
        bool filled = false;
    };
    static size_t slotOf(QStringView text)
    {
        const size_t ends = text.isEmpty() ? 0 : text.front().unicode() * 31u + text.back().unicode();
        return (size_t(text.size()) * 131u + ends) % Slots;
    }
    std::array<Slot, Slots> m_slots;
};

// What was worked out for a text, found by the text's bytes (a contact's
// UTF-8 texts), of which it keeps a copy. A pass over the log meets the same
// bands, modes, states and counties again and again: each distinct text is
// worked out once.
template <typename T>
class BytesMemo {
public:
    // The value for the text, made by make(text) when not there yet. The
    // reference holds until the next call.
    template <typename Make>
    T &get(QByteArrayView text, Make &&make)
    {
        const quint64 h = hashOf(text);
        if (!m_slots.empty()) {
            const size_t mask = m_slots.size() - 1;
            for (size_t i = size_t(h) & mask; m_slots[i].filled; i = (i + 1) & mask) {
                Slot &s = m_slots[i];
                if (s.hash == h && QByteArrayView(s.key.data(), qsizetype(s.key.size())) == text)
                    return s.value;
            }
        }
        T value = make(text);
        if ((m_filled + 1) * 2 > m_slots.size())
            grow();
        Slot &s = m_slots[emptySlot(h)];
        s.filled = true;
        s.hash = h;
        s.key.assign(text.data(), size_t(text.size()));
        s.value = std::move(value);
        ++m_filled;
        return s.value;
    }

private:
    struct Slot {
        quint64 hash = 0;
        std::string key;
        T value{};
        bool filled = false;
    };
    static quint64 hashOf(QByteArrayView text)
    {
        quint64 h = 14695981039346656037ull;
        for (char c : text)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return h ^ (h >> 31);
    }
    size_t emptySlot(quint64 h) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = size_t(h) & mask;
        while (m_slots[i].filled)
            i = (i + 1) & mask;
        return i;
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.clear();
        m_slots.resize(old.empty() ? 16 : old.size() * 2);
        for (Slot &s : old) {
            if (s.filled)
                m_slots[emptySlot(s.hash)] = std::move(s);
        }
    }

    std::vector<Slot> m_slots; // open addressing, a power of two, at most half full
    size_t m_filled = 0;
};

} // namespace pal
