#pragma once
// The message layer disables a modal dialog's owner while the dialog's loop runs, and Qt
// disables child windows along with their parent: a dialog owned by the main window would be
// disabled with it and could not be used. Called from OnInitDialog, this enables the dialog
// again as soon as its loop runs. (Local to the shell until the message layer does it.)
class CDialog;

void EnableOverDisabledOwner(CDialog& dialog);
