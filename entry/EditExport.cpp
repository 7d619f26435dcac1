// Editing of the driver parameter block through the host's wizard.
#include "entry/ProcExport.h"

extern "C" {

int32_t KV_CALL DLLEdDev(int32_t /*arg*/, void* /*block*/) {
  return 2;  // no editing yet
}

}  // extern "C"
