#pragma once
// The keyer's settings and its two setup objects (CW keyer and WinKeyer) over
// a fake WinKeyer on port 4, for the keyer windows' tests.

#include "keying/cw_keyer_setup.h"
#include "keying/winkey_setup.h"
#include "keying/winkeyer.h"
#include "platform/port_map.h"
#include "platform/registry.h"
#include "shell/keyer_settings.h"
#include "support/fake_winkeyer.h"
#include "support/fakes.h"

namespace pal::test {

struct KeyerSetups {
    TempTree tree;
    Registry registry{tree.root + QStringLiteral("/reg")};
    FakeDialogs dialogs;
    KeyerSettings keyer;
    WinKeyerDevices devices;
    PortMap ports{registry};
    WinKeyer winKeyer{devices, ports};
    WinKeySetup winKey{winKeyer, keyer, dialogs, tree.root};
    CwKeyerSetup setup{keyer, registry, dialogs, tree.work()};
    KeyerSetups()
    {
        setup.calibrate = [] { return 1000.0; };
        setup.setWinKey(&winKey);
        ports.setSerialDevice(4, QStringLiteral("/dev/fake-wk"));
    }
};

} // namespace pal::test
