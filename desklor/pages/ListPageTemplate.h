#pragma once
// The empty child dialog (template 131) that the list pages (administrators, master accounts,
// sub-accounts, fee, margin and exchange-rate templates, risk rules) are created from; their
// list control fills it.
#include "ui.h"

// The template's id, registered on first use.
UINT ListPageTemplateId();
