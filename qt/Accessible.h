#pragma once

// What assistive tools read of kadrix's own widgets: the main window as a window, the panels as
// plain panes, and the cache size field as a spin button with its number and range. Installed
// once, before any of these widgets is made; asking again does nothing.
void InstallAccessibleWidgets();
