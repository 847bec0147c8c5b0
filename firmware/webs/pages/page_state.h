// What pages remember between requests beside the web model.
#pragma once

namespace qm7 {

// Makes the pages start from the web model. Call it after model_setup.
void resetPageState();

}  // namespace qm7
