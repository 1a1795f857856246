// The message boxes waiting now for this user, in any PM process of the
// user: while WinMessageBox waits for an answer, the box stands in a
// per-user record, and its entry goes when the box ends or its process
// dies. A program reads the record to make something of a box it did not
// show (a profile from its exact text), without a walk of other processes.
#pragma once

#include "os2/types.h"
#include "os2/win.h"

#define CCHMAXBOXPROGRAM 64
#define CCHMAXBOXTITLE 256
#define CCHMAXBOXTEXT 2048

typedef struct _WAITINGBOX {
  ULONG pid;                          // the process that shows the box
  HWND hwndBox;                       // the box's frame, in that process
  ULONG idDefButton;                  // the id of its default button, MBID_OK to MBID_ENTER
  CHAR szProgram[CCHMAXBOXPROGRAM];   // the file name of the process's program
  CHAR szTitle[CCHMAXBOXTITLE];       // the title, cut to fit
  CHAR szText[CCHMAXBOXTEXT];         // the text with its line breaks, cut to fit
} WAITINGBOX, *PWAITINGBOX;

extern "C" {

// Copies the waiting boxes, the longest waiting first, into pBoxes (room
// for cMax) and returns how many it copied. Entries whose process is gone
// are removed on the way; an entry that is damaged or not the user's own is
// passed over. Never waits on the boxes' processes.
ULONG APIENTRY PmQueryWaitingBoxes(PWAITINGBOX pBoxes, ULONG cMax);

// The platform's own, in the base library, for a program that watches boxes
// shown outside PM (a desktop dialog): enters the box pBox describes (its
// pid and program are the showing program's, hwndBox 0) in the record, until
// Os2LeaveWaitingBox or the end of the calling process. Returns the entry's
// handle; 0 when the record cannot be written or idDefButton is no button.
ULONG APIENTRY Os2EnterWaitingBox(const WAITINGBOX* pBox);
// Takes the entry out of the record: FALSE when the handle is no entry of
// this process.
BOOL APIENTRY Os2LeaveWaitingBox(ULONG hEntry);

}  // extern "C"
