// The named system objects through which the processes of Moltrax! meet.
#pragma once

// The published action profile list, read by the recognition hook.
inline constexpr char SHAREMEM_ACTIONPRFLIST[] = "\\SHAREMEM\\MOLTRAX\\ACTIONPRFLIST";
// Serialises every writer and reader of the published list.
inline constexpr char SEM_UPDATE[] = "\\SEM32\\MOLTRAX\\UPDATE";
// Posted by the hook host once both hooks are installed.
inline constexpr char SEM_STARTUP[] = "\\SEM32\\MOLTRAX\\STARTUP";
// Exists while the hook host runs; posting it ends the host.
inline constexpr char SEM_TERMINATE[] = "\\SEM32\\MOLTRAX\\TERMINATE";
// Exists while a settings window is open.
inline constexpr char SEM_GUIACTIVE[] = "\\SEM32\\MOLTRAX\\GUIACTIVE";
// Exists while an /Initialize run loads the hook host.
inline constexpr char SEM_INITACTIVE[] = "\\SEM32\\MOLTRAX\\INITACTIVE";
