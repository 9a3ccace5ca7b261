// A running command line can be told to stop from outside its progress
// dialog: the reader of the command-line run's standard output went away, or a
// signal asked the program to end. Progress-dialog polls and stage outputs
// then answer as if the user had cancelled, and no later stage runs.
#pragma once

void RequestStop();
bool StopRequested();
// A new command line starts with no stop asked.
void ClearStopRequest();
