// The run of the control program: one request from the command line, or
// the settings window.
#pragma once

#include "os2.h"

// Makes pszProgramDir ("X:\..." ) the current directory and its drive the
// default drive, after saving both; 87 for a missing argument, a size of 0
// or a directory that does not begin with a drive letter, ":" and "\".
APIRET ChangeToProgramDir(PCSZ pszProgramDir, PULONG pulSavedDrive, PSZ pszSavedDir, ULONG cbSavedDir);
// Makes the saved directory current again, then the saved drive the default.
APIRET RestoreCurrentDir(ULONG ulSavedDrive, PCSZ pszSavedDir);

// The whole run; the result is the process's exit code.
int RunMoltrax(int argc, char* argv[]);
