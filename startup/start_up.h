// The start-up wiring: the one place that sees every library and installs the hooks through which the lower
// layers reach the higher ones. The program calls it before the application object starts.
#pragma once

void InstallLayerHooks();
