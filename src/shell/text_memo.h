#pragma once
// What was worked out for a text, cached by the text's buffer. A log loaded
// from disk shares one buffer among the contacts holding the same band,
// mode, state or county, so a pass over the whole log works each of them out
// about once instead of once a contact.
//
// Each slot keeps a copy of the text it was filled for: the buffer stays
// alive and, being shared, is never written in place, so a text met again at
// the same buffer with the same length is the same text. (Texts made with
// QString::fromRawData do not own their buffer and must not be passed.)
// Slots are few and taken by the buffer's address; a text whose slot was
// taken since is simply worked out again.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <utility>

namespace pal {

template <typename T, size_t Slots = 256>
class TextMemo {
    static_assert((Slots & (Slots - 1)) == 0, "a power of two");

public:
    // The value cached for the text, made by make(text) when not cached.
    // The reference holds until the next call.
    template <typename Make>
    T &get(const QString &text, Make &&make)
    {
        if (T *cached = find(text))
            return *cached;
        return put(text, make(text));
    }
    // The value cached for the text, nullptr when none is.
    T *find(const QString &text)
    {
        Slot &s = m_slots[slotOf(text)];
        return s.filled && s.key.constData() == text.constData() && s.key.size() == text.size() ? &s.value
                                                                                                : nullptr;
    }
    T &put(const QString &text, T value)
    {
        Slot &s = m_slots[slotOf(text)];
        s.key = text;
        s.value = std::move(value);
        s.filled = true;
        return s.value;
    }

private:
    struct Slot {
        QString key;
        T value{};
        bool filled = false;
    };
    static size_t slotOf(const QString &text)
    {
        const quint64 at = reinterpret_cast<std::uintptr_t>(text.constData()) + quint64(text.size());
        return size_t((at * 0x9E3779B97F4A7C15ull) >> 32) & (Slots - 1);
    }
    std::array<Slot, Slots> m_slots;
};

// The last value worked out for each of a few texts, found by the text
// itself: at once when it is the very same string, else by comparing the
// characters, so a text typed anew is found without hashing. The cache keeps
// views: the texts must outlive it (the records of one pass over the log).
template <typename T, size_t Slots = 64>
class RecentTexts {
public:
    template <typename Make>
    const T &get(QStringView text, Make &&make)
    {
        Slot &s = m_slots[slotOf(text)];
        if (!s.filled || s.text.size() != text.size() || (s.text.data() != text.data() && s.text != text))
            s = {text, make(text), true};
        return s.value;
    }

private:
    struct Slot {
        QStringView text;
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

} // namespace pal
