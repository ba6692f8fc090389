// PLACEHOLDER: replaced by the Linux backend.
#include <cstdio>
int main() {
  std::fputs("corvane: the Linux backend is not built yet\n", stderr);
  return 1;
}
