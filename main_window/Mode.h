#pragma once

// The modes of the main window's mode group, by their index in it; -1 while none is chosen.
enum class Mode : int { None = -1, Add = 0, Change = 1, Delete = 2, Search = 3 };
