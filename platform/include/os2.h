// The OS/2 API subset implemented by this platform.
#pragma once

#include "os2/types.h"
#include "os2/errors.h"
#include "os2/dos.h"
#include "os2/module.h"
#include "os2/win.h"
#include "os2/dlgtemplate.h"
#include "os2/notebook.h"
#include "os2/pminput.h"
#include "os2/gpi.h"
#include "os2/pmscreenshot.h"
#include "os2/prf.h"
#include "os2/help.h"
#include "os2/listbox.h"
