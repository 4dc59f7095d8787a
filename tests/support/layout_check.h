// Whether a window's controls are whole: each static text, button, check box,
// option button and group box holds its text in its font (the text's extent,
// as the system measures it, fits what the control leaves for it), and each
// visible control lies inside its parent's client area. Read from the real
// controls, from any thread of the program.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace test {

// One line per fault, naming the control (its id, class and text), what it
// holds and what it needed; empty when every visible control is whole.
std::vector<std::string> LayoutFaults(HWND window);

} // namespace test
