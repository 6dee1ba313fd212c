#pragma once
// The CW engine's view of the logging window in use: the router's keyer
// target of the moment (none while no window exists).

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

} // namespace pal
