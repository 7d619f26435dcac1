// The built-in protocol parameter definitions, of which this driver has none.
#include "model/ConstDef.h"

namespace kv {

const TParamEntry ExtraParamDefs[kExtraParamCount] = {};

}  // namespace kv
