#include <cstdio>

int main() {
  std::puts("dealership");
  return 0;
}
