/*
 * Passes the command line to Entry::main, whose result becomes the exit status.
 */
#include "app/Entry.h"

int main(int argc, char** argv) { return tamber::Entry::main(argc, argv); }
