#pragma once
// The time a stopping program has to end in order: a thread of its own,
// which blocks every signal but the crashes and sleeps until a stop
// signal's handler starts the limit; when the limit is over and the program
// still runs, it calls what it was given (which ends the program). No
// signal or timer of the process is used, so that any other use of SIGALRM
// is left alone.

namespace pal::timelimit {

// Makes the thread, once for this process (a forked child makes its own);
// `atLimit` runs on it when a limit started is over. False when no thread
// can be made.
bool prepare(void (*atLimit)());
// Starts the limit of `seconds` (async-signal-safe); a limit already
// running goes on as it is.
void start(unsigned seconds);

} // namespace pal::timelimit
