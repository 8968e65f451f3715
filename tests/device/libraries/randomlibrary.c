/* Any shared object at all: exports nothing a controller has. */
__attribute__((visibility("default"))) int AddNumbers(int A, int B) {
  return A + B;
}
