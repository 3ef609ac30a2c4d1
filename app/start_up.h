// The start-up wiring: the one place that sees every library and installs the hooks through which the lower
// layers reach the higher ones.
#pragma once

void InstallLayerHooks();
