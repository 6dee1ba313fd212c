#pragma once
// The CW engine's wiring: its view of the logging window in use (the
// router's keyer target of the moment, none while no window exists), and the
// key lines of a program built without real ones (tests): none to open.

#include "keying/key_line.h"
#include "keying/keyer_ports.h"
#include "spots/form1.h"

namespace pal {

class RoutedKeyerTarget : public KeyerTarget {
public:
    explicit RoutedKeyerTarget(const Form1 &form1) : m_form1(form1) {}
    Snapshot keyerSnapshot() const override
    {
        KeyerTarget *t = m_form1.keyerTarget();
        return t ? t->keyerSnapshot() : Snapshot{};
    }
    void commitFromKeyer() override
    {
        if (KeyerTarget *t = m_form1.keyerTarget())
            t->commitFromKeyer();
    }
    void keyerEcho(const QString &text) override
    {
        if (KeyerTarget *t = m_form1.keyerTarget())
            t->keyerEcho(text);
    }

private:
    const Form1 &m_form1;
};

class NoKeyLines : public KeyLineFactory {
public:
    std::unique_ptr<KeyLine> makeKeyLine(KeyLineKind, const QString &) override { return nullptr; }
};

} // namespace pal
