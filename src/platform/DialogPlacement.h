// Where the program's own message boxes and dialogs appear: centred on the
// window they belong to, kept on its screen, whatever widget had the focus
// and whether or not a window manager would place them itself.
#pragma once

class QWidget;

// The window a dialog belongs to: its parent's window; else the modal
// dialog the program is waiting on, the active window, or the largest
// visible top-level window (the main window); nullptr when none is shown.
QWidget *DialogOwner(QWidget *dialog);
// Moves the dialog (sized already) to the centre of its owner; leaves it
// where it is when it has none.
void CentreOnOwner(QWidget *dialog);
// Centres the dialog on its owner each time it is shown, once its own show
// handling has sized it (for dialogs that size themselves as they show).
// Gives the owner the focus back when the dialog closes (see below).
void CentreOnOwnerWhenShown(QWidget *dialog);
// Each time the dialog is hidden while it is the active window, its owner
// (as it was when the dialog showed) is made the active window. A window
// manager would do so; without one the focus would stay with no window and
// typed keys go nowhere until the pointer moves over the wizard.
void ReturnFocusToOwnerWhenClosed(QWidget *dialog);
