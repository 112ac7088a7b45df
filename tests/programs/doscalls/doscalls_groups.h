// The groups of DOSCALLS.COM, for its runs in dospc and in DOSBox.
#pragma once

namespace doscalls {

inline constexpr const char* kGroups[] = {"CREATE",  "PARSE",   "TRUENAME", "LISTS",
                                          "VERSION", "DEVICES", "FIND",     "CONSOLE",
                                          "ERRORS",  "FCB",     "PSP"};
// The second argument: the prefix group finds it parsed in its second FCB.
inline constexpr const char* kSecondArgument = "Z:TWO.*";

}  // namespace doscalls
