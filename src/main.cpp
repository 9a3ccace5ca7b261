// vesk: without arguments the command bar; with arguments, the command line
// they make, run without a window.
#include "shell/program.h"

int main(int argc, char** argv) { return VeskMain(argc, argv); }
