// The place where test programs run firmware code: see the script `sandbox`.
#pragma once

namespace qm7 {

// Returns only inside the sandbox, where the program has been started again if need be.
void enterSandbox(int argc, char** argv);

// Empties /var and makes the fake platform as new.
void startAfresh();

}  // namespace qm7
