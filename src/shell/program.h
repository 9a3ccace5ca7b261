// The program's entry: without arguments the command bar; with arguments, their
// text joined by single spaces runs as one command line without a window, its
// output on standard output and its messages on standard error.
#pragma once

int VeskMain(int argc, char** argv);
