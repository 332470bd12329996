#pragma once

#include "os/Os.h"

// Each platform's half of Os.cpp hands what came to nothing here, from whatever thread saw it.
void ReportProgramFailure(const TProgramFailure& failure);
