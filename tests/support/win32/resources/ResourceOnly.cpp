// The code of a library that exists for its version resource alone.
extern "C" __declspec(dllexport) int ResourceOnly() {
  return 0;
}
