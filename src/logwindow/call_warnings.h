#pragma once
// The warnings of the call field: the message a key in the call field leaves
// on the message line (the partial-call check and the check of the call's
// start), and the texts of a duplicate and of a previous contact found.

#include "shell/contact.h"
#include "contest/station_kind.h"

#include <QString>

namespace pal {

// Keys from "." to "Z": digits, capitals, "." and "/" and the signs between.
inline bool isCallKey(int key) { return key >= 46 && key <= 90; }

struct PartialCallCaption {
    enum Text { Keep, Blank, PossibleDuplicate, NotNumeric };
    Text text = Keep; // Keep: the message line stays as it is
    bool beep = false;
    // The message line's text (empty for Keep).
    QString caption() const;
};

// The message left after `key` was typed behind `callBefore` (the call field
// as it was), when the partial-call line lists calls or not, and whether
// the operator is logged on.
PartialCallCaption partialCallCaption(const QString &callBefore, int key, bool listed, bool loggedOn);

// "Duplicate ..." for record `n`, refused by the commit.
QString duplicateMessage(const ContactRecord &r, int n, LogWindowVariant variant);
// "Dupe if not rover! ..." / "Duplicate Unless Rover! ..." for record `n`,
// found when the call field is left.
QString previousContactMessage(const ContactRecord &r, int n, LogWindowVariant variant);

} // namespace pal
