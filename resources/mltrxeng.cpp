// MLTRXENG: the English texts, menus and placeholder icon of Moltrax!, in code page 437. A carriage
// return ("\r") is the line break of a message box; "\xFA" is the middle dot
// and "\xAE" / "\xAF" are the guillemets. A literal is split where an escape
// would otherwise swallow the hex digits behind it.
#include <iterator>

#include "os2.h"

namespace {

// The usage's end: the profile file options, then the exit statuses,
// written at build time from the help source's exit status panel. The
// whole usage fits the 950 bytes of the box's text.
constexpr char kUsageEnd[] =
    "\r\r/Export, /IMport\r \xFA" " profiles as TOML"
#include "usage_exit_status.inc"
    ;

// The first picture of the Session page's status icon, which the program
// replaces at once: one pel, black.
constexpr const char* kPlaceholderRows[] = {"#"};
constexpr OS2POINTERART kPlaceholder = {1, 1, 0, 0, kPlaceholderRows, std::size(kPlaceholderRows)};

// The context menus of the Actions page's two profile lists.
constexpr OS2MENUITEM kDefinedMenuItems[] = {
    {MIS_TEXT, 0, 593, "~New..."},
    {MIS_TEXT, 0, 594, "~Activate"},
    {MIS_TEXT, 0, 595, "~Edit..."},
    {MIS_TEXT, 0, 596, "~Copy..."},
    {MIS_TEXT, 0, 597, "~Delete..."},
    {MIS_TEXT, MIA_DISABLED, 598, "~Sniffer..."},
};
constexpr OS2MENUTEMPLATE kDefinedMenu = {437, "8.Helv", kDefinedMenuItems, std::size(kDefinedMenuItems)};

constexpr OS2MENUITEM kActiveMenuItems[] = {
    {MIS_TEXT, 0, 609, "De~activate"},
    {MIS_TEXT, 0, 610, "~Edit..."},
    {MIS_TEXT, 0, 611, "~Delete..."},
    {MIS_TEXT, 0, 612, "~Test..."},
};
constexpr OS2MENUTEMPLATE kActiveMenu = {437, "8.Helv", kActiveMenuItems, std::size(kActiveMenuItems)};

// Dialog templates, in dialog units from the bottom left; id 65535 marks a
// text the program never addresses.
constexpr ULONG kPageStyle = WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG kText = WS_VISIBLE | WS_GROUP | SS_TEXT;
constexpr ULONG kPushButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kCheckBox = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

// 528: the frame of the settings window, only its size.
constexpr OS2DLGTEMPLATE kSettingsFrame = {kPageStyle | FS_DLGBORDER, 0, "", 0, 0, 280, 230, 437, nullptr,
                                           nullptr, 0};

// 544: the Session page.
constexpr OS2DLGPARAM kTitleFont[] = {OS2_PP_FONT("24.Times New Roman Bold Italic")};
constexpr OS2DLGPARAM kYearFont[] = {OS2_PP_FONT("12.Times New Roman Bold Italic")};
constexpr OS2DLGITEM kSessionItems[] = {
    {WC_STATIC, "Moltrax! V2.0", kText | DT_CENTER | DT_VCENTER, 10, 144, 185, 19, 545, OS2_PARAMS(kTitleFont)},
    {WC_STATIC, "1996", kText | DT_CENTER | DT_VCENTER, 10, 122, 185, 19, 546, OS2_PARAMS(kYearFont)},
    {WC_STATIC, "Warning: This change will not take effect until you shutdown and reboot.",
     WS_GROUP | SS_TEXT | DT_WORDBREAK, 10, 94, 185, 18, 547, nullptr, 0},
    {WC_BUTTON, "~activate Moltrax!", kCheckBox, 10, 81, 185, 10, 548, nullptr, 0},
    {WC_BUTTON, "~load by separate process", kCheckBox | WS_DISABLED, 20, 66, 175, 10, 549, nullptr, 0},
    {WC_BUTTON, "u~nload on deactivation", kCheckBox | WS_DISABLED, 20, 51, 175, 10, 550, nullptr, 0},
    {WC_STATIC, "#256", WS_VISIBLE | SS_ICON, 15, 28, 20, 16, 551, nullptr, 0},
    {WC_STATIC, "", kText, 35, 31, 160, 8, 552, nullptr, 0},
    {WC_BUTTON, "~Undo", kPushButton | WS_GROUP | BS_DEFAULT, 10, 6, 55, 14, 553, nullptr, 0},
    {WC_BUTTON, "~Default", kPushButton, 70, 6, 55, 14, 554, nullptr, 0},
    {WC_BUTTON, "Help", kPushButton, 130, 6, 55, 14, 555, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kSessionPage = {kPageStyle, 0, "", 0, 0, 205, 190, 437, nullptr, OS2_ITEMS(kSessionItems)};

// 560: the Actions page. Its two profile lists are list boxes here that
// the program replaces by multi-column ones of the same id and rectangle.
constexpr OS2DLGITEM kActionsItems[] = {
    {WC_STATIC, "Defined action profiles", kText, 10, 175, 180, 8, 561, nullptr, 0},
    {WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 10, 108, 180, 64, 562, nullptr, 0},
    {WC_STATIC, "Active action profiles", kText, 10, 94, 180, 8, 563, nullptr, 0},
    {WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL, 10, 27, 180, 64, 564, nullptr, 0},
    {WC_BUTTON, "~Undo", kPushButton | WS_GROUP | BS_DEFAULT, 10, 6, 55, 14, 565, nullptr, 0},
    {WC_BUTTON, "~Default", kPushButton, 70, 6, 55, 14, 566, nullptr, 0},
    {WC_BUTTON, "Help", kPushButton, 130, 6, 55, 14, 567, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kActionsPage = {kPageStyle, 0, "", 0, 0, 205, 190, 437, nullptr, OS2_ITEMS(kActionsItems)};

// 640: the Journal page. Its list is a list box here that the program
// replaces by a multi-column one of the same id and rectangle.
constexpr OS2DLGITEM kJournalItems[] = {
    {WC_STATIC, "Boxes Moltrax! answered, the newest first", kText, 10, 175, 185, 8, 641, nullptr, 0},
    {WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 10, 27, 185, 145, 642, nullptr, 0},
    {WC_BUTTON, "~Clear...", kPushButton | WS_GROUP, 10, 6, 55, 14, 643, nullptr, 0},
    {WC_BUTTON, "Help", kPushButton, 70, 6, 55, 14, 644, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kJournalPage = {kPageStyle, 0, "", 0, 0, 205, 190, 437, nullptr, OS2_ITEMS(kJournalItems)};

// 576: the action profile dialog; its title is set by the program. Each
// combo box's rectangle holds its field and the list dropped below it; the
// combo box takes the clicks of its field only, so the push buttons under
// its lower part take theirs.
constexpr ULONG kComboBoxStyle = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
constexpr ULONG kEntryFieldStyle = WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN;
constexpr OS2DLGITEM kProfileItems[] = {
    {WC_STATIC, "Message text", WS_VISIBLE | SS_TEXT, 5, 66, 270, 8, 65535, nullptr, 0},
    {WC_ENTRYFIELD, "", kEntryFieldStyle, 7, 53, 266, 8, 577, nullptr, 0},
    {WC_STATIC, "Pushbutton", kText, 5, 38, 130, 8, 65535, nullptr, 0},
    {WC_COMBOBOX, "", kComboBoxStyle, 5, 8, 130, 27, 578, nullptr, 0},
    {WC_STATIC, "Action to take", kText, 140, 38, 130, 8, 65535, nullptr, 0},
    {WC_COMBOBOX, "", kComboBoxStyle, 140, 8, 130, 27, 579, nullptr, 0},
    {WC_BUTTON, "~OK", kPushButton | BS_DEFAULT, 5, 4, 55, 14, 580, nullptr, 0},
    {WC_BUTTON, "~Cancel", kPushButton, 65, 4, 55, 14, 581, nullptr, 0},
    {WC_BUTTON, "Help", kPushButton, 125, 4, 55, 14, 582, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kProfileDialog = {WS_VISIBLE | kPageStyle | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, "",
                                           0, 0, 280, 80, 437, nullptr, OS2_ITEMS(kProfileItems)};

// 624: the Sniffer, the message boxes waiting now. Its list is a list box
// here that the program replaces by a multi-column one of the same id and
// rectangle; the text above it gives the list its mnemonic.
constexpr OS2DLGITEM kSnifferItems[] = {
    {WC_STATIC, "~Message boxes waiting now", kText | DT_MNEMONIC, 5, 128, 290, 8, 625, nullptr, 0},
    {WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_HORZSCROLL, 5, 44, 290, 81, 626, nullptr, 0},
    {WC_STATIC, "", kText | DT_WORDBREAK, 5, 22, 290, 18, 627, nullptr, 0},
    {WC_BUTTON, "~New profile...", kPushButton | WS_GROUP | BS_DEFAULT, 5, 4, 70, 14, 628, nullptr, 0},
    {WC_BUTTON, "~Cancel", kPushButton, 80, 4, 55, 14, 629, nullptr, 0},
    {WC_BUTTON, "Help", kPushButton, 140, 4, 55, 14, 630, nullptr, 0},
};
constexpr OS2DLGTEMPLATE kSnifferDialog = {WS_VISIBLE | kPageStyle | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU,
                                           "Sniffer: message boxes waiting now", 0, 0, 300, 150, 437, nullptr,
                                           OS2_ITEMS(kSnifferItems)};

}  // namespace

OS2_RESOURCES(
    OS2_DIALOG(528, kSettingsFrame),
    OS2_DIALOG(544, kSessionPage),
    OS2_DIALOG(560, kActionsPage),
    OS2_DIALOG(576, kProfileDialog),
    OS2_DIALOG(624, kSnifferDialog),
    OS2_DIALOG(640, kJournalPage),

    // Status line of the Session page.
    OS2_STRING(261, "Moltrax! is not loaded"),
    OS2_STRING(262, "Moltrax! is not active"),
    OS2_STRING(263, "Moltrax! is being loaded"),
    OS2_STRING(264, "Moltrax! is being activated"),
    OS2_STRING(265, "Moltrax! is active"),
    OS2_STRING(266, "Moltrax! is being deactivated"),
    OS2_STRING(267, "Moltrax! is being unloaded"),
    // Titles of the action profile dialog and of the delete confirmation.
    OS2_STRING(288, "Create a new action profile"),
    OS2_STRING(289, "Edit an action profile"),
    OS2_STRING(290, "Edit a predefined action profile"),
    OS2_STRING(291, "Copy an action profile"),
    OS2_STRING(292, "Delete an action profile"),
    // Settings window title and the column titles of the profile lists.
    OS2_STRING(304, "Moltrax! V2.0 Settings"),
    OS2_STRING(305, "message text"),
    OS2_STRING(306, "button"),
    OS2_STRING(307, "action"),
    // Push-button names, string 319 + button id.
    OS2_STRING(320, "OK"),
    OS2_STRING(321, "Cancel"),
    OS2_STRING(322, "Abort"),
    OS2_STRING(323, "Retry"),
    OS2_STRING(324, "Ignore"),
    OS2_STRING(325, "Yes"),
    OS2_STRING(326, "No"),
    OS2_STRING(327, "Help"),
    OS2_STRING(328, "Enter"),
    // Action names, string 336 + action.
    OS2_STRING(336, "Press button"),
    OS2_STRING(337, "Default to button"),
    OS2_STRING(338, "Disable button"),
    // Session type names; the DOS window's keeps its trailing blank.
    OS2_STRING(352, "OS/2 Window"),
    OS2_STRING(353, "OS/2 Full Screen"),
    OS2_STRING(354, "DOS Window "),
    OS2_STRING(355, "DOS Full Screen"),
    // Labels of the predefined action profiles.
    OS2_STRING(2048, "OS/2 win close"),
    OS2_STRING(2049, "OS/2 fs close"),
    OS2_STRING(2050, "shutdown"),
    // Notebook tabs.
    OS2_STRING(4080, "~Session"),
    OS2_STRING(4081, "~Actions"),
    OS2_STRING(4082, "~Journal"),

    // The library's language; then the usage text, shown as 769 to 772 in a row.
    OS2_MESSAGE(768, "English"),
    OS2_MESSAGE(769, "Moltrax!\rV2.0 1996\r\rUsage: MOLTRAX options\r\r"),
    OS2_MESSAGE(770,
                "Options:\r/Initialize\r \xFA initialize Moltrax!\r/Load\r \xFA load Moltrax!\r"
                "/Unload\r \xFA unload active Moltrax!\r/Batch\r \xFA do no display message boxes\r"),
    OS2_MESSAGE(771,
                "/Quiet\r \xFA no notification beeps in batch mode\r/Status\r \xFA determine if "
                "Moltrax! is active\r/? or /Help\r \xFA show this help\r"),
    OS2_MESSAGE(772, "\rOnly uppercase characters of the parameters are required."),
    OS2_MESSAGE(773, kUsageEnd),
    // Titles of the result boxes.
    OS2_MESSAGE(784, "Initializing Moltrax!"),
    OS2_MESSAGE(785, "Querying Moltrax! status"),
    OS2_MESSAGE(786, "Unloading Moltrax!"),
    OS2_MESSAGE(787, "Moltrax!Help"),
    OS2_MESSAGE(788, "Moltrax! test for closing text sessions"),
    OS2_MESSAGE(789, "Moltrax!: test for closing "),
    OS2_MESSAGE(790, "Moltrax! profiles"),
    // Results of the command line.
    OS2_MESSAGE(800, "Invalid parameter given.\rProgram aborted.\rHelp with /?"),
    OS2_MESSAGE(801, "Moltrax! cannot initialize."),
    OS2_MESSAGE(802, "Moltrax! is already active.\rProgram aborted."),
    OS2_MESSAGE(803, "Moltrax! is active."),
    OS2_MESSAGE(804, "Moltrax! is not active."),
    OS2_MESSAGE(805, "Moltrax! cannot be unloaded."),
    OS2_MESSAGE(806, "Moltrax! was loaded."),
    OS2_MESSAGE(807, "Moltrax! was unloaded."),
    // Pieces of the settings window's confirmations and notes.
    OS2_MESSAGE(808, "You have selected the following action profile for deletion:\r\r"),
    OS2_MESSAGE(809, "\r\rAre you sure you want to delete this action profile ?"),
    OS2_MESSAGE(810,
                "There exists already an action profile for this message text.\r"
                "The new profile is not accepted."),
    OS2_MESSAGE(811,
                "MOLTRAX.INI in directory %s cannot be written.\rSettings will be written to %s "
                "when Moltrax! is called within this directory."),
    // Why a command-line request failed, shown behind its result.
    OS2_MESSAGE(812, "The hook host %s cannot be started (error %u)."),
    OS2_MESSAGE(813, "The hook host did not report within 60 seconds."),
    OS2_MESSAGE(814,
                "Moltrax! cannot keep its named objects in the directory\r%s\r"
                "It must be a directory of your own that you can write and no other user can, not a "
                "symbolic link.\rProgram aborted."),
    OS2_MESSAGE(815,
                "The stored action profile list was damaged. %u profile(s) could be read and are used; "
                "the stored list is left as it is until the profiles are changed. A copy of it was saved "
                "to %s."),
    OS2_MESSAGE(816, "Moltrax! GUI is already active.\r"),
    OS2_MESSAGE(817, "The help instance cannot be initialized. Help will not be available."),
    OS2_MESSAGE(818, "An error occurred within the help instance. Help might not be available."),
    // The test of the predefined action profiles for closing text sessions.
    OS2_MESSAGE(819,
                "Do you want to test test the predefined action profiles for closing text "
                "sessions ?\r\r"),
    OS2_MESSAGE(820, "Press OK to continue or Cancel to cancel testing."),
    OS2_MESSAGE(821,
                "Moltrax! created the following text session(s) for to test the predefined "
                "action profiles for closing text sessions:\r\r"),
    OS2_MESSAGE(822,
                "\rClose them while the predefined action profiles are still active.\r\r"
                "The confirmation message boxes should not appear."),
    OS2_MESSAGE(823,
                "The predefined action profile labeled \xAE%s\xAF is not activated. Do you want "
                "to activate it ?\r\r"),
    OS2_MESSAGE(824,
                "Press Yes to activate and test this action profile, press No to skip testing it "
                "or press Cancel to cancel the test."),
    OS2_MESSAGE(825,
                "Moltrax! is not active. You must first activate Moltrax! before testing the "
                "predefined action profiles for closing text sessions."),
    OS2_MESSAGE(826, "\rThe following text session(s) could not be started:\r\r"),
    // The action profile dialog's profile found no room in the profile list.
    OS2_MESSAGE(827,
                "There is no room left in the action profile list. The profile is not stored.\r"
                "Profiles you delete give their room back when Moltrax! is started the next time."),
    // The settings could not be written at the end of a run.
    OS2_MESSAGE(828, "The settings could not be written to %s (error %u). What this run changed is not saved."),
    // The settings window asked for where no screen shows it.
    OS2_MESSAGE(829,
                "There is no display to show the settings window on: DISPLAY is not set or its X server "
                "cannot be reached."),
    OS2_MESSAGE(830,
                "The stored action profile list was damaged. %u profile(s) could be read and are used; "
                "the stored list is left as it is until the profiles are changed. No copy of it could be "
                "saved to %s."),
    // /Export and /Import.
    OS2_MESSAGE(831, "%u action profile(s) were written to standard output."),
    OS2_MESSAGE(832, "The action profiles cannot be written to standard output (error %u)."),
    OS2_MESSAGE(833, "%u action profile(s) were added, %u profile(s) took the file's settings."),
    OS2_MESSAGE(834, "The action profile file cannot be imported:\r%s\rNothing was changed."),
    OS2_MESSAGE(835, "The administrator's action profiles are not used:\r%s"),
    // The Sniffer: what its list shows, and the titles of its columns.
    OS2_MESSAGE(848,
                "No message box is waiting now. Bring up the box you want a profile for: it shows here as "
                "soon as it waits."),
    OS2_MESSAGE(849,
                "Choose a box: New profile makes an action profile of its whole text and its default button. "
                "The box itself keeps waiting."),
    OS2_MESSAGE(850, "program"),
    OS2_MESSAGE(851, "title"),
    OS2_MESSAGE(852, "message text"),
    // The Journal page: two column titles, the question before Clear and its failure.
    OS2_MESSAGE(856, "time"),
    OS2_MESSAGE(857, "program"),
    OS2_MESSAGE(858, "Clear the journal"),
    OS2_MESSAGE(859,
                "Do you want to remove every line of the journal of answered boxes ?\r\r"
                "The older file of the journal is removed as well."),
    OS2_MESSAGE(860, "The journal %s cannot be cleared (error %u)."),

    OS2_RESOURCE(RT_MENU, 592, kDefinedMenu),
    OS2_RESOURCE(RT_MENU, 608, kActiveMenu),
    OS2_RESOURCE(RT_POINTER, 256, kPlaceholder));
