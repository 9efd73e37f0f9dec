/* A module for the LoadLibraryW tests. Two copies are built, each answering with its own
   value, so a test can tell which folder the loader took it from. */
int ProbeValue(void) { return PROBE_VALUE; }
