// Library attach and detach notifications; the platform layer calls these.
#pragma once

namespace kv {

void OnProcessAttach();
void OnProcessDetach();

}  // namespace kv
