#include "IniFile.h"

// Placeholder until the reader and writer land: no file is read or written.
TIniLocation IniFileLocation(const std::string& programDir)
{
    return {programDir + "/kadrix.ini", true};
}

void LoadIniFile(TAppState& state, TRecentParameters&, IMessageBoxes&)
{
    state.IniUsable = false;
}

void SaveIniFile(const TAppState&, const TRecentParameters&) {}
