#pragma once

#include <QIcon>

// kadrix's own icon, from the pictures built into the program.
QIcon KadrixIcon();

// Reads the images the style paints the windows with from the start as PNGs, the format told,
// before the first paint.
void PrimeStyleImages();
