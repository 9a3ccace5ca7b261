// A running command line can be told to stop from outside its progress
// dialog: the reader of the command-line run's standard output went away, or a
// signal asked the program to end. Progress-dialog polls and stage outputs
// then answer as if the user had cancelled, and no later stage runs.
#pragma once

void RequestStop();
bool StopRequested();
// A new command line starts with no stop asked.
void ClearStopRequest();

// The command-line run's standard output failed with a host error (errno):
// a reader that went away (EPIPE) stops the run quietly, any other error is
// reported once ("Can't write standard output: ...") and stops it too.
void StandardOutputFailed(int error);
// The reader of standard output went away: the run ends without a failure of
// its own.
bool ReaderWentAway();
