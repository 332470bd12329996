#pragma once

// What assistive tools read of a window or control, through the system's accessibility
// interface (MSAA). The system describes every control by itself; a field is called by the label
// just before it. Where that is not enough, a control is given a name of its own or a role.
#include <windows.h>

// From now on the control is called name (when given) and has role (a ROLE_SYSTEM_ value, when
// not 0); everything else is as the system has it.
void SetAccessible(HWND control, const char* name, LONG role = 0);
