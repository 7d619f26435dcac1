// inverter-sim: the options read, then the simulator run until it ends.
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/Options.h"
#include "control/Runner.h"

// Parses the arguments after the program name, then prints the help or runs the simulator. The
// exit status is 2 for bad arguments, 0 after the help, 1 for an exception from Run, else Run's
// own answer.
int main(int argc, char** argv) {
  invsim::Options options;
  try {
    options = invsim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "inverter-sim: " << e.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << invsim::UsageText();
    return 0;
  }
  try {
    return invsim::Run(options);
  } catch (const std::exception& e) {
    std::cerr << "inverter-sim: " << e.what() << '\n';
    return 1;
  }
}
