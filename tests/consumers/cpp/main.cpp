// @brief A program outside the project, built against the installed library with
// find_package(CodeDistance): it prints the code of 8 bits at distance 4.
#include <codedistance/codedistance.hpp>
#include <iostream>

int main() {
  try {
    for (std::uint32_t word : codedistance::greedy(8, 4).words()) std::cout << word << "\n";
  } catch (const codedistance::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
