#include "model/ConstDef.h"

namespace kv {

const TParamEntry ExtraParamDefs[kExtraParamCount] = {};

}  // namespace kv
