// The resources of the control program's own file (module 0), which do not
// depend on the language: the help table of the settings window and the
// subtables of its windows. No control of the Session page, the Actions page
// or the action profile dialog has a panel of its own, so a help request
// anywhere in one of them leads to the window's extended help.
#include "os2.h"

namespace {

constexpr ULONG SubTable(USHORT id) { return 0xFFFF0000 | id; }

const HELPTABLE kSettingsHelpTable[] = {
    {544, SubTable(544), 544},  // the Session page
    {560, SubTable(560), 560},  // the Actions page
    {576, SubTable(576), 576},  // the action profile dialog
    {0, 0, 0},
};
// Two words per entry, and no entry.
const HELPSUBTABLE kNoControlHelp[] = {2, 0};

}  // namespace

OS2_RESOURCES(OS2_RESOURCE(RT_HELPTABLE, 2048, kSettingsHelpTable),
              OS2_RESOURCE(RT_HELPSUBTABLE, 544, kNoControlHelp),
              OS2_RESOURCE(RT_HELPSUBTABLE, 560, kNoControlHelp),
              OS2_RESOURCE(RT_HELPSUBTABLE, 576, kNoControlHelp));
