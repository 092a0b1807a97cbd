// The display drivers of the two VGA adapter cards the program shows pictures on: the Margi
// card's "PresentertoGo.dll" drives a 640 × 480 monitor, the Voyager card's "PCARDVGA.DLL" an
// 800 × 600 one. Each opens an external monitor of the platform (a second desktop window, or a
// picture in memory when there is no desktop) for CreateDC by its driver name.
#pragma once

void RegisterVgaDisplayDrivers();
