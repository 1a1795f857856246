// Ids of the resource library's strings and messages that the control
// program's core uses.
#pragma once

// Messages (RT_MESSAGE)
#define IDM_HELP_FIRST 0x301  // 0x301 to 0x305: the help text, in five parts
#define IDM_HELP_LAST 0x305    // the last part tables the exit statuses
#define IDM_TITLE_INITIALIZING 0x310
#define IDM_TITLE_STATUS 0x311
#define IDM_TITLE_UNLOADING 0x312
#define IDM_TITLE_PROFILES 0x316      // /Export and /Import
#define IDM_INVALID_PARAMETER 0x320
#define IDM_CANNOT_INITIALIZE 0x321
#define IDM_ALREADY_ACTIVE 0x322
#define IDM_ACTIVE 0x323
#define IDM_NOT_ACTIVE 0x324
#define IDM_CANNOT_UNLOAD 0x325
#define IDM_LOADED 0x326
#define IDM_UNLOADED 0x327
#define IDM_INI_MOVED 0x32B
#define IDM_HOST_NOT_STARTED 0x32C   // the hook host %s cannot be started (error %u)
#define IDM_HOST_SILENT 0x32D        // the hook host did not report in time
#define IDM_NAMED_OBJECTS 0x32E      // the directory %s of the named objects cannot be used
#define IDM_LIST_DAMAGED 0x32F       // the stored list was damaged: %u kept, a copy in %s
#define IDM_GUI_ACTIVE 0x330
#define IDM_SETTINGS_NOT_SAVED 0x33C  // the settings could not be written to %s (error %u)
#define IDM_NO_DISPLAY 0x33D          // the settings window needs a display
#define IDM_LIST_DAMAGED_NO_COPY 0x33E  // the stored list was damaged: %u kept, no copy in %s
#define IDM_EXPORTED 0x33F            // %u profile(s) written to standard output
#define IDM_NOT_EXPORTED 0x340        // standard output cannot be written (error %u)
#define IDM_IMPORTED 0x341            // %u profile(s) added, %u changed
#define IDM_NOT_IMPORTED 0x342        // the file's error %s; nothing changed
#define IDM_SYSTEM_PRFS_BAD 0x343     // the administrator's profile file %s is not used
#define IDM_TEST_TITLE 0x314          // title of the test's boxes
#define IDM_TEST_SESSION_TITLE 0x315  // a test session's title, its name appended
#define IDM_TEST_QUESTION 0x333
#define IDM_TEST_GO_ON 0x334
#define IDM_TEST_CREATED 0x335
#define IDM_TEST_CLOSE_THEM 0x336
#define IDM_TEST_ACTIVATE 0x337       // the label of a predefined profile for %s
#define IDM_TEST_YES_NO_CANCEL 0x338
#define IDM_TEST_NOT_STARTED 0x33A    // the sessions that could not be started follow

// Strings (RT_STRING)
#define IDS_SETTINGS_TITLE 0x130
#define IDS_SESSION_NAME_FIRST 0x160  // 0x160 to 0x163: the names of the test's session types

// Resource kinds of LoadResText
#define RESTEXT_STRING 5    // RT_STRING
#define RESTEXT_MESSAGE 10  // RT_MESSAGE

// Buffer sizes of the texts
#define CCH_MESSAGE 950
