#pragma once

// The station's program start: the network check, the application with its style, the main
// form, the cursors and the message loop. Returns the process's exit status.
int RunPollaris(int argc, char** argv);
