// The shell's services as the toolkit reaches them: help lens, tooltip, pointer shape and blink phase.
#pragma once

// Called once at start-up, before any window is built.
void InstallGuiHooks();
