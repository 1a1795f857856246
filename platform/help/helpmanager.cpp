// The help manager: help instances and their associations with application
// windows, the HM_* messages to an instance, and the resolution of a help
// request through the help table, its subtables and the application.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "helpinstance.h"
#include "helplibraryfile.h"
#include "helprequest.h"
#include "helpwindow.h"

namespace pm::helpmgr {
namespace {

constexpr char kInstanceClass[] = "PmHelpInstance";
constexpr ULONG kResourceIdMark = 0xFFFF0000;

// Which instance each application window is associated with. Any PM thread
// of the process may ask.
class AssociationTable {
 public:
  void Set(HWND app, HWND instance) {
    std::lock_guard guard(mutex_);
    if (instance)
      map_[app] = instance;
    else
      map_.erase(app);
  }
  void ForgetInstance(HWND instance) {
    std::lock_guard guard(mutex_);
    std::erase_if(map_, [instance](const auto& pair) { return pair.second == instance; });
  }
  HWND InstanceOfApp(HWND app) {
    std::lock_guard guard(mutex_);
    auto it = map_.find(app);
    return it == map_.end() ? NULLHANDLE : it->second;
  }
  std::vector<HWND> AppsOf(HWND instance) {
    std::lock_guard guard(mutex_);
    std::vector<HWND> apps;
    for (const auto& [app, associated] : map_)
      if (associated == instance) apps.push_back(app);
    return apps;
  }

 private:
  std::mutex mutex_;
  std::map<HWND, HWND> map_;
};

AssociationTable& Associations() {
  static auto* associations = new AssociationTable;
  return *associations;
}

// A help request being resolved, for its length.
class Resolving {
 public:
  explicit Resolving(HelpInstance& instance) : instance_(instance) { instance_.resolving = true; }
  ~Resolving() { instance_.resolving = false; }
  Resolving(const Resolving&) = delete;
  Resolving& operator=(const Resolving&) = delete;

 private:
  HelpInstance& instance_;
};

MRESULT DisplayHelp(HelpInstance& instance, MPARAM mp1, MPARAM mp2) {
  const ::help::Panel* panel = nullptr;
  if (SHORT1FROMMP(mp2) == HM_PANELNAME)
    panel = mp1 ? instance.library.FindByName(static_cast<PCSZ>(mp1)) : nullptr;
  else
    panel = instance.library.Find(SHORT1FROMMP(mp1));
  if (!panel) {
    ReportError(instance, HMERR_PANEL_NOT_FOUND);
    return MRFROMLONG(HMERR_PANEL_NOT_FOUND);
  }
  ShowHelpPage(instance, PageRef{PageKind::kPanel, panel->id});
  return MRFROMLONG(0);
}

// The extended help of the application window, from its help table entry.
MRESULT ExtendedHelp(HelpInstance& instance) {
  const HWND app = ApplicationWindow(instance);
  const HelpTableEntry* entry = instance.table ? instance.table->Find(WinQueryWindowUShort(app, QWS_ID)) : nullptr;
  if (!entry || !entry->idExtPanel) {
    Send(app, HM_EXT_HELP_UNDEFINED);
    return MRFROMLONG(HMERR_HELPITEM_NOT_FOUND);
  }
  return MRFROMLONG(DisplayPanel(instance, entry->idExtPanel));
}

MRESULT KeysHelp(HelpInstance& instance) {
  const USHORT id = SHORT1FROMMR(Send(ApplicationWindow(instance), HM_QUERY_KEYS_HELP));
  if (!id) return MRFROMLONG(HMERR_PANEL_NOT_FOUND);  // the application has no keys help
  return MRFROMLONG(DisplayPanel(instance, id));
}

MRESULT EXPENTRY InstanceWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpInstance* instance = InstanceOf(hwnd);
  if (!instance) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HM_DISPLAY_HELP:
      return DisplayHelp(*instance, mp1, mp2);
    case HM_EXT_HELP:
      return ExtendedHelp(*instance);
    case HM_KEYS_HELP:
      return KeysHelp(*instance);
    case HM_HELP_CONTENTS:
      ShowHelpPage(*instance, PageRef{PageKind::kContents, 0});
      return MRFROMLONG(0);
    case HM_HELP_INDEX:
      ShowHelpPage(*instance, PageRef{PageKind::kIndex, 0});
      return MRFROMLONG(0);
    case HM_DISMISS_WINDOW:
      CloseHelpWindow(*instance);
      return MRFROMLONG(0);
    case HM_SET_ACTIVE_WINDOW:
      instance->active = HWNDFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case HM_SET_HELP_WINDOW_TITLE:
      instance->title = mp1 ? static_cast<PCSZ>(mp1) : "";
      if (instance->window) WinSetWindowText(instance->window, instance->title.c_str());
      return MRFROMLONG(0);
    case WM_DESTROY: {
      std::unique_ptr<HelpInstance> owned(instance);
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      CloseHelpWindow(*owned);
      Associations().ForgetInstance(hwnd);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The window in hwnd's chain (itself, then its owner, else its parent)
// that has a help instance.
HWND AssociatedWindowOf(HWND hwnd) {
  for (HWND h = hwnd; h && h != HWND_DESKTOP && WinIsWindow(NULLHANDLE, h);) {
    if (InstanceOf(Associations().InstanceOfApp(h))) return h;
    const HWND owner = WinQueryWindow(h, QW_OWNER);
    h = owner ? owner : WinQueryWindow(h, QW_PARENT);
    if (h == WinQueryDesktopWindow(NULLHANDLE, NULLHANDLE) || h == WinQueryObjectWindow(HWND_DESKTOP)) break;
  }
  return NULLHANDLE;
}

// The instance's record of a HELPINIT, or the HMERR_* code why there is none.
ULONG Initialise(const HELPINIT& init, HelpInstance& instance) {
  const auto table = reinterpret_cast<std::uintptr_t>(init.phtHelpTable);
  if (table) {
    if ((table & kResourceIdMark) != kResourceIdMark || table > 0xFFFFFFFFu) return HMERR_HELPTABLE_UNDEFINE;
    instance.table = HelpTable::Load(init.hmodHelpTableModule, table & 0xFFFF);
    if (!instance.table) return HMERR_HELPTABLE_UNDEFINE;
  }
  if (ULONG rc = LoadHelpLibrary(init.pszHelpLibraryName ? init.pszHelpLibraryName : "", &instance.library)) return rc;
  instance.title = init.pszHelpWindowTitle ? init.pszHelpWindowTitle : "Help";
  return 0;
}

}  // namespace

HelpInstance* InstanceOf(HWND hwndHelp) {
  char cls[sizeof kInstanceClass + 1];
  if (!hwndHelp || !WinIsWindow(NULLHANDLE, hwndHelp) || !WinQueryClassName(hwndHelp, sizeof cls, cls) ||
      std::string_view(cls) != kInstanceClass)
    return nullptr;
  return static_cast<HelpInstance*>(WinQueryWindowPtr(hwndHelp, QWL_USER));
}

HWND ApplicationWindow(HelpInstance& instance) {
  if (instance.active && WinIsWindow(NULLHANDLE, instance.active)) return instance.active;
  for (HWND app : Associations().AppsOf(instance.hwnd))
    if (WinIsWindow(NULLHANDLE, app)) return app;
  return NULLHANDLE;
}

void ReportError(HelpInstance& instance, ULONG code) {
  if (HWND app = ApplicationWindow(instance)) Send(app, HM_ERROR, MPFROMLONG(code));
}

ULONG DisplayPanel(HelpInstance& instance, USHORT id) {
  if (!instance.library.Find(id)) {
    ReportError(instance, HMERR_PANEL_NOT_FOUND);
    return HMERR_PANEL_NOT_FOUND;
  }
  ShowHelpPage(instance, PageRef{PageKind::kPanel, id});
  return 0;
}

// The topic is the frame or dialog window that holds hwnd at the top (the
// active window, when help comes from F1), the subtopic the focus window in
// it: the topic's id in the help table, the subtopic's in the subtable of
// the topic's entry; the panel found, else the application's say
// (HM_HELPSUBITEM_NOT_FOUND), else the topic's extended help.
void HelpRequested(HWND hwnd) {
  const HWND app = AssociatedWindowOf(hwnd);
  HelpInstance* instance = app ? InstanceOf(Associations().InstanceOfApp(app)) : nullptr;
  if (!instance || instance->resolving) return;
  Resolving resolving(*instance);
  instance->active = app;
  const HWND topic = TopLevelOf(hwnd) ? TopLevelOf(hwnd) : hwnd;
  const USHORT idTopic = WinQueryWindowUShort(topic, QWS_ID);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  if (!focus || !IsDescendant(focus, topic)) focus = topic;
  const USHORT idSub = WinQueryWindowUShort(focus, QWS_ID);
  // HLPM_FRAME: the focus is a control of the topic's client window.
  const HWND client = WinWindowFromID(topic, FID_CLIENT);
  const USHORT mode = client && WinQueryWindow(focus, QW_PARENT) == client ? HLPM_FRAME : HLPM_WINDOW;
  const HelpTableEntry* entry = instance->table ? instance->table->Find(idTopic) : nullptr;
  if (!entry) {
    ReportError(*instance, HMERR_HELPITEM_NOT_FOUND);
    return;
  }
  const HelpTable::SubItem sub = instance->table->FindSubItem(*entry, idSub);
  if (sub.error) {
    ReportError(*instance, sub.error);
    return;
  }
  if (sub.idPanel) {
    DisplayPanel(*instance, sub.idPanel);
    return;
  }
  if (LONGFROMMR(Send(app, HM_HELPSUBITEM_NOT_FOUND, MPFROMSHORT(mode), MPFROM2SHORT(idTopic, idSub))))
    return;
  if (!entry->idExtPanel) {
    Send(app, HM_EXT_HELP_UNDEFINED);
    return;
  }
  DisplayPanel(*instance, entry->idExtPanel);
}

bool F1AsksForHelp(HWND active) { return active && AssociatedWindowOf(active) != NULLHANDLE; }

}  // namespace pm::helpmgr

using namespace pm;
using namespace pm::helpmgr;

extern "C" {

HWND APIENTRY WinCreateHelpInstance(HAB, PHELPINIT phinit) {
  if (!phinit || (phinit->cb != HELPINIT_CB_PM && phinit->cb != sizeof(HELPINIT))) {
    SetLastError(PMERR_INVALID_PARAMETERS);
    return NULLHANDLE;
  }
  phinit->ulReturnCode = 0;
  auto instance = std::make_unique<HelpInstance>();
  if (ULONG rc = Initialise(*phinit, *instance)) {
    phinit->ulReturnCode = rc;
    return NULLHANDLE;
  }
  WinRegisterClass(NULLHANDLE, kInstanceClass, InstanceWndProc, 0, sizeof(void*));
  const HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, nullptr, 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0,
                                    nullptr, nullptr);
  if (!hwnd) return NULLHANDLE;
  instance->hwnd = hwnd;
  WinSetWindowPtr(hwnd, QWL_USER, instance.release());
  return hwnd;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!InstanceOf(hwndHelpInstance)) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  return WinDestroyWindow(hwndHelpInstance);
}

BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (!hwndApp || !WinIsWindow(NULLHANDLE, hwndApp) || (hwndHelpInstance && !InstanceOf(hwndHelpInstance))) {
    SetLastError(PMERR_INVALID_HWND);
    return FALSE;
  }
  Associations().Set(hwndApp, hwndHelpInstance);
  return TRUE;
}

HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
  const HWND app = AssociatedWindowOf(hwndApp);
  return app ? Associations().InstanceOfApp(app) : NULLHANDLE;
}

}  // extern "C"
