// One run of the hook host: attach the hook library, install both hooks
// system-wide, report on STARTUP, and sleep on TERMINATE until told to end;
// meanwhile a thread of its own journals the boxes the hooks answered.
#pragma once

#include <optional>

#include "bridgesupervisor.h"
#include "hooklibrary.h"
#include "journaldrain.h"

class HookHost {
 public:
  explicit HookHost(const HookLibrary& lib) : lib_(lib) {}
  // Cleans up in the order that stops the hooks before anything goes.
  ~HookHost();
  HookHost(const HookHost&) = delete;
  HookHost& operator=(const HookHost&) = delete;

  // The run's result: 0 after TERMINATE was posted, otherwise the first error.
  ULONG Run();

 private:
  ULONG PmError() const;
  ULONG InstallHooks();

  const HookLibrary& lib_;
  HEV hevStartup_ = NULLHANDLE;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HEV hevTerminate_ = NULLHANDLE;
  std::optional<JournalDrain> journal_;
  bool fSendMsgHook_ = false;
  bool fInputHook_ = false;
  // The desktop bridge, beside the hooks while the host is ready.
  std::optional<BridgeSupervisor> bridge_;
};
