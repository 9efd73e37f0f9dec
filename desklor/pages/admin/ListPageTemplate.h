#pragma once
// The empty child dialog (template 131) that the administrators, fee, margin and exchange-rate
// pages are created from; their list control fills it.
#include "ui.h"

// The template's id, registered on first use.
UINT ListPageTemplateId();
