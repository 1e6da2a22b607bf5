// WheelThrottleHost --windows: the visible top-level windows of every
// process, with their classes and titles and their child windows' classes as
// a tree, so that a pilot running it beside the simulator finds the class of
// a panel or add-on window to name in IgnoreClass1 to IgnoreClass4.
#pragma once

#include <string>
#include <vector>

namespace standin {

std::vector<std::string> WindowListing();

}  // namespace standin
