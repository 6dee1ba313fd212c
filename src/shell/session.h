#pragma once
// The program's shared data for the whole run: folders, station and
// settings, the keyer settings, the log, the shared preferences and the
// reference tables. One instance lives in the application; tests make their
// own.

#include "platform/registry.h"
#include "shell/folders.h"
#include "shell/keyer_settings.h"
#include "shell/log_store.h"
#include "shell/prefix_lookup.h"
#include "shell/settings.h"
#include "shell/shared_prefs.h"
#include "shell/tables.h"

namespace pal {

class Clock;
class Dialogs;

class Session {
public:
    Session(const Folders &folders, Dialogs &dialogs, const Clock &clock);

    Folders folders;
    Dialogs &dialogs;
    const Clock &clock;

    QsoPrefs prefs = QsoPrefs::defaults();
    QsoPrefsFile prefsFile;
    LogStore log;
    SharedPrefs sharedPrefs;
    CountryTable countries;
    StateTable states;
    CountyTable counties;
    KeyerSettings keyer;
    // The per-user settings store (the user's own unless a test points it
    // elsewhere).
    Registry registry;

    // Operating seconds of this run (the logging window keeps it current).
    double OperTimeTotal = 0;

    StationRecord &station() { return prefs.Station; }
    // Saves QSOpref.txt; a failure is shown to the operator and the file
    // keeps its old contents.
    bool SaveQsoPrefs() const;

    // Asks the operator to type YES; on confirmation backs up any non-empty
    // log, clears the operating time, empties log.txt, saves the settings and
    // reloads. Returns true when the log was erased.
    bool StartNewLog();

    QString sharedPrefsPath() const;

    // Removes the temporary files that writes cut short by a killed program
    // or a lost power left in the program's folders. Runs at the start.
    void removeInterruptedWrites() const;

    // The prefix index of the country table, built on the first lookup after
    // the table loads (the call field's lookup, the spots' countries).
    const PrefixIndex &prefixIndex();

private:
    PrefixIndex m_prefixIndex;
};

} // namespace pal
