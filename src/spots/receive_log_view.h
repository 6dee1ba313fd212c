#pragma once
// Keeping a view of the receive log up to date without rewriting it: what
// to cut from its start and what to add at its end between the text last
// shown and the log now. The view shows each CR LF, CR or LF as one line
// break.

#include <QString>

namespace pal {

struct LogViewUpdate {
    bool reset = false;      // show `text` instead of editing
    int dropShown = 0;       // characters of the shown text to cut from its start
    QString append;          // text to add at the end, as shown
    QString text;            // the whole text, as shown (reset only)
};

// The log's text as the view shows it.
QString logForView(const QString &raw);

// The edit that turns the view of `shown` into the view of `now` (both raw
// log texts). Appends and trims from the front are edits; anything else
// (the log replaced) is a reset.
LogViewUpdate planLogView(const QString &shown, const QString &now);

} // namespace pal
