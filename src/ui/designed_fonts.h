// The fonts the windows were designed with, mapped onto installed families of
// close metrics, so that the designed sizes hold and the texts fit.
#pragma once

// Installs the mapping for the whole program; call before creating windows.
// A machine that has a designed font keeps using it.
void UseDesignedFonts();
