#include "webs/template/var_entry.h"

namespace qm7 {

int64_t narrowed(VarType type, uint32_t bits) {
    switch (type) {
        case VT_S8: return static_cast<int8_t>(bits);
        case VT_S16: return static_cast<int16_t>(bits);
        case VT_U16: return static_cast<uint16_t>(bits);
        case VT_S32: return static_cast<int32_t>(bits);
        case VT_U32: return bits;
        default: return static_cast<uint8_t>(bits);
    }
}

}  // namespace qm7
