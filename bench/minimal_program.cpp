// The yardstick of the batch command's start: the C++ run time started and
// one line written, nothing more.
#include <iostream>

int main() { std::cout << "usage: minimal\n"; }
