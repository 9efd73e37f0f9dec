#pragma once
// A value a modify dialog shows as the server stored it. The control may show it rounded
// ("%f"), re-joined or not at all; while the control still reads what the dialog put there,
// OK sends the stored text back untouched, and only what the person changed goes out changed.
#include "cstring.h"

struct T_StoredText {
    CString shown;   // what the dialog put into its control
    CString stored;  // the value as the server holds it, in the request's form

    // What OK sends for a control that now reads `current`.
    CString Unless(const CString& current) const { return current == shown ? stored : current; }
};

// A stored figure shown with "%f" and kept as the plain decimal text that reads back to
// the very same double (1.23456789 shows "1.234568" and goes back "1.23456789"; 1.5 goes
// back "1.500000", as "%f" writes it).
T_StoredText StoredFigure(double value);
