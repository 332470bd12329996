#pragma once

#include <QIcon>

// kadrix's own icon, from the pictures built into the program.
QIcon KadrixIcon();
