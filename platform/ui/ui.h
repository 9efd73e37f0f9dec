#pragma once
// Everything a window of the console needs from the platform UI layer, in one include.
#include "ctime.h"
#include "uicontrols.h"
#include "uidialog.h"
#include "uiframe.h"
#include "uigdi.h"
#include "uimenu.h"
#include "uimodal.h"
#include "uiwnd.h"
