#pragma once

// Settings of the window toolkit that each of the programs makes once at
// start-up, after the toolkit has started and before its first window.
void vlApplyToolkitSettings();
