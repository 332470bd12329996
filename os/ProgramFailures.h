#pragma once

#include "os/Os.h"

// OsLinux.cpp and OsWin32.cpp hand what came to nothing here, from whatever thread saw it.
void ReportProgramFailure(const TProgramFailure& failure);
